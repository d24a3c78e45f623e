// Platform-internal: whether a window manager looks after the game's window.
// On a bare X server (a kiosk, a virtual display) nobody carries out a
// fullscreen request, so the window covers the screen by itself instead.
#pragma once

struct SDL_Window;

namespace batu::platform {

// Always true away from X, where the system itself places windows.
bool window_manager_present(SDL_Window* window);

}  // namespace batu::platform
