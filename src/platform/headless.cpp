/*
 * Runs the platform without a display and lets a caller play the user. The input methods turn
 * canvas positions into output positions and queue SDL events; events() later drains that queue
 * through EventConverter and returns what the game would see, in order. Nothing reaches the caller
 * until events() is called. The clipboard methods bypass the queue and act at once. output_size_
 * has to agree with the canvas's own output size, because positions are scaled by it on the way in
 * and handed to the converter on the way out.
 */
#include "platform/headless.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/canvas_backend.h"
#include "platform/event_queue.h"
#include "platform/events.h"
#include "platform/fonts.h"

namespace fs = std::filesystem;

namespace batu::platform {

namespace {

// create_directory returns false for a folder that already exists, so a name in use by another run
// is passed over and a new one drawn.
std::string make_temp_dir() {
    std::random_device seed;
    std::mt19937_64 names(seed());
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path dir = fs::temp_directory_path(ec) / ("batu-test-" + std::to_string(names() % 100000000000ULL));
        if (fs::create_directory(dir, ec)) return dir.string();
    }
    return (fs::temp_directory_path(ec) / "batu-test").string();
}

}  // namespace

// The SDL session is built in the initializer list, before the canvas and audio made in the body.
// Files must exist before the fonts, whose paths it resolves, and before Http, which keeps a
// reference to it.
Headless::Headless(HeadlessOptions options)
    : sdl_(std::make_unique<SdlSession>(true)), converter_(std::make_unique<EventConverter>()) {
    canvas_ = make_software_canvas();
    audio_ = std::make_unique<Audio>();
    std::string data_dir = options.data_dir;
    // temp_dir_ is set only when the folder is made here; the destructor takes that as the sign
    // that it may delete it.
    if (data_dir.empty()) data_dir = temp_dir_ = make_temp_dir();
    files_ = std::make_unique<Files>(data_dir, Files::default_resource_dir());
    use_default_fonts(*canvas_, *files_);
    process_ = std::make_unique<Process>(options.arguments, options.features, options.settings, options.query,
                                         options.page);
    http_ = std::make_unique<Http>(*files_);
    // Drops whatever SDL queued while starting, so the first events() call does not begin with
    // events the caller never made.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Http goes first because it refers to files_ and may hold unfinished downloads, whose temporaries
// are removed with it. The session is not reset here: sdl_ is declared first among the members, so
// it is destroyed last, after everything that may use SDL.
Headless::~Headless() {
    http_.reset();
    process_.reset();
    files_.reset();
    audio_.reset();
    canvas_.reset();
    // A folder named by the caller in the options is left alone.
    if (!temp_dir_.empty()) {
        std::error_code ec;
        fs::remove_all(temp_dir_, ec);
    }
}

void Headless::set_output_size(int width, int height) {
    set_canvas_output(*canvas_, width, height);
    // At least 1 each way, since touch() and touch_move() divide by these.
    output_size_ = {float(std::max(width, 1)), float(std::max(height, 1))};
}

std::shared_ptr<Image> Headless::read_output() { return read_canvas_output(*canvas_); }

void Headless::key(Key key, bool down, bool repeat, bool alt) { queue_key(key, down, repeat, alt); }

void Headless::mouse_button(Vec2 at, bool down, int button, bool from_touch) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.button = uint8_t(button);
    // SDL marks mouse events it makes out of touches with this id; setting it lets a caller
    // imitate them.
    event.button.which = from_touch ? SDL_TOUCH_MOUSEID : 0;
    event.button.clicks = 1;
    const Vec2 point = canvas_to_device(*canvas_, at);
    // SDL's mouse positions are whole numbers here, so the fraction is cut off: 12.7 becomes 12.
    event.button.x = int(point.x);
    event.button.y = int(point.y);
    SDL_PushEvent(&event);
}

void Headless::mouse_move(Vec2 at, bool from_touch) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = from_touch ? SDL_TOUCH_MOUSEID : 0;
    const Vec2 point = canvas_to_device(*canvas_, at);
    event.motion.x = int(point.x);
    event.motion.y = int(point.y);
    SDL_PushEvent(&event);
}

