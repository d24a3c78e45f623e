// Input as the game receives it. Keys are physical positions (where the key
// sits on a US keyboard), numbered as the USB keyboard usage table does, so
// bindings hold on any layout. Pointer positions are in canvas coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace batu::platform {

enum class Key : uint16_t {
    unknown = 0,
    a = 4, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    digit1 = 30, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0,
    enter = 40, escape = 41, backspace = 42, tab = 43, space = 44,
    f1 = 58, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home = 74, page_up = 75, del = 76, end = 77, page_down = 78,
    right = 79, left = 80, down = 81, up = 82,
    keypad_enter = 88,
    left_ctrl = 224, left_shift = 225, left_alt = 226, right_ctrl = 228, right_shift = 229, right_alt = 230,
};

enum class PadButton : uint8_t {
    south, east, west, north, back, start, left_shoulder, right_shoulder, dpad_up, dpad_down, dpad_left,
    dpad_right, other
};
enum class PadAxis : uint8_t { left_x, left_y, right_x, right_y, left_trigger, right_trigger };

struct InputEvent {
    enum class Type : uint8_t {
        key_down, key_up,
        mouse_down, mouse_up, mouse_move, mouse_wheel,
        touch_down, touch_up, touch_move,
        pad_down, pad_up, pad_axis, pad_added, pad_removed,
        focus_lost, quit,
        text_input,
    };

    Type type = Type::quit;
    Key key = Key::unknown;
    bool repeat = false;         // key auto-repeat
    bool alt = false;            // an Alt key was held
    int mouse_button = 0;        // 1 left, 2 middle, 3 right
    bool from_touch = false;     // a mouse event the platform made up from a touch
    Vec2 position;               // canvas coordinates
    int finger = 0;              // touch finger index
    int pad = 0;                 // controller instance
    PadButton pad_button = PadButton::other;
    PadAxis pad_axis = PadAxis::left_x;
    float axis_value = 0;        // -1..1 (triggers 0..1)
    float wheel = 0;             // wheel notches, positive when turned away from the player
    std::string text;            // typed text, UTF-8, as the keyboard layout made it
};

// Typed text arrives as text_input events only while text input is on. On a
// phone turning it on also raises the system's keyboard, so it is on only
// while a text field waits for typing.
void start_text_input();
void stop_text_input();
// What the system's clipboard holds as text; empty when it holds none.
std::string clipboard_text();
// Puts text on the system's clipboard, for a copy or cut in the game.
void set_clipboard_text(const std::string& utf8);

}  // namespace batu::platform
