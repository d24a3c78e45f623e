/*
 * Keeps the live state of the connected controllers and answers whether a game action is held on
 * one of them. Events update a set of pressed buttons and a map of axis positions, both keyed by
 * controller, and the queries combine them across controllers. A second set marks presses already
 * spent on a screen, which the button queries skip until release. For an axis event, stick_push
 * must be asked before handle, because it compares the new position with the stored one.
 */
#include "frontend/gamepads.h"

#include <algorithm>
#include <cmath>

namespace batu {

using platform::InputEvent;
using platform::PadAxis;
using platform::PadButton;

bool Gamepads::handle(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::pad_down: buttons_.insert({event.pad, event.pad_button}); return true;
        case InputEvent::Type::pad_up:
            buttons_.erase({event.pad, event.pad_button});
            // The mark ends with the press it belongs to, so the next press of the same button
            // acts again.
            swallowed_.erase({event.pad, event.pad_button});
            return true;
        case InputEvent::Type::pad_axis: axes_[{event.pad, event.pad_axis}] = event.axis_value; return true;
        case InputEvent::Type::pad_added: return true;
        // An unplugged controller may send no releases, so its entries go here; otherwise a button
        // down at that moment would stay held.
        case InputEvent::Type::pad_removed:
            std::erase_if(buttons_, [&](const auto& held) { return held.first == event.pad; });
            std::erase_if(swallowed_, [&](const auto& held) { return held.first == event.pad; });
            std::erase_if(axes_, [&](const auto& axis) { return axis.first.first == event.pad; });
            return true;
        default: return false;
    }
}

// Marks are kept per controller: a swallowed south button on one does not silence the south button
// on another.
bool Gamepads::any_button(std::initializer_list<PadButton> wanted) const {
    for (const auto& held : buttons_)
        if (!swallowed_.count(held) && std::find(wanted.begin(), wanted.end(), held.second) != wanted.end()) return true;
    return false;
}

bool Gamepads::button_held(PadButton button) const { return any_button({button}); }

// The furthest any controller's axis is pushed in the given direction.
float Gamepads::strongest(PadAxis axis, float sign) const {
    // Starting from zero ignores pushes the other way: -0.8 with sign -1 gives 0.8, but with sign
    // 1 it leaves 0.
    float best = 0;
    for (const auto& [key, value] : axes_)
        if (key.second == axis) best = std::max(best, value * sign);
    return best;
}

bool Gamepads::held(const std::string& action) const {
    if (action == "left") return any_button({PadButton::dpad_left}) || strongest(PadAxis::left_x, -1) > STICK_THRESHOLD;
    if (action == "right") return any_button({PadButton::dpad_right}) || strongest(PadAxis::left_x, 1) > STICK_THRESHOLD;
    if (action == "up")
        return any_button({PadButton::dpad_up, PadButton::south}) || strongest(PadAxis::left_y, -1) > STICK_THRESHOLD;
    if (action == "down") return any_button({PadButton::dpad_down}) || strongest(PadAxis::left_y, 1) > STICK_THRESHOLD;
    if (action == "fire") return any_button({PadButton::west}) || strongest(PadAxis::right_trigger, 1) > STICK_THRESHOLD;
    if (action == "sprint") return any_button({PadButton::left_shoulder, PadButton::right_shoulder});
    return false;
}

// A button still down afterwards counts again only after a new press event.
void Gamepads::release_all() {
    buttons_.clear();
    swallowed_.clear();
    axes_.clear();
}

void Gamepads::swallow(int pad, PadButton button) {
    // Only a button still held is marked; a mark without a press could deaden the next one.
    if (buttons_.count({pad, button})) swallowed_.insert({pad, button});
}

std::optional<Direction> Gamepads::stick_push(const InputEvent& event) const {
    if (event.type != InputEvent::Type::pad_axis) return std::nullopt;
    if (event.pad_axis != PadAxis::left_x && event.pad_axis != PadAxis::left_y) return std::nullopt;
    const auto before = axes_.find({event.pad, event.pad_axis});
    const float was = before == axes_.end() ? 0.0f : before->second;
    const float now = event.axis_value;
    if (std::fabs(now) <= STICK_THRESHOLD) return std::nullopt;
    // From 0.2 to 0.7 is a push and 0.7 to 0.9 is not, but a jump from -0.8 to 0.7 is a new push
    // the other way.
    if (std::fabs(was) > STICK_THRESHOLD && (was > 0) == (now > 0)) return std::nullopt;
    if (event.pad_axis == PadAxis::left_x) return now < 0 ? Direction::left : Direction::right;
    return now < 0 ? Direction::up : Direction::down;
}

}  // namespace batu
