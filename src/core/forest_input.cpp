// Held actions: which physical keys stand for which action, and what the
// game node hears of the input events it is given.
#include <algorithm>

#include "core/forest.h"

namespace batu {

using platform::InputEvent;
using platform::Key;

void Forest::handle(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::key_down: held_keys_.insert(event.key); break;
        case InputEvent::Type::key_up: held_keys_.erase(event.key); break;
        case InputEvent::Type::focus_lost:
            // Releases that happen while the window is out of focus may never arrive here. Without
            // this reset the hero could go on running or firing by himself.
            held_keys_.clear();
            mouse_fire_held = false;
            touches.clear();
            break;
        default: break;
    }
}

// Keys, touches and the mouse are alternatives, and any one of them is enough. The mouse counts
// only for "fire" under the mouse scheme. An unknown name is simply not held.
bool Forest::_action(const std::string& name) const {
    if (auto it = action_keys_.find(name); it != action_keys_.end()) {
        for (Key key : it->second)
            if (held_keys_.count(key)) return true;
    }
    for (const auto& [finger, action] : touches)
        if (action == name) return true;
    return name == "fire" && fire_scheme == "mouse" && mouse_fire_held;
}

// Must run after either scheme changes, since _action reads only the bindings built here. Unknown
// schemes fall back to arrows and space. Held touches and mouse fire are dropped, but held keys
// stay and act under their new binding.
void Forest::_configure_controls() {
    if (movement_scheme != "arrows" && movement_scheme != "wasd") movement_scheme = "arrows";
    if (fire_scheme != "space" && fire_scheme != "mouse") fire_scheme = "space";
    const bool wasd = movement_scheme == "wasd";
    action_keys_["left"] = {wasd ? Key::a : Key::left};
    action_keys_["right"] = {wasd ? Key::d : Key::right};
    action_keys_["up"] = {wasd ? Key::w : Key::up};
    action_keys_["down"] = {wasd ? Key::s : Key::down};
    // The empty list keeps space from firing under the mouse scheme.
    action_keys_["fire"] = fire_scheme == "space" ? std::vector<Key>{Key::space} : std::vector<Key>{};
    action_keys_["sprint"] = {Key::left_shift, Key::right_shift};
    mouse_fire_held = false;
    touches.clear();
}

}  // namespace batu