void Headless::touch(Vec2 at, int finger, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    const Vec2 point = canvas_to_device(*canvas_, at);
    // SDL gives finger positions as fractions of the window, not in pixels: x = 480 on an output
    // 960 wide is sent as 0.5.
    event.tfinger.x = point.x / output_size_.x;
    event.tfinger.y = point.y / output_size_.y;
    event.tfinger.pressure = down ? 1.0f : 0.0f;
    SDL_PushEvent(&event);
}

void Headless::touch_move(Vec2 at, int finger) {
    SDL_Event event{};
    event.type = SDL_FINGERMOTION;
    event.tfinger.touchId = 1;
    // Must be the same finger number as in the touch() that put it down, as the converter tracks
    // fingers by this id.
    event.tfinger.fingerId = finger;
    const Vec2 point = canvas_to_device(*canvas_, at);
    event.tfinger.x = point.x / output_size_.x;
    event.tfinger.y = point.y / output_size_.y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

void Headless::wheel(float notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // The whole-number field loses fractions: half a notch gives y = 0, and only preciseY still
    // holds 0.5.
    event.wheel.y = int(notches);
    event.wheel.preciseY = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void Headless::text(const std::string& utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // copy() adds no terminator; the event was zeroed and the last byte is left untouched, so the
    // text always ends in a zero. Longer text is cut at that length.
    utf8.copy(event.text.text, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

void Headless::clipboard(const std::string& utf8) { set_clipboard_text(utf8); }

std::string Headless::clipboard() const { return clipboard_text(); }

void Headless::focus_lost() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

namespace {
// A button without a case of its own is sent as the guide button.
SDL_GameControllerButton sdl_button(PadButton button) {
    switch (button) {
        case PadButton::south: return SDL_CONTROLLER_BUTTON_A;
        case PadButton::east: return SDL_CONTROLLER_BUTTON_B;
        case PadButton::west: return SDL_CONTROLLER_BUTTON_X;
        case PadButton::north: return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::back: return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::start: return SDL_CONTROLLER_BUTTON_START;
        case PadButton::left_shoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case PadButton::right_shoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case PadButton::dpad_up: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::dpad_down: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::dpad_left: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::dpad_right: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        default: return SDL_CONTROLLER_BUTTON_GUIDE;
    }
}

SDL_GameControllerAxis sdl_axis(PadAxis axis) {
    switch (axis) {
        case PadAxis::left_x: return SDL_CONTROLLER_AXIS_LEFTX;
        case PadAxis::left_y: return SDL_CONTROLLER_AXIS_LEFTY;
        case PadAxis::right_x: return SDL_CONTROLLER_AXIS_RIGHTX;
        case PadAxis::right_y: return SDL_CONTROLLER_AXIS_RIGHTY;
        case PadAxis::left_trigger: return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        case PadAxis::right_trigger: return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    }
    // Reached only by a value that matches none of the cases above.
    return SDL_CONTROLLER_AXIS_LEFTX;
}
}  // namespace

void Headless::pad_button(int pad, PadButton button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad;
    event.cbutton.button = uint8_t(sdl_button(button));
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

void Headless::pad_axis(int pad, PadAxis axis, float value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = uint8_t(sdl_axis(axis));
    // Clamping comes first because a value outside the range would not fit in 16 bits. 1 becomes
    // 32767, -1 becomes -32767 and 0.5 becomes 16383, the fraction being cut off.
    event.caxis.value = int16_t(std::clamp(value, -1.0f, 1.0f) * 32767);
    SDL_PushEvent(&event);
}

void Headless::pad_removed(int pad) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = pad;
    SDL_PushEvent(&event);
}

// Empties the queue on each call, so a second call returns only what was queued since.
std::vector<InputEvent> Headless::events() {
    std::vector<InputEvent> out;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The same size is passed twice because a point is a pixel here. Events that the converter
        // has no InputEvent for are dropped.
        if (auto converted = converter_->convert(event, *canvas_, output_size_, output_size_))
            out.push_back(*converted);
    }
    return out;
}

}  // namespace batu::platform
