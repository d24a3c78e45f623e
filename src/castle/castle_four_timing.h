// The castle's own trap layout: the whole press court lifted to an upper floor
// above a pit, its beds bobbing under the hero; the blade pass's footing; and
// the single saw swinging in the upper corridor of the seal chambers.
#pragma once

#include <vector>

#include "castle/castle_timing.h"

namespace batu {

class CastleFourTiming : public CastleTiming {
public:
    // How far the press court, heads and beds, is lifted above the ground layout.
    static constexpr float PRESS_RISE = 300;
    static constexpr float BED_WIDTH = 90;
    static constexpr float BED_BOB = 15;
    static constexpr float BED_FOOT = 470;
    // Feet this close to a bed's top are standing on it.
    static constexpr float BED_GRIP = 2;
    // Falling between the beds kills like a press.
    static constexpr float PIT_LEFT = 1010;
    static constexpr float PIT_RIGHT = 1850;
    static constexpr float PIT_FLOOR = 220;
    // While ducking here the hero cannot crawl: he waits and walks between blades.
    static constexpr float FOOTING_LEFT = SAFE_STARTS[BLADES] + 60;
    static constexpr float FOOTING_RIGHT = BLADE_EXIT + 80;

    static float bed_left(int i) { return PRESS_X[size_t(i)] - BED_WIDTH / 2; }
    Rect bed_rect(int i, float at = -1) const;
    // Before the hero moves: each bed takes its place a step on, carrying a
    // hero who stands on it. `platforms` holds the beds among the world's floors.
    void ride_beds(std::vector<Rect>& platforms, Vec2& player, bool grounded, float dt) const;

    TrapContact contact(Vec2 player, bool crouching, float dt) const override;

protected:
    void draw_presses(platform::Canvas& canvas, const Forest& g) const override;
};

// While true, Left and Right read as released.
bool blade_pass_footing(Vec2 player, bool grounded, bool down);

// What one step of the corridor saw did.
struct CorridorSawStep {
    bool scrape = false;  // its scrape sound is due
    bool hit = false;
};

// The saw swinging over the corridor floor (y 0); a standing hero is hit under
// it, a crouching one passes beneath.
class CorridorSaw {
public:
    static constexpr Vec2 CENTRE{5500, -66};
    static constexpr float SWING = 150;
    static constexpr float SWING_RATE = 1.1f;
    static constexpr float RADIUS = 24;
    static constexpr float SCRAPE_PERIOD = 2.8f;
    // The scrape is heard only this close to the saw.
    static constexpr Vec2 HEARING{250, 120};

    static Vec2 position_at(float clock);
    Vec2 position() const { return position_at(extra_blade_clock); }
    CorridorSawStep advance(float dt, Vec2 player, bool crouching);
    void draw(platform::Canvas& canvas, const Forest& g) const;

    float extra_blade_clock = 0;
};

}  // namespace batu
