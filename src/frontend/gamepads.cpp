#include "frontend/gamepads.h"

#include <algorithm>

namespace batu {

using platform::InputEvent;
using platform::PadAxis;
using platform::PadButton;

bool Gamepads::handle(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::pad_down: buttons_.insert({event.pad, event.pad_button}); return true;
        case InputEvent::Type::pad_up: buttons_.erase({event.pad, event.pad_button}); return true;
        case InputEvent::Type::pad_axis: axes_[{event.pad, event.pad_axis}] = event.axis_value; return true;
        case InputEvent::Type::pad_added: return true;
        case InputEvent::Type::pad_removed:
            std::erase_if(buttons_, [&](const auto& held) { return held.first == event.pad; });
            std::erase_if(axes_, [&](const auto& axis) { return axis.first.first == event.pad; });
            return true;
        default: return false;
    }
}

bool Gamepads::any_button(std::initializer_list<PadButton> wanted) const {
    for (const auto& [pad, button] : buttons_)
        if (std::find(wanted.begin(), wanted.end(), button) != wanted.end()) return true;
    return false;
}

bool Gamepads::button_held(PadButton button) const { return any_button({button}); }

// The furthest any controller's axis is pushed in the given direction.
float Gamepads::strongest(PadAxis axis, float sign) const {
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

void Gamepads::release_all() {
    buttons_.clear();
    axes_.clear();
}

}  // namespace batu
