#include "widgets/text_field.h"

#include <cmath>

#include "widgets/button.h"
#include "widgets/ui.h"
#include "widgets/utf8.h"

namespace batu::widgets {

namespace {

constexpr std::string_view MASK_DOT = "•";
constexpr float TEXT_INSET = 12;
constexpr float NATURAL_WIDTH = 260;
constexpr float CARET_WIDTH = 2;
constexpr float CARET_BLINK_SECONDS = 1.0f;
constexpr float CARET_SHOWN_SHARE = 0.6f;

// How many characters from the start of `text` fit in `room`.
size_t chars_fitting(platform::Canvas& canvas, std::string_view text, float size, float room) {
    size_t low = 0, high = count_chars(text);
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (canvas.measure_text(text.substr(0, char_offset(text, middle)), size) <= room) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

}  // namespace

TextField::TextField(std::string placeholder, bool masked) : placeholder_(std::move(placeholder)), masked_(masked) {
    height = Size::natural(MIN_BUTTON_HEIGHT);
}

void TextField::set_text(std::string_view text) {
    text_.clear();
    caret_ = 0;
    insert(text);
}

std::string TextField::shown_text() const {
    if (!masked_) return text_;
    std::string dots;
    for (size_t i = count_chars(text_); i > 0; --i) dots.append(MASK_DOT);
    return dots;
}

bool TextField::insert(std::string_view typed) {
    const std::string clean = clean_text(typed);
    size_t chars = count_chars(text_);
    size_t at = 0;
    while (at < clean.size()) {
        const size_t end = next_char(clean, at);
        const size_t bytes = end - at;
        if (chars + 1 > max_chars || (max_bytes > 0 && text_.size() + bytes > max_bytes)) break;
        text_.insert(caret_, clean, at, bytes);
        caret_ += bytes;
        ++chars;
        at = end;
    }
    return at > 0;
}

void TextField::changed(Ui& ui) {
    if (on_change) ui.later([notify = on_change, text = text_] { notify(text); });
}

float TextField::natural_width(platform::Canvas&) const { return std::max(width.min, NATURAL_WIDTH); }

float TextField::natural_height(platform::Canvas&, float) const { return std::max(height.min, MIN_BUTTON_HEIGHT); }

void TextField::draw(const DrawState& state) const {
    if (!wholly_inside(state.visible, rect())) return;
    const Theme& theme = state.theme;
    const bool focused = state.focused == id();
    draw_body(state, *this, theme.field(), focused ? theme.gold : theme.accent);
    draw_content(state, {rect().x + TEXT_INSET, rect().y, rect().w - 2 * TEXT_INSET, rect().h}, focused);
}

void TextField::draw_content(const DrawState& state, Rect inner, bool with_caret) const {
    const Theme& theme = state.theme;
    const TextStyle style{.size = text_size};
    if (text_.empty()) {
        draw_line(state.canvas, inner, fit_text(state.canvas, placeholder_, text_size, style.weight, inner.w), style,
                  theme.muted_text());
    }

    // A text longer than the field shows the part around the caret.
    const std::string shown = shown_text();
    const size_t caret_char = count_chars(std::string_view(text_).substr(0, caret_));
    const size_t caret_byte = char_offset(shown, caret_char);
    size_t first = 0;
    if (state.canvas.measure_text(std::string_view(shown).substr(0, caret_byte), text_size) > inner.w) {
        size_t low = 0, high = caret_char;
        while (low < high) {
            const size_t middle = (low + high) / 2;
            const std::string_view tail =
                std::string_view(shown).substr(char_offset(shown, middle), caret_byte - char_offset(shown, middle));
            if (state.canvas.measure_text(tail, text_size) <= inner.w) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        first = low;
    }
    const std::string_view from = std::string_view(shown).substr(char_offset(shown, first));
    const std::string_view visible = from.substr(0, char_offset(from, chars_fitting(state.canvas, from, text_size, inner.w)));
    draw_line(state.canvas, inner, visible, style, theme.cream);

    if (!with_caret || std::fmod(state.clock, CARET_BLINK_SECONDS) >= CARET_SHOWN_SHARE * CARET_BLINK_SECONDS) return;
    const float caret_x =
        inner.x + state.canvas.measure_text(from.substr(0, char_offset(from, caret_char - first)), text_size);
    const float caret_h = text_size * 1.2f;
    state.canvas.rect({std::round(caret_x), inner.y + (inner.h - caret_h) / 2, CARET_WIDTH, caret_h}, theme.cream);
}

void TextField::tap(Ui& ui, bool by_touch) {
    caret_ = text_.size();
    if (by_touch) ui.show_keyboard();
}

KeyUse TextField::key(Ui& ui, platform::Key key) {
    using platform::Key;
    switch (key) {
        case Key::backspace:
            if (caret_ > 0) {
                const size_t from = previous_char(text_, caret_);
                text_.erase(from, caret_ - from);
                caret_ = from;
                changed(ui);
            }
            return KeyUse::used;
        case Key::del:
            if (caret_ < text_.size()) {
                text_.erase(caret_, next_char(text_, caret_) - caret_);
                changed(ui);
            }
            return KeyUse::used;
        case Key::left: caret_ = previous_char(text_, caret_); return KeyUse::used;
        case Key::right: caret_ = next_char(text_, caret_); return KeyUse::used;
        case Key::home: caret_ = 0; return KeyUse::used;
        case Key::end: caret_ = text_.size(); return KeyUse::used;
        case Key::enter:
        case Key::keypad_enter:
            if (on_submit) ui.later(on_submit);
            return KeyUse::used;
        // Space arrives as typed text as well; as a key it presses nothing here.
        case Key::space: return KeyUse::used;
        default: return KeyUse::ignored;
    }
}

void TextField::type(Ui& ui, std::string_view typed) {
    if (insert(typed)) changed(ui);
}

}  // namespace batu::widgets
