/*
 * Turns three room clocks into the places of presses, flames and blades, and tests the hero's body
 * against them. Positions are worked out from a clock value alone, so asking again with an earlier
 * value tells where a trap was one step ago. The hit tests rewind by dt, so contact needs the same
 * dt that advance has just added.
 */
#include "castle/castle_timing.h"

#include <algorithm>
#include <cmath>

namespace batu {

void CastleTiming::reset() {
    clocks = {};
    started = {};
}

// The reset comes first, so the rooms started here begin from clock 0. With x = 3400 the
// thresholds 680 and 3320 are passed and 6260 is not: presses and fire start, blades wait.
void CastleTiming::start_from(float x) {
    reset();
    for (int i = 0; i < ZONE_COUNT; ++i)
        started[size_t(i)] = x >= SAFE_STARTS[size_t(i)] - ZONE_LEAD;
}

void CastleTiming::advance(float dt, float player_x) {
    for (size_t i = 0; i < ZONE_COUNT; ++i) {
        // The flag is not cleared here, so a room keeps running after the hero turns back.
        if (player_x >= SAFE_STARTS[i] - ZONE_LEAD)
            started[i] = true;
        if (started[i])
            clocks[i] += dt;
    }
}

float CastleTiming::press_phase(int i, float at) const {
    // At clock 0 press 1 would stand at -0.72; the positive remainder makes that 2.88, within its
    // down time.
    return positive_mod(zone_clock(PRESSES, at) - PRESS_LAG * float(i), PRESS_PERIOD);
}

float CastleTiming::press_bottom(int i, float at) const {
    const float phase = press_phase(i, at);
    const float travel = PRESS_DOWN_BOTTOM - PRESS_RAISED_BOTTOM;
    if (phase < PRESS_FALL_START)
        return PRESS_RAISED_BOTTOM;
    if (phase < PRESS_DOWN_START) {
        // Squaring k makes the head gather speed: at phase 2.45, k is 0.5 and the bottom is 232 +
        // 198 * 0.25 = 281.5.
        const float k = (phase - PRESS_FALL_START) / (PRESS_DOWN_START - PRESS_FALL_START);
        return PRESS_RAISED_BOTTOM + travel * k * k;
    }
    if (phase < PRESS_RISE_START)
        return PRESS_DOWN_BOTTOM;
    return PRESS_DOWN_BOTTOM - travel * (phase - PRESS_RISE_START) / (PRESS_PERIOD - PRESS_RISE_START);
}

Rect CastleTiming::press_rect(int i, float at) const {
    const float bottom = press_bottom(i, at);
    return {PRESS_X[size_t(i)] - PRESS_HALF_WIDTH, bottom - PRESS_HEAD.y, PRESS_HEAD.x, PRESS_HEAD.y};
}

bool CastleTiming::press_warning(int i) const {
    const float phase = press_phase(i);
    return phase >= PRESS_WARNING_START && phase < PRESS_FALL_START;
}

float CastleTiming::fire_phase(int i, float at) const {
    return positive_mod(zone_clock(FIRE, at) - FIRE_LAG * float(i), FIRE_PERIOD);
}

bool CastleTiming::fire_active(int i) const {
    const float phase = fire_phase(i);
    return phase >= FIRE_ACTIVE_START && phase < FIRE_ACTIVE_END;
}

bool CastleTiming::fire_warning(int i) const {
    const float phase = fire_phase(i);
    return phase >= FIRE_WARNING_START && phase < FIRE_ACTIVE_START;
}

Rect CastleTiming::fire_rect(int i) {
    return {FIRE_X[size_t(i)] + FIRE_COLUMN.x, FIRE_COLUMN.y, FIRE_COLUMN.w, FIRE_COLUMN.h};
}

Vec2 CastleTiming::blade_position(int i, float at) const {
    const float t = zone_clock(BLADES, at);
    // Blades sit 1960 / 6, about 327 units, apart: at clock 0 blade 0 is at 8440 and blade 1 near
    // 8113.
    const float travelled = t * BLADE_SPEED + float(i) * BLADE_SPAN / float(BLADE_COUNT);
    return {BLADE_RIGHT - positive_mod(travelled, BLADE_SPAN), BLADE_Y};
}

Rect CastleTiming::body(Vec2 player, bool crouching) {
    // The height shrinks by the same drop, so the feet stay at y + 44.
    if (crouching)
        return {player.x, player.y + CROUCH_DROP, HERO_SIZE.x, HERO_SIZE.y - CROUCH_DROP};
    return {player.x, player.y, HERO_SIZE.x, HERO_SIZE.y};
}

bool CastleTiming::circle_sweep_hits(const Rect& rect, Vec2 before, Vec2 after, float radius) {
    if (std::fabs(after.x - before.x) > BLADE_WRAP_JUMP)
        before = after;
    const float lo = std::min(before.x, after.x);
    const float hi = std::max(before.x, after.x);
    // Gaps from the rectangle to the swept span, 0 where they overlap. Height comes from `after`
    // alone, which is enough for level movement.
    const float dx = std::max({rect.x - hi, lo - rect.right(), 0.0f});
    const float dy = std::max({rect.y - after.y, after.y - rect.bottom(), 0.0f});
    return dx * dx + dy * dy < radius * radius;
}

float CastleTiming::clock_before(int zone, float dt) const {
    // Stops at 0 because zone_clock takes a negative value to mean now.
    return std::max(clocks[size_t(zone)] - dt, 0.0f);
}

Rect CastleTiming::press_sweep(int i, float dt) const {
    const Rect now = press_rect(i);
    const Rect then = press_rect(i, clock_before(PRESSES, dt));
    if (now.y <= then.y)
        return now;
    return {now.x, then.y, now.w, now.bottom() - then.y};
}

bool CastleTiming::fire_hits(const Rect& body) const {
    for (int i = 0; i < FIRE_COUNT; ++i)
        if (fire_active(i) && body.overlaps(fire_rect(i)))
            return true;
    return false;
}

bool CastleTiming::blades_hit(const Rect& body, float dt) const {
    if (body.right() <= BLADE_LEFT || body.x >= BLADE_EXIT)
        return false;
    const float before = clock_before(BLADES, dt);
    // Hidden blades too: one just past the wall still reaches a hero beside it.
    for (int i = 0; i < BLADE_COUNT; ++i)
        if (circle_sweep_hits(body, blade_position(i, before), blade_position(i), BLADE_RADIUS))
            return true;
    return false;
}

TrapContact CastleTiming::contact(Vec2 player, bool crouching, float dt) const {
    const Rect hero = body(player, crouching);
    for (int i = 0; i < PRESS_COUNT; ++i)
        if (hero.overlaps(press_sweep(i, dt)))
            return TrapContact::press;
    if (fire_hits(hero))
        return TrapContact::fire;
    if (blades_hit(hero, dt))
        return TrapContact::blade;
    return TrapContact::none;
}

}  // namespace batu
