#include "platform/headless.h"

#include <SDL.h>

#include <filesystem>
#include <random>

#include "platform/canvas_backend.h"
#include "platform/events.h"
#include "platform/fonts.h"

namespace fs = std::filesystem;

namespace batu::platform {

namespace {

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

// The headless window is exactly the canvas: one point is one canvas pixel.
constexpr Vec2 HEADLESS_SIZE{float(CANVAS_WIDTH), float(CANVAS_HEIGHT)};

}  // namespace

Headless::Headless(HeadlessOptions options)
    : sdl_(std::make_unique<SdlSession>(true)), converter_(std::make_unique<EventConverter>()) {
    canvas_ = make_software_canvas();
    audio_ = std::make_unique<Audio>();
    std::string data_dir = options.data_dir;
    if (data_dir.empty()) data_dir = temp_dir_ = make_temp_dir();
    files_ = std::make_unique<Files>(data_dir, Files::default_resource_dir());
    use_default_fonts(*canvas_, *files_);
    process_ = std::make_unique<Process>(options.arguments, options.features, options.settings, options.query);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

Headless::~Headless() {
    process_.reset();
    files_.reset();
    audio_.reset();
    canvas_.reset();
    if (!temp_dir_.empty()) {
        std::error_code ec;
        fs::remove_all(temp_dir_, ec);
    }
}

void Headless::key(Key key, bool down, bool repeat, bool alt) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(key);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&event);
}

void Headless::mouse_button(Vec2 at, bool down, int button, bool from_touch) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.button = uint8_t(button);
    event.button.which = from_touch ? SDL_TOUCH_MOUSEID : 0;
    event.button.clicks = 1;
    event.button.x = int(at.x);
    event.button.y = int(at.y);
    SDL_PushEvent(&event);
}

void Headless::mouse_move(Vec2 at, bool from_touch) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = from_touch ? SDL_TOUCH_MOUSEID : 0;
    event.motion.x = int(at.x);
    event.motion.y = int(at.y);
    SDL_PushEvent(&event);
}

void Headless::touch(Vec2 at, int finger, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 1000 + finger;
    event.tfinger.x = at.x / HEADLESS_SIZE.x;
    event.tfinger.y = at.y / HEADLESS_SIZE.y;
    event.tfinger.pressure = down ? 1.0f : 0.0f;
    SDL_PushEvent(&event);
}

void Headless::touch_move(Vec2 at, int finger) {
    SDL_Event event{};
    event.type = SDL_FINGERMOTION;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 1000 + finger;
    event.tfinger.x = at.x / HEADLESS_SIZE.x;
    event.tfinger.y = at.y / HEADLESS_SIZE.y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

void Headless::focus_lost() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

std::vector<InputEvent> Headless::events() {
    std::vector<InputEvent> out;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (auto converted = converter_->convert(event, *canvas_, HEADLESS_SIZE, HEADLESS_SIZE))
            out.push_back(*converted);
    }
    return out;
}

}  // namespace batu::platform
