/*
 * Turns SDL events into the program's own `InputEvent`, and lets code push key presses that come
 * back through the same queue. `convert` handles one event at a time and returns nothing for those
 * the program has no use for. Positions are scaled from window points or touch fractions to device
 * pixels, then mapped to canvas coordinates. The converter's only memory here is the table of
 * fingers on the screen, so a finger's landing, moves and lift must all pass through the same
 * converter, in order. Text input and the clipboard are thin calls into SDL.
 */
#include "platform/events.h"

#include <algorithm>

#include "platform/canvas_backend.h"
#include "platform/event_queue.h"

namespace batu::platform {

namespace {

constexpr SDL_FingerID SMALL_FINGER_IDS = 64;

// A button without a mapping is still reported, as `other`, rather than dropped.
PadButton pad_button(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::south;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::east;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::west;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::north;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::left_shoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::right_shoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::dpad_up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::dpad_down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::dpad_left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::dpad_right;
        default: return PadButton::other;
    }
}

PadAxis pad_axis(uint8_t axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::left_y;
        case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::right_x;
        case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::right_y;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::left_trigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::right_trigger;
        // The left stick's horizontal axis has no case of its own; it arrives here, along with any
        // axis not listed.
        default: return PadAxis::left_x;
    }
}

}  // namespace

// Gives a finger a small index that stays the same until it lifts. Only a landing may add a
// finger; any other event with an unknown id gets -1.
int EventConverter::finger_index(SDL_FingerID id, bool landing) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!landing) return -1;
    auto used = [this](int index) {
        for (const auto& entry : fingers_)
            if (entry.second == index) return true;
        return false;
    };
    // Phones number their pointers 0, 1, 2... already; other systems hand out
    // large ids, which get the lowest free index instead.
    if (id >= 0 && id < SMALL_FINGER_IDS && !used(int(id))) {
        fingers_[id] = int(id);
        return int(id);
    }
    // Freed indices are reused: with 0 and 2 taken, the next finger gets 1. The search ends
    // because only finitely many indices are in use.
    int index = 0;
    while (used(index)) ++index;
    fingers_[id] = index;
    return index;
}

void EventConverter::release_finger(SDL_FingerID id) { fingers_.erase(id); }

std::optional<InputEvent> EventConverter::convert(const SDL_Event& event, const Canvas& canvas, Vec2 window_points,
                                                  Vec2 device_pixels) {
    // SDL reports the mouse in window points, which can be coarser than pixels: 800 points over
    // 1600 pixels gives 2, so a click at 100 lands on pixel 200. A window without size falls back
    // to 1 and avoids dividing by zero.
    const float sx = window_points.x > 0 ? device_pixels.x / window_points.x : 1;
    const float sy = window_points.y > 0 ? device_pixels.y / window_points.y : 1;
    auto from_window = [&](float x, float y) { return device_to_canvas(canvas, {x * sx, y * sy}); };
    InputEvent out;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = event.type == SDL_KEYDOWN ? InputEvent::Type::key_down : InputEvent::Type::key_up;
            // The cast needs the values of `Key` to equal SDL scancodes, which name physical
            // positions and not letters. `queue_key` makes the reverse cast, so both must change
            // together.
            out.key = static_cast<Key>(event.key.keysym.scancode);
            out.repeat = event.key.repeat != 0;
            out.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            return out;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::mouse_down : InputEvent::Type::mouse_up;
            out.mouse_button = event.button.button;
            out.from_touch = event.button.which == SDL_TOUCH_MOUSEID;
            out.position = from_window(float(event.button.x), float(event.button.y));
            return out;
        case SDL_MOUSEMOTION:
            out.type = InputEvent::Type::mouse_move;
            out.from_touch = event.motion.which == SDL_TOUCH_MOUSEID;
            out.position = from_window(float(event.motion.x), float(event.motion.y));
            return out;
        case SDL_MOUSEWHEEL:
            out.type = InputEvent::Type::mouse_wheel;
            out.from_touch = event.wheel.which == SDL_TOUCH_MOUSEID;
            // SDL marks a wheel whose direction the system has reversed; changing the sign back
            // gives the same meaning on every setup.
            out.wheel = event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            return out;
        case SDL_TEXTINPUT:
            out.type = InputEvent::Type::text_input;
            out.text = event.text.text;
            return out;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const bool down = event.type == SDL_FINGERDOWN;
            out.type = down ? InputEvent::Type::touch_down
                            : event.type == SDL_FINGERUP ? InputEvent::Type::touch_up : InputEvent::Type::touch_move;
            out.finger = finger_index(event.tfinger.fingerId, down);
            // A move or lift whose landing was not seen has no index, so it is dropped.
            if (out.finger < 0) return std::nullopt;
            // Released only after the index has been read, so the lift still carries the number
            // its landing had.
            if (event.type == SDL_FINGERUP) release_finger(event.tfinger.fingerId);
            // SDL gives touches as fractions of the window, so they are multiplied by the pixel
            // size directly and skip the point scaling used for the mouse.
            out.position = device_to_canvas(canvas, {event.tfinger.x * device_pixels.x, event.tfinger.y * device_pixels.y});
            return out;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            out.type = event.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::pad_down : InputEvent::Type::pad_up;
            out.pad = event.cbutton.which;
            out.pad_button = pad_button(event.cbutton.button);
            return out;
        case SDL_CONTROLLERAXISMOTION:
            out.type = InputEvent::Type::pad_axis;
            out.pad = event.caxis.which;
            out.pad_axis = pad_axis(event.caxis.axis);
            // The raw range is lopsided: -32768 divided by 32767 falls just below -1, so it is
            // clamped.
            out.axis_value = std::max(-1.0f, float(event.caxis.value) / 32767.0f);
            return out;
        case SDL_CONTROLLERDEVICEADDED:
            out.type = InputEvent::Type::pad_added;
            // For an added pad SDL supplies a device index, while the removal, button and axis
            // events carry an instance id. The two numbers must not be compared directly.
            out.pad = event.cdevice.which;
            return out;
        case SDL_CONTROLLERDEVICEREMOVED:
            out.type = InputEvent::Type::pad_removed;
            out.pad = event.cdevice.which;
            return out;
        case SDL_WINDOWEVENT:
            // Losing focus is the one window event passed on.
            if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return std::nullopt;
            out.type = InputEvent::Type::focus_lost;
            return out;
        case SDL_QUIT:
            out.type = InputEvent::Type::quit;
            return out;
        default:
            return std::nullopt;
    }
}

// Fills in the fields that `convert` reads, so a queued key takes the same path as a real one. SDL
// copies the event when it is pushed, so the local variable may go out of scope.
void queue_key(Key key, bool down, bool repeat, bool alt) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(key);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    // Alt is the only modifier that can be simulated; whatever is really held on the keyboard is
    // not mixed in.
    event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&event);
}

void start_text_input() { SDL_StartTextInput(); }

void stop_text_input() { SDL_StopTextInput(); }

// SDL allocates the text and the caller must release it with `SDL_free`, so it is copied first. A
// null result becomes an empty string.
std::string clipboard_text() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void set_clipboard_text(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

}  // namespace batu::platform
