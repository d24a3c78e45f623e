// The app loop: real time feeds an accumulator that is spent in whole fixed
// steps of 1/60 s. After a stall only a few catch-up steps run, so the game
// slows down rather than spiralling.
#pragma once

namespace batu::platform {

class Window;
class Canvas;
struct InputEvent;

inline constexpr double STEP_SECONDS = 1.0 / 60.0;
inline constexpr int MAX_CATCH_UP_STEPS = 4;

class FixedStepClock {
public:
    // Adds real seconds; returns how many whole steps to run now.
    int advance(double seconds);
    double backlog() const { return accumulator_; }

private:
    double accumulator_ = 0;
};

class LoopClient {
public:
    virtual ~LoopClient() = default;
    virtual void handle(const InputEvent& event) = 0;
    // Once a frame, before its steps: work that finished outside the game
    // (network replies) reaches it here, on the game's thread.
    virtual void poll() = 0;
    // One fixed step; returns whether the frame should be redrawn.
    virtual bool step() = 0;
    virtual void draw(Canvas& canvas) = 0;
    virtual bool running() const = 0;
};

// Runs until the client stops running or the window is closed.
void run_main_loop(Window& window, LoopClient& client);

}  // namespace batu::platform
