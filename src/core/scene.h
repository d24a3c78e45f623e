// What the app runs: one scene at a time, stepped 60 times a second.
#pragma once

#include <string>

#include "platform/canvas.h"
#include "platform/input_event.h"

namespace batu {

class Scene {
public:
    virtual ~Scene() = default;
    virtual void handle(const platform::InputEvent& event) = 0;
    // One fixed step of 1/60 s; returns whether the screen is to be redrawn.
    virtual bool step() = 0;
    // The draw pass: reads the state, fills the button registry, changes nothing else.
    virtual void draw(platform::Canvas& canvas) const = 0;
    // A change to a scene this build does not hold was asked for.
    virtual void scene_unavailable(const std::string& name) { (void)name; }
};

}  // namespace batu
