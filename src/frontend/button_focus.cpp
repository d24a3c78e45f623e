/*
 * Picks the button that keyboard or gamepad focus moves to. Key and pad presses are first mapped
 * to a Direction; nearest_button then turns the rectangles into spans along that direction, so one
 * scoring rule serves all four ways. It keeps no state and works only from the registry and
 * rectangle it is given.
 */
#include "frontend/button_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace batu {

using platform::Key;
using platform::PadButton;

namespace {

// Sideways offset weighs double against the gap ahead, so a button straight
// ahead wins over a nearer one off to the side.
constexpr float SIDEWAYS_WEIGHT = 2;

// A rectangle seen along the direction: `ahead` grows the way the focus moves,
// `side` runs across it.
struct Span {
    float ahead_from, ahead_to, side_from, side_to;
    float ahead_centre() const { return (ahead_from + ahead_to) / 2; }
    float side_centre() const { return (side_from + side_to) / 2; }
};

Span along(Rect r, Direction direction) {
    switch (direction) {
        case Direction::right: return {r.x, r.right(), r.y, r.bottom()};
        // Negating swaps the edges, so the far one comes first and from stays below to: x 100 to
        // 150 becomes -150 to -100. Up does the same with y.
        case Direction::left: return {-r.right(), -r.x, r.y, r.bottom()};
        case Direction::down: return {r.y, r.bottom(), r.x, r.right()};
        case Direction::up: return {-r.bottom(), -r.y, r.x, r.right()};
    }
    return {};
}

}  // namespace

std::string nearest_button(const ButtonRegistry& buttons, Rect from, Direction direction) {
    const Span here = along(from, direction);
    std::string best;
    float best_score = std::numeric_limits<float>::max();
    float best_offset = std::numeric_limits<float>::max();
    for (const auto& [key, rect] : buttons) {
        const Span there = along(rect, direction);
        // Only buttons whose centre lies strictly further ahead qualify, which also rules out the
        // focused button itself.
        if (there.ahead_centre() <= here.ahead_centre()) continue;
        const float gap = std::max(0.0f, there.ahead_from - here.ahead_to);
        // Zero when the two spans overlap across the direction. A button 40 px straight ahead
        // scores 40 and beats one 10 px ahead but 20 px to the side, which scores 10 + 2 * 20 =
        // 50.
        const float sideways = std::max({0.0f, there.side_from - here.side_to, here.side_from - there.side_to});
        const float score = gap + SIDEWAYS_WEIGHT * sideways;
        const float offset = std::fabs(there.side_centre() - here.side_centre());
        // Equal scores go to the button whose centre is better lined up; if that ties too, the
        // earlier one in the registry stays.
        if (score < best_score || (score == best_score && offset < best_offset)) {
            best = key;
            best_score = score;
            best_offset = offset;
        }
    }
    // Still empty when no button lies that way, so callers must expect an empty key.
    return best;
}

std::optional<Direction> key_direction(Key key) {
    switch (key) {
        case Key::left: case Key::a: return Direction::left;
        case Key::right: case Key::d: return Direction::right;
        case Key::up: case Key::w: return Direction::up;
        case Key::down: case Key::s: return Direction::down;
        // Other keys give no direction, which lets a caller tell them from a focus move.
        default: return std::nullopt;
    }
}

std::optional<Direction> pad_direction(PadButton button) {
    switch (button) {
        case PadButton::dpad_left: return Direction::left;
        case PadButton::dpad_right: return Direction::right;
        case PadButton::dpad_up: return Direction::up;
        case PadButton::dpad_down: return Direction::down;
        default: return std::nullopt;
    }
}

}  // namespace batu
