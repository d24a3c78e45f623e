/*
 * Measures and draws a titled button and turns taps and keys into its action. Both kinds of input
 * end in press, the one place that checks whether the action may run. Drawing picks colors from
 * the look, then adjusts them for hover, press and the disabled state, in that order.
 */
#include "widgets/button.h"

#include <algorithm>

#include "widgets/ui.h"

namespace batu::widgets {

namespace {
constexpr float TITLE_MARGIN = 16;
constexpr float BODY_RADIUS = 10;
constexpr float BORDER_WIDTH = 2;
constexpr float DISABLED_ALPHA = 0.45f;
constexpr float PRESSED_DARKEN = 0.25f;
constexpr float MIN_TITLE_SCALE = 0.6f;
}  // namespace

Button::Button(std::string title, std::function<void()> on_press, Look look)
    : look(look), title_(std::move(title)), on_press_(std::move(on_press)) {
    width = Size::natural();
    height = Size::natural(MIN_BUTTON_HEIGHT);
}

void Button::set_title(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
}

float Button::natural_width(platform::Canvas& canvas) const {
    // Measured at full text_size with the same margins draw subtracts, so a button given its
    // natural width shows its title unshrunk.
    return std::max(width.min, canvas.measure_text(title_, text_size) + 2 * TITLE_MARGIN);
}

float Button::natural_height(platform::Canvas&, float) const { return std::max(height.min, MIN_BUTTON_HEIGHT); }

void draw_body(const DrawState& state, const Widget& widget, Color fill, Color border) {
    state.canvas.rounded_box(widget.rect(), BODY_RADIUS, fill, border, BORDER_WIDTH);
}

void Button::draw(const DrawState& state) const {
    if (!rect().overlaps(state.visible)) return;
    const Theme& theme = state.theme;
    const bool primary = look == Look::primary;
    const bool hovered = enabled_ && state.hovered == id();
    Color fill = primary ? (hovered ? Theme::mix(theme.gold, theme.cream, 0.35f) : theme.gold)
                         : (hovered ? theme.button_hover() : theme.button());
    if (enabled_ && state.pressed == id()) fill = Theme::mix(fill, BLACK, PRESSED_DARKEN);
    Color border = primary ? theme.gold : theme.accent;
    Color text = primary ? theme.ink : theme.cream;
    if (!enabled_) {
        // The fill keeps its own transparency and is dimmed further, while border and text get the
        // alpha outright.
        fill = fill.with_alpha(fill.a * DISABLED_ALPHA);
        border = border.with_alpha(DISABLED_ALPHA);
        text = text.with_alpha(DISABLED_ALPHA);
    }
    draw_body(state, *this, fill, border);
    // A title too long for the button is set smaller rather than spill over,
    // and shortened when even that is not enough.
    TextStyle style{.size = text_size, .align = Align::center};
    const float room = rect().w - 2 * TITLE_MARGIN;
    const float wide = state.canvas.measure_text(title_, text_size);
    // At text size 20, a title 200 wide in a room of 150 is set at 15. In a room of 100 the scale
    // stops at 0.6, so size 12, and fit_text has to shorten the title at that size.
    if (wide > room) style.size = text_size * std::max(MIN_TITLE_SCALE, room / wide);
    draw_line(state.canvas, rect(), fit_text(state.canvas, title_, style.size, style.weight, room), style, text);
}

void Button::press(Ui& ui) {
    // An empty std::function throws when called, so a button without an action passes nothing on.
    if (enabled_ && on_press_) ui.later(on_press_);
}

void Button::tap(Ui& ui, bool) { press(ui); }

KeyUse Button::key(Ui& ui, platform::Key key) {
    if (key != platform::Key::enter && key != platform::Key::keypad_enter && key != platform::Key::space)
        return KeyUse::ignored;
    // The key counts as used even when press does nothing.
    press(ui);
    return KeyUse::used;
}

}  // namespace batu::widgets
