#include "platform/main_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/input_event.h"
#include "platform/window.h"

namespace batu::platform {

namespace {
// A longer gap (a dragged window, a breakpoint) is not worth catching up on.
constexpr double LONGEST_FRAME = 0.25;
}

int FixedStepClock::advance(double seconds) {
    accumulator_ += std::min(std::max(seconds, 0.0), LONGEST_FRAME);
    int steps = int(std::floor(accumulator_ / STEP_SECONDS));
    if (steps > MAX_CATCH_UP_STEPS) {
        steps = MAX_CATCH_UP_STEPS;
        accumulator_ = 0;
        return steps;
    }
    accumulator_ -= steps * STEP_SECONDS;
    return steps;
}

namespace {

struct Loop {
    Window& window;
    LoopClient& client;
    FixedStepClock clock;
    double frequency = double(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
};

// Input, finished outside work, the steps real time asks for, and the picture of the last one;
// false when nothing was drawn.
bool run_frame(Loop& loop) {
    for (const InputEvent& event : loop.window.poll_events()) loop.client.handle(event);
    loop.client.poll();
    const uint64_t now = SDL_GetPerformanceCounter();
    const int steps = loop.clock.advance(double(now - loop.last) / loop.frequency);
    loop.last = now;
    bool drawn = false;
    for (int i = 0; i < steps && loop.client.running(); ++i) {
        if (loop.client.step()) {
            loop.window.canvas().begin_frame();
            loop.client.draw(loop.window.canvas());
            drawn = true;
        }
    }
    if (drawn) loop.window.present();
    return drawn;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser owns the loop: one frame per animation frame, and main never
// returns, so the window and the game outlive it.
void run_main_loop(Window& window, LoopClient& client) {
    static Loop loop{window, client};
    emscripten_set_main_loop_arg([](void* state) { run_frame(*static_cast<Loop*>(state)); }, &loop, 0, 1);
}
#else
void run_main_loop(Window& window, LoopClient& client) {
    Loop loop{window, client};
    while (client.running())
        if (!run_frame(loop)) SDL_Delay(1);
}
#endif

}  // namespace batu::platform
