/*
 * Edits one line of UTF-8 text through two byte offsets, the caret and the anchor, and draws the
 * part of it that fits. Keys, typed text and pastes end up in insert, erase_selection or
 * move_caret, and an edit that took effect is reported through changed. Drawing turns the byte
 * offsets into character indices, since what is shown may be dots, and looks these up in the
 * boundary positions that edges keeps. draw also notes where the text began, and point_at needs
 * that note and the kept positions to turn a mouse x back into an offset.
 */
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
constexpr float CARET_HEIGHT_SHARE = 1.2f;  // of the text size
constexpr float CARET_BLINK_SECONDS = 1.0f;
constexpr float CARET_SHOWN_SHARE = 0.6f;
constexpr float SELECTION_ALPHA = 0.55f;

}  // namespace

TextField::TextField(std::string placeholder, bool masked) : placeholder_(std::move(placeholder)), masked_(masked) {
    height = Size::natural(MIN_BUTTON_HEIGHT);
}

// Going through insert applies the same limits as typing, but changed is not called, so on_change
// stays silent for text set by code.
void TextField::set_text(std::string_view text) {
    text_.clear();
    caret_ = anchor_ = 0;
    insert(text);
}

std::string TextField::shown_text() const {
    if (!masked_) return text_;
    std::string dots;
    for (size_t i = count_chars(text_); i > 0; --i) dots.append(MASK_DOT);
    return dots;
}

std::string TextField::selected_text() const { return text_.substr(selection_start(), selection_end() - selection_start()); }

void TextField::select_all() {
    anchor_ = 0;
    caret_ = text_.size();
}

// Takes whole characters one by one and stops at the first that would break a limit, so none is
// split. With max_bytes 5 and "abcd" in the field, "ğ" needs 4 + 2 = 6 bytes and is refused. A
// selection is not removed here, only dropped: type erases it first.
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
    anchor_ = caret_;
    return at > 0;
}

bool TextField::erase_selection() {
    if (!has_selection()) return false;
    const size_t from = selection_start();
    text_.erase(from, selection_end() - from);
    // Both ends go to the cut, or the one that lay behind it could point past the end of the
    // shorter text.
    caret_ = anchor_ = from;
    return true;
}

// `to` is a byte offset and has to lie on a character boundary of text_. With `extend` the anchor
// stays behind, which is what makes or resizes a selection.
void TextField::move_caret(size_t to, bool extend) {
    caret_ = to;
    if (!extend) anchor_ = caret_;
}

void TextField::changed(Ui& ui) {
    // The queued call owns copies of the callback and of the text at this moment, so it still
    // works if the field is gone or edited again by the time it runs.
    if (on_change) ui.later([notify = on_change, text = text_] { notify(text); });
}

float TextField::natural_width(platform::Canvas&) const { return std::max(width.min, NATURAL_WIDTH); }

float TextField::natural_height(platform::Canvas&, float) const { return std::max(height.min, MIN_BUTTON_HEIGHT); }

// The kept positions hold for one shown string at one text size; forget_measures spoils the size
// to force a new measure. The result has an entry for each boundary, so three characters give four
// and an empty text gives one, and callers may rely on size() - 1.
const std::vector<float>& TextField::edges(platform::Canvas& canvas) const {
    std::string shown = shown_text();
    if (shown == edges_of_ && edges_size_ == text_size) return edges_;
    edges_.clear();
    for (size_t at = 0;; at = next_char(shown, at)) {
        // Measures the whole start of the text up to this boundary rather than adding up single
        // characters, so the positions match a text drawn in one piece.
        edges_.push_back(canvas.measure_text(std::string_view(shown).substr(0, at), text_size));
        if (at >= shown.size()) break;
    }
    edges_of_ = std::move(shown);
    edges_size_ = text_size;
    return edges_;
}

size_t TextField::caret_char() const { return count_chars(std::string_view(text_).substr(0, caret_)); }

