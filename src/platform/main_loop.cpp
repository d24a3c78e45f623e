#include "platform/main_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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

void run_main_loop(Window& window, LoopClient& client) {
    FixedStepClock clock;
    const double frequency = double(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    while (client.running()) {
        for (const InputEvent& event : window.poll_events()) client.handle(event);
        const uint64_t now = SDL_GetPerformanceCounter();
        const int steps = clock.advance(double(now - last) / frequency);
        last = now;
        bool drawn = false;
        for (int i = 0; i < steps && client.running(); ++i) {
            if (client.step()) {
                window.canvas().begin_frame();
                client.draw(window.canvas());
                drawn = true;
            }
        }
        if (drawn) {
            window.present();
        } else {
            SDL_Delay(1);
        }
    }
}

}  // namespace batu::platform
