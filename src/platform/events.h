// Platform-internal: turning SDL's events into the game's InputEvents.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "platform/canvas.h"
#include "platform/input_event.h"

namespace batu::platform {

class EventConverter {
public:
    // window_points: the window's size in points (mouse coordinates);
    // device_pixels: its size in pixels (the renderer's output).
    std::optional<InputEvent> convert(const SDL_Event& event, const Canvas& canvas, Vec2 window_points,
                                      Vec2 device_pixels);

private:
    // Fingers get small indices (0, 1, ...) in the order they land, as phones number them.
    int finger_index(SDL_FingerID id, bool landing);
    void release_finger(SDL_FingerID id);

    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace batu::platform
