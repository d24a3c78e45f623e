/*
 * Holds two widgets for a share from 0 to 1, one to be moved and one to be read. In the slider,
 * drags and keys both end in change_to(), which snaps the value, drops a change that makes no
 * difference and queues the callback; set_value() snaps too but tells nobody. The track rectangle
 * serves both drawing and dragging, so the knob's centre and the pointer agree on where a value
 * lies.
 */
#include "widgets/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "widgets/text.h"
#include "widgets/ui.h"

namespace batu::widgets {

namespace {
constexpr float KNOB_RADIUS = 13;
constexpr float TRACK_THICKNESS = 10;
constexpr float NATURAL_WIDTH = 300;
constexpr float PROGRESS_HEIGHT = 32;
constexpr float BAR_RADIUS = 8;
constexpr float FOCUS_KNOB_GROWTH = 3;
}  // namespace

Slider::Slider(float value, std::function<void(float)> on_change) : on_change(std::move(on_change)) {
    height = Size::natural(SLIDER_HEIGHT);
    // The step is still 0 at this point, so the starting value is only clamped. A step assigned
    // later applies from the next change on, not to the value already held.
    set_value(value);
}

void Slider::set_value(float value) { value_ = snapped(value); }

// NaN and infinities become 0. With a step of 0.25, 0.4 is 1.6 steps, rounds to 2 and gives 0.5.
// The second clamp is for steps that do not divide 1: with 0.6, a value of 1 rounds to 2 steps, or
// 1.2, and is held to 1.
float Slider::snapped(float value) const {
    value = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
    return step > 0 ? std::clamp(std::round(value / step) * step, 0.0f, 1.0f) : value;
}

Rect Slider::track() const {
    // A line without height through the middle, shortened by a knob radius at each end so that the
    // knob stays within the widget at 0 and at 1.
    return {rect().x + KNOB_RADIUS, rect().y + rect().h / 2, std::max(0.0f, rect().w - 2 * KNOB_RADIUS), 0};
}

float Slider::natural_width(platform::Canvas&) const { return std::max(width.min, NATURAL_WIDTH); }

float Slider::natural_height(platform::Canvas&, float) const { return std::max(height.min, SLIDER_HEIGHT); }

void Slider::draw(const DrawState& state) const {
    if (!rect().overlaps(state.visible)) return;
    const Theme& theme = state.theme;
    const Rect t = track();
    const float half = TRACK_THICKNESS / 2;
    const float knob_x = t.x + t.w * value_;
    state.canvas.rounded_box({t.x - half, t.y - half, t.w + TRACK_THICKNESS, TRACK_THICKNESS}, half, theme.field(),
                             theme.accent.with_alpha(0.6f), 1);
    state.canvas.rounded_box({t.x - half, t.y - half, knob_x - t.x + TRACK_THICKNESS, TRACK_THICKNESS}, half,
                             theme.accent, theme.accent, 1);
    const bool lifted = state.pressed == id() || state.hovered == id() || state.focused == id();
    const float radius = KNOB_RADIUS - 2 + (lifted ? FOCUS_KNOB_GROWTH / 2 : 0);
    state.canvas.circle({knob_x, t.y}, radius + 2, theme.ink);
    state.canvas.circle({knob_x, t.y}, radius, theme.cream);
}

void Slider::change_to(Ui& ui, float value) {
    value = snapped(value);
    if (value == value_) return;
    value_ = value;
    // The closure owns copies of the callback and the value, so it reads nothing from the slider
    // when it runs.
    if (on_change) ui.later([notify = on_change, value] { notify(value); });
}

void Slider::drag_to(Ui& ui, Vec2 point) {
    const Rect t = track();
    // A pointer beyond either end gives a share outside 0 to 1, which snapping clamps. A track
    // without width gives 0 instead of a division by zero.
    change_to(ui, t.w > 0 ? (point.x - t.x) / t.w : 0);
}

KeyUse Slider::key(Ui& ui, platform::Key key) {
    using platform::Key;
    // A move shorter than half a step would round back to where it began: with a step of 0.25, 0.5
    // plus 0.05 snaps to 0.5 again. Moving by at least one step avoids that.
    const float by = std::max(step, key_step);
    switch (key) {
        case Key::left: change_to(ui, value_ - by); return KeyUse::used;
        case Key::right: change_to(ui, value_ + by); return KeyUse::used;
        case Key::home: change_to(ui, 0); return KeyUse::used;
        case Key::end: change_to(ui, 1); return KeyUse::used;
        default: return KeyUse::ignored;
    }
}

ProgressBar::ProgressBar(float value) {
    height = Size::natural(PROGRESS_HEIGHT);
    set_value(value);
}

void ProgressBar::set_value(float value) { value_ = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f); }

float ProgressBar::natural_height(platform::Canvas&, float) const { return std::max(height.min, PROGRESS_HEIGHT); }

void ProgressBar::draw(const DrawState& state) const {
    if (!rect().overlaps(state.visible)) return;
    const Theme& theme = state.theme;
    state.canvas.rounded_box(rect(), BAR_RADIUS, theme.field(), theme.accent, 2);
    const float filled = (rect().w - 4) * value_;
    // The fill needs 12 pixels, twice its corner radius of 6, to keep its rounded shape. In a bar
    // 304 wide, 3 % would fill 9 pixels and is left out, while 5 % fills 15 and is drawn.
    if (filled >= 2 * BAR_RADIUS - 4) {
        state.canvas.rounded_box({rect().x + 2, rect().y + 2, filled, rect().h - 4}, BAR_RADIUS - 2, theme.gold,
                                 theme.gold, 1);
    }
    char percent[8];
    std::snprintf(percent, sizeof percent, "%d %%", int(std::lround(value_ * 100)));
    const TextStyle style{.size = SMALL_TEXT_SIZE, .weight = platform::FontWeight::bold, .align = Align::center};
    // Above one half the fill has passed the middle, where the percentage stands, so the text
    // turns dark against it.
    draw_line(state.canvas, rect(), percent, style, value_ > 0.5f ? theme.ink : theme.cream);
}

}  // namespace batu::widgets
