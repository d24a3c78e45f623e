/*
 * Moves the beds under the presses and whoever stands on them, tests the player against the traps,
 * and swings a separate saw. Bed positions are computed afresh from a clock value rather than
 * accumulated, so they cannot drift. ride_beds() looks dt ahead of the stored clock and leaves the
 * clock itself unchanged.
 */
#include "castle/castle_four_timing.h"

#include <cmath>
#include <numbers>

namespace batu {

Rect CastleFourTiming::bed_rect(int i, float at) const {
    const float phase = press_phase(i, at);
    float h = PRESS_DOWN_BOTTOM;
    // The bed bobs up only while its press waits, never under a slam.
    if (phase < PRESS_WARNING_START)
        h -= BED_BOB * std::sin(std::numbers::pi_v<float> * phase / PRESS_WARNING_START);
    // The height grows by as much as the top rises, which keeps the bottom edge fixed at BED_FOOT
    // - PRESS_RISE.
    return {bed_left(i), h - PRESS_RISE, BED_WIDTH, BED_FOOT - h};
}

void CastleFourTiming::ride_beds(std::vector<Rect>& platforms, Vec2& player, bool grounded, float dt) const {
    const float at = started[PRESSES] ? clocks[PRESSES] + dt : 0;
    for (int i = 0; i < PRESS_COUNT; ++i) {
        const Rect next = bed_rect(i, at);
        for (Rect& bed : platforms) {
            // Beds are recognised among the platforms by exact width and left edge. This holds
            // because bed_rect() changes only the top and height; a bed added with other values
            // would not move.
            if (bed.w != BED_WIDTH || bed.x != bed_left(i))
                continue;
            const bool on_top = std::fabs(player.y + HERO_SIZE.y - bed.y) <= BED_GRIP;
            const bool above = player.x + HERO_SIZE.x > bed.x && player.x < bed.right();
            // Must come before the bed is overwritten: the player moves by the difference between
            // the old top and the new one.
            if (grounded && on_top && above)
                player.y += next.y - bed.y;
            bed = next;
        }
    }
}

// Reports the first trap that matches, so the order is a priority: a player both under a press and
// in the pit counts as hit by the press.
TrapContact CastleFourTiming::contact(Vec2 player, bool crouching, float dt) const {
    const Rect hero = body(player, crouching);
    for (int i = 0; i < PRESS_COUNT; ++i) {
        Rect head = press_sweep(i, dt);
        // The same upward shift bed_rect() applies, so press and bed stay aligned.
        head.y -= PRESS_RISE;
        if (hero.overlaps(head))
            return TrapContact::press;
    }
    if (player.x > PIT_LEFT && player.x < PIT_RIGHT && player.y + HERO_SIZE.y > PIT_FLOOR)
        return TrapContact::press_fall;
    if (fire_hits(hero))
        return TrapContact::fire;
    if (blades_hit(hero, dt))
        return TrapContact::blade;
    return TrapContact::none;
}

bool blade_pass_footing(Vec2 player, bool grounded, bool down) {
    return grounded && down && player.x > CastleFourTiming::FOOTING_LEFT && player.x < CastleFourTiming::FOOTING_RIGHT;
}

Vec2 CorridorSaw::position_at(float clock) {
    return {CENTRE.x + SWING * std::sin(SWING_RATE * clock), CENTRE.y};
}

CorridorSawStep CorridorSaw::advance(float dt, Vec2 player, bool crouching) {
    // Read before the clock advances, so the hit test gets both ends of this step's swing and the
    // blade cannot jump over the player.
    const Vec2 before = position();
    extra_blade_clock += dt;
    CorridorSawStep step;
    const bool near = std::fabs(player.x - CENTRE.x) < HEARING.x && std::fabs(player.y) < HEARING.y;
    // True on the step that carries the clock past a multiple of the period, so the scrape sounds
    // once per period. With a period of 1 and steps of 0.25, clock 1.0 gives 0 and sounds; 1.25
    // gives 0.25 and does not.
    step.scrape = near && positive_mod(extra_blade_clock, SCRAPE_PERIOD) < dt;
    step.hit = CastleTiming::circle_sweep_hits(CastleTiming::body(player, crouching), before, position(), RADIUS);
    return step;
}

}  // namespace batu