// A text longer than the field shows the part around the caret.
size_t TextField::first_shown(const std::vector<float>& edges, float room) const {
    const size_t caret = std::min(caret_char(), edges.size() - 1);
    // Skips characters from the left until the stretch up to the caret fits. With boundaries at 0,
    // 10, 20, 30, 40, the caret at 4 and room 25, the stretches are 40, 30, then 20, so the first
    // shown is 2.
    size_t first = 0;
    while (first < caret && edges[caret] - edges[first] > room) ++first;
    return first;
}

void TextField::draw(const DrawState& state) const {
    if (!rect().overlaps(state.visible)) return;
    const Theme& theme = state.theme;
    const bool focused = state.focused == id();
    draw_body(state, *this, theme.field(), focused ? theme.gold : theme.accent);
    const Rect inner{rect().x + TEXT_INSET, rect().y, rect().w - 2 * TEXT_INSET, rect().h};
    draw_content(state, inner, focused);
    // These two are taken only here, not in draw_content, which may also be called with another
    // rectangle; point_at must see where the field itself drew.
    drawn_left_ = inner.x;
    drawn_first_ = first_shown(edges(state.canvas), inner.w);
}

void TextField::draw_content(const DrawState& state, Rect inner, bool with_caret) const {
    const Theme& theme = state.theme;
    const TextStyle style{.size = text_size};
    platform::Canvas& canvas = state.canvas;
    // There is no return after the placeholder: an empty text has one boundary, so the code below
    // still puts the caret at the left edge.
    if (text_.empty()) {
        draw_line(canvas, inner, fit_text(canvas, placeholder_, text_size, style.weight, inner.w), style,
                  theme.muted_text());
    }

    const std::string shown = shown_text();
    const std::vector<float>& at = edges(canvas);
    const size_t first = first_shown(at, inner.w);
    // The characters that reach into the field, the last one perhaps in part.
    size_t last = first;
    while (last + 1 < at.size() && at[last] - at[first] < inner.w) ++last;
    auto x_of = [&](size_t index) { return inner.x + at[index] - at[first]; };
    const float caret_h = text_size * CARET_HEIGHT_SHARE;
    const float caret_y = inner.y + (inner.h - caret_h) / 2;

    canvas.push_clip(inner);
    if (with_caret && has_selection()) {
        // The selection is kept in bytes of text_, while `at` is indexed by shown characters.
        // Counting characters works for both modes, because a mask has one dot for each character.
        const size_t from = count_chars(std::string_view(text_).substr(0, selection_start()));
        const size_t to = count_chars(std::string_view(text_).substr(0, selection_end()));
        // A selection that starts left of the visible part is highlighted from the first shown
        // character; its right end is left to the clip.
        const float left = x_of(std::max(from, first));
        canvas.rect({left, caret_y, x_of(std::max(to, first)) - left, caret_h}, theme.accent.with_alpha(SELECTION_ALPHA));
    }
    // These offsets are into the shown string, not text_: a dot takes three bytes whatever
    // character it stands for.
    const size_t from_byte = char_offset(shown, first);
    draw_line(canvas, inner, std::string_view(shown).substr(from_byte, char_offset(shown, last) - from_byte), style,
              theme.cream);
    canvas.pop_clip();

    // The caret is drawn after the clip is gone, so at the far right edge its width is not cut
    // off. It shows for the first 0.6 of each second: at clock 3.4 it is drawn, at 3.7 it is not.
    if (!with_caret || std::fmod(state.clock, CARET_BLINK_SECONDS) >= CARET_SHOWN_SHARE * CARET_BLINK_SECONDS) return;
    canvas.rect({std::round(x_of(std::min(caret_char(), at.size() - 1))), caret_y, CARET_WIDTH, caret_h}, theme.cream);
}

