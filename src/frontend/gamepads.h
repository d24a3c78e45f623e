// Game controllers as a second way to hold the game's actions: left stick and
// d-pad move, the south button jumps, the west button or right trigger fires,
// a shoulder button sprints. On a screen the same stick and d-pad move the
// focus instead. Controllers come and go while the game runs.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "frontend/button_focus.h"
#include "platform/input_event.h"

namespace batu {

class Gamepads {
public:
    // Stick and trigger travel that counts as held.
    static constexpr float STICK_THRESHOLD = 0.5f;

    // Takes a controller event; false for any other event.
    bool handle(const platform::InputEvent& event);
    bool held(const std::string& action) const;
    bool button_held(platform::PadButton button) const;
    void release_all();
    // A button that pressed something on a screen holds no action until it is
    // let go, so the press does not also jump once play resumes.
    void swallow(int pad, platform::PadButton button);
    // Given before `handle`: the direction an axis event pushes the left stick
    // past the threshold from inside it, once per push; none for anything else.
    std::optional<Direction> stick_push(const platform::InputEvent& event) const;

private:
    bool any_button(std::initializer_list<platform::PadButton> buttons) const;
    float strongest(platform::PadAxis axis, float sign) const;

    std::set<std::pair<int, platform::PadButton>> buttons_;
    std::set<std::pair<int, platform::PadButton>> swallowed_;
    std::map<std::pair<int, platform::PadAxis>, float> axes_;
};

}  // namespace batu
