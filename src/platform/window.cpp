#include "platform/window.h"

#include <SDL.h>

#include <map>

#include "platform/canvas_backend.h"
#include "platform/events.h"
#include "platform/window_manager.h"

namespace batu::platform {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Canvas> canvas;
    EventConverter converter;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    bool fullscreen = false;
    // Fullscreen made by covering the display, where no window manager runs,
    // and the window's place to come back to.
    bool covering = false;
    SDL_Rect windowed{};

    // The letterbox follows the renderer's output as it is when a frame
    // starts: a switch to or from fullscreen takes effect some time after it
    // is asked for, so a size read at the request would be the old one or a
    // guess.
    void fit_output() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        set_canvas_output(*canvas, w, h);
    }
    Vec2 points() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {float(w), float(h)};
    }
    Vec2 pixels() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return {float(w), float(h)};
    }

    // With nobody to carry out a fullscreen request, the window is moved
    // over the whole display (and back) by itself, which a bare X server
    // does at once.
    void cover_display(bool cover) {
        if (cover == covering) return;
        if (cover) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
            SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
            SDL_GetWindowSize(window, &windowed.w, &windowed.h);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            SDL_RaiseWindow(window);
        } else {
            SDL_SetWindowSize(window, windowed.w, windowed.h);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
        }
        covering = cover;
    }

    void set_fullscreen(bool on) {
        fullscreen = on;
        if (covering || (on && !window_manager_present(window))) {
            cover_display(on);
        } else {
            SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
    }
};

Window::Window(const std::string& title) : impl_(std::make_unique<Impl>()) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, CANVAS_WIDTH,
                                     CANVAS_HEIGHT, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl_->window) {
        SDL_Log("Batu: could not open a window: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(impl_->window, CANVAS_WIDTH / 2, CANVAS_HEIGHT / 2);
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) {
        SDL_Log("Batu: could not create a renderer: %s", SDL_GetError());
        return;
    }
    impl_->canvas = make_renderer_canvas(impl_->renderer);
    impl_->fit_output();
}

Window::~Window() {
    for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad);
    impl_->canvas.reset();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
}

bool Window::ok() const { return impl_->canvas != nullptr; }

Canvas& Window::canvas() { return *impl_->canvas; }

void Window::toggle_fullscreen() { impl_->set_fullscreen(!impl_->fullscreen); }

std::vector<InputEvent> Window::poll_events() {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            impl_->fit_output();  // pointer events later in this batch map through the new size
            continue;
        }
        if (event.type == SDL_KEYDOWN && !event.key.repeat &&
            (event.key.keysym.scancode == SDL_SCANCODE_F11 ||
             (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
            toggle_fullscreen();
            continue;
        }
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                impl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            continue;
        }
        if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            auto it = impl_->pads.find(event.cdevice.which);
            if (it != impl_->pads.end()) {
                SDL_GameControllerClose(it->second);
                impl_->pads.erase(it);
            }
        }
        if (auto converted = impl_->converter.convert(event, *impl_->canvas, impl_->points(), impl_->pixels()))
            events.push_back(*converted);
    }
    impl_->fit_output();
    return events;
}

void Window::present() { present_canvas(*impl_->canvas); }

}  // namespace batu::platform