void TextField::point_at(float x, bool extend) {
    // Before the field was first drawn, nothing is measured: the end it is.
    if (edges_of_ != shown_text() || edges_.empty()) {
        // This also catches a text changed since it was last measured, whose old positions no
        // longer apply. The check for no positions matters for an empty text, which equals the
        // initial edges_of_ and would let size() - 1 wrap around below.
        move_caret(text_.size(), extend);
        return;
    }
    // Turns the canvas x into a distance from the start of the whole text. With the text drawn
    // from 112, first shown boundary 2 and boundaries 10 apart, x 135 gives 23 + 20 = 43, nearest
    // to boundary 4. A tie keeps the earlier one.
    const float along = x - drawn_left_ + edges_[std::min(drawn_first_, edges_.size() - 1)];
    size_t nearest = 0;
    for (size_t i = 1; i < edges_.size(); ++i)
        if (std::fabs(edges_[i] - along) < std::fabs(edges_[nearest] - along)) nearest = i;
    move_caret(char_offset(text_, nearest), extend);
}

void TextField::tap(Ui& ui, bool by_touch) {
    // A click already put the caret where it landed.
    if (!by_touch) return;
    move_caret(text_.size(), false);
    ui.show_keyboard();
}

KeyUse TextField::key(Ui& ui, platform::Key key) {
    using platform::Key;
    const bool extend = ui.shift_held();
    switch (key) {
        case Key::backspace:
            if (erase_selection()) {
                changed(ui);
            } else if (caret_ > 0) {
                const size_t from = previous_char(text_, caret_);
                text_.erase(from, caret_ - from);
                // With no selection the anchor stood at the old caret, so it has to move back as
                // well. Delete needs no such step, as it removes text after both.
                caret_ = anchor_ = from;
                changed(ui);
            }
            return KeyUse::used;
        case Key::del:
            if (erase_selection()) {
                changed(ui);
            } else if (caret_ < text_.size()) {
                text_.erase(caret_, next_char(text_, caret_) - caret_);
                changed(ui);
            }
            return KeyUse::used;
        // Without Shift an arrow ends a selection at its own side.
        case Key::left:
            move_caret(has_selection() && !extend ? selection_start() : previous_char(text_, caret_), extend);
            return KeyUse::used;
        case Key::right:
            move_caret(has_selection() && !extend ? selection_end() : next_char(text_, caret_), extend);
            return KeyUse::used;
        case Key::home: move_caret(0, extend); return KeyUse::used;
        case Key::end: move_caret(text_.size(), extend); return KeyUse::used;
        case Key::enter:
        case Key::keypad_enter:
            // Queued rather than called, so the callback may remove this field without pulling it
            // from under its own key handler.
            if (on_submit) ui.later(on_submit);
            return KeyUse::used;
        // Space arrives as typed text as well; as a key it presses nothing here.
        case Key::space: return KeyUse::used;
        default: return KeyUse::ignored;
    }
}

void TextField::type(Ui& ui, std::string_view typed) {
    // Tested before the selection is erased, so input that leaves nothing after cleaning does not
    // delete the selected text.
    if (clean_text(typed).empty()) return;
    const bool erased = erase_selection();
    // Replacing a selection is reported once, and also when the limits let nothing in, since the
    // erased part changed the text anyway.
    if (insert(typed) || erased) changed(ui);
}

void TextField::shortcut(Ui& ui, platform::Key key) {
    using platform::Key;
    switch (key) {
        case Key::a: select_all(); break;
        case Key::c:
            if (!masked_ && has_selection()) platform::set_clipboard_text(selected_text());
            break;
        case Key::x:
            if (masked_ || !has_selection()) break;
            // The copy has to come before the erase, which leaves nothing selected.
            platform::set_clipboard_text(selected_text());
            erase_selection();
            changed(ui);
            break;
        case Key::v: type(ui, platform::clipboard_text()); break;
        default: break;
    }
}

}  // namespace batu::widgets
