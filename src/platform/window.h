// The game's window: resizable, high-DPI aware, showing the 960 x 540 canvas
// letterboxed at any size, with fullscreen on F11 or Alt+Enter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/input_event.h"

namespace batu::platform {

class Window {
public:
    struct Impl;
    // Opens the window titled `title`; `ok()` tells whether it worked.
    explicit Window(const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const;
    Canvas& canvas();
    // Window events (resize, fullscreen keys) are handled here; the rest come
    // back as game input.
    std::vector<InputEvent> poll_events();
    void present();
    void toggle_fullscreen();

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace batu::platform
