// The hero's movement: running, crouching, jumping with coyote time and a
// jump buffer, the double jump, climbing vines and ladders, and collision
// with the chapter's platforms.
#include <algorithm>
#include <cmath>

#include "core/forest.h"

namespace batu {

namespace {
constexpr float BOOTS_SPEED = 285;
// The mill's launch wheels throw the hero high and fast.
constexpr float LAUNCH_BOOST_SPEED = 385;
constexpr float WHEEL_LAUNCH_JUMP = -800;
constexpr float WHEEL_LAUNCH_BOOST = 1.1f;
constexpr float CROUCH_FACTOR = 0.48f;
constexpr float FLASH_SPEED = 1000;
constexpr float BOOTS_JUMP = -635;
constexpr float MAX_FALL_SPEED = 900;
constexpr float COYOTE_SECONDS = 0.12f;
constexpr float CLIMB_SPEED = 170;
constexpr float CLIMB_SIDEWAYS_SPEED = 125;
constexpr float CLIMB_REACH = 12;
constexpr float MAX_SUB_STEP = 12;
constexpr float LANDING_TOLERANCE = 3;
// From above, a climbable is entered by pressing down while standing at its top.
constexpr float TOP_ENTRY_BELOW = 14;
constexpr float TOP_ENTRY_ABOVE = 16;
constexpr float CLIMB_TOP_EXIT = 5;
constexpr float EXIT_PLATFORM_REACH = 6;
constexpr float STEP_OFF_GAP = 8;
constexpr Color AIR_JUMP_SPARKS = Color::hex(0xff98c6);
constexpr int AIR_JUMP_SPARK_COUNT = 12;
}  // namespace

// Built from the current position on each call. The collision loops rely on this, testing each
// platform against the position the previous one corrected.
Rect Forest::_hero_rect() const { return {p.x, p.y, SIZE.x, SIZE.y}; }

// The grounded flag read first is the result of the previous step. Jump allowances are settled
// before any movement, then exactly one mover runs, with hanging taking precedence over climbing
// and climbing over free movement.
void Forest::_update_hero(float dt) {
    if (grounded) {
        coyote = COYOTE_SECONDS;
        jumps_used = 0;
    } else {
        coyote = toward_zero(coyote, dt);
        // Walking off a ledge spends the ground jump once the grace time is over.
        if (coyote <= 0 && jumps_used == 0) jumps_used = 1;
    }
    const int move = (_action("right") ? 1 : 0) - (_action("left") ? 1 : 0);
    if (move != 0 || jump_buffer > 0) torch_timer = 0;

    const Rect climb = _near_climb();
    _grab_ring();
    _release_ring();
    const bool up = _action("up");
    const bool down = _action("down");
    if (!hanging && !climb.empty() && (up || down)) {
        // When entering from the top, the hero is shifted to stand within the climbable's width
        // before he starts down.
        if (!climbing && grounded && down && p.y + SIZE.y <= climb.y + TOP_ENTRY_BELOW)
            p.x = std::clamp(p.x, climb.x, climb.right() - SIZE.x);
        climbing = true;
        grounded = false;
    }
    // Drifting sideways out of reach ends the climb, and free movement takes over in this same
    // step.
    if (climbing && climb.empty()) climbing = false;

    if (hanging) {
        _move_on_ring(dt);
    } else if (climbing) {
        _move_on_climb(climb, float(move), dt);
    } else {
        _move_freely(move, dt);
    }
}

void Forest::_move_freely(int move, float dt) {
    const bool crouching = grounded && _action("down");
    // The speed rules run from weakest to strongest and the last match wins: boots and crouching
    // first, then the sprint, then the launch boost, which ignores crouching.
    velocity.x = float(move) * (boots ? BOOTS_SPEED : SPEED) * (crouching ? CROUCH_FACTOR : 1.0f);
    if (flash_boots && _action("sprint") && !crouching) velocity.x = float(move) * FLASH_SPEED;
    if (chapter == 3 && chapter_three.launch_boost > 0) velocity.x = float(move) * LAUNCH_BOOST_SPEED;
    if (move != 0) face = move;
    // A jump needs a buffered press plus either grace time or an unused air jump. With the double
    // jump, a hero who walks off a ledge and waits out the 0.12 seconds has jumps_used at 1, so
    // one air jump remains.
    if (jump_buffer > 0 && (coyote > 0 || (double_jump && jumps_used < 2))) {
        // Has to be read before coyote is cleared below, or every jump would count as an air jump.
        const bool air_jump = coyote <= 0;
        velocity.y = boots ? BOOTS_JUMP : JUMP;
        if (chapter == 3 && chapter_three.on_launch_wheel()) {
            velocity.y = WHEEL_LAUNCH_JUMP;
            chapter_three.launch_boost = WHEEL_LAUNCH_BOOST;
            _sfx(700, 0.12f, 0.12f, 1.8f);
        }
        jumps_used = air_jump ? 2 : 1;
        if (air_jump) _burst({p.x + 14, p.y + 42}, AIR_JUMP_SPARKS, AIR_JUMP_SPARK_COUNT);
        // Clearing the buffer and the grace time together makes one press give one jump. Leftover
        // grace would let a second press in the air pass as a ground jump.
        jump_buffer = 0;
        coyote = 0;
        grounded = false;
        _sfx(380, 0.1f, 0.12f, 1.8f);
    }
    // Gravity also acts on a standing hero. It presses him into the platform so that _move_player,
    // which clears grounded on each step, can find the contact again.
    velocity.y = std::min(velocity.y + GRAVITY * dt, MAX_FALL_SPEED);
    _move_player(dt);
}

// Sideways movement is resolved before vertical, so walls have already pushed the hero out when
// floors and ceilings are tested.
void Forest::_move_player(float dt) {
    const float dx = velocity.x * dt;
    // Long moves are split so that the hero cannot skip over a thin wall. At speed 1000 and a step
    // of 1/60 second he covers about 16.7, done as two moves of 8.3.
    const int sub_steps = std::max(1, int(std::ceil(std::fabs(dx) / MAX_SUB_STEP)));
    for (int i = 0; i < sub_steps; ++i) {
        p.x += dx / float(sub_steps);
        // Without sideways speed there is no direction to tell which side to push him out of.
        if (velocity.x == 0) continue;
        for (const Rect& platform : platforms) {
            if (!_hero_rect().overlaps(platform)) continue;
            p.x = velocity.x > 0 ? platform.x - SIZE.x : platform.right();
        }
    }

    const float old_feet = p.y + SIZE.y;
    p.y += velocity.y * dt;
    grounded = false;
    for (const Rect& platform : platforms) {
        if (!_hero_rect().overlaps(platform)) continue;
        // Landing requires the feet to have been above the top, or at most 3 below it, before the
        // move. With the top at 400, feet going from 398 to 412 land and are set back to 400.
        if (velocity.y >= 0 && old_feet - platform.y <= LANDING_TOLERANCE) {
            p.y = platform.y - SIZE.y;
            velocity.y = 0;
            grounded = true;
        } else if (velocity.y < 0) {
            // Rising into a platform stops the hero at its underside, and gravity brings him down
            // from there.
            p.y = platform.bottom();
            velocity.y = 0;
        }
    }
}

// Returns the first climbable in reach, vines before ladders, or an empty rectangle, which callers
// must test for.
Rect Forest::_near_climb() const {
    const Rect hero = _hero_rect();
    const float feet = p.y + SIZE.y;
    const bool down = _action("down");
    for (const auto* list : {&vines, &ladders}) {
        for (const Rect& climbable : *list) {
            bool counts = true;
            // Near or above the top, mere contact is not enough: the hero must stand there and
            // press down. Otherwise holding up would grab the climbable again right after he
            // climbed out. With a top at 200, this applies to feet at 214 or higher up.
            if (!climbing && feet <= climbable.y + TOP_ENTRY_BELOW)
                counts = down && grounded && climbable.y - feet <= TOP_ENTRY_ABOVE;
            if (counts && climbable.grown(CLIMB_REACH).overlaps(hero)) return climbable;
        }
    }
    return {};
}

void Forest::_move_on_climb(Rect climbable, float horizontal, float dt) {
    const int vertical = (_action("down") ? 1 : 0) - (_action("up") ? 1 : 0);
    // Moving up or down centres the hero on the climbable; sideways movement works only while
    // neither or both vertical keys are held.
    if (vertical != 0) p.x = climbable.x + climbable.w / 2 - SIZE.x / 2;
    velocity = {vertical == 0 ? horizontal * CLIMB_SIDEWAYS_SPEED : 0.0f, float(vertical) * CLIMB_SPEED};
    // Drops a jump pressed while climbing, so it does not go off once the hero steps out.
    jump_buffer = 0;
    if (std::fabs(horizontal) > 0.1f) face = horizontal > 0 ? 1 : -1;
    p += velocity * dt;

    const float feet = p.y + SIZE.y;
    const bool out_at_top = vertical < 0 && feet <= climbable.y + CLIMB_TOP_EXIT;
    const bool out_at_bottom = vertical > 0 && feet >= climbable.bottom();
    if (out_at_top || out_at_bottom) {
        const float exit_y = out_at_top ? climbable.y : climbable.bottom();
        // A platform level with the exit to within 6, and overlapping the climbable sideways,
        // takes the hero as if he had landed, with his jumps and grace time restored.
        for (const Rect& platform : platforms) {
            const bool beside = platform.x < climbable.right() && climbable.x < platform.right();
            if (std::fabs(platform.y - exit_y) > EXIT_PLATFORM_REACH || !beside) continue;
            p.x = std::clamp(p.x, platform.x, platform.right() - SIZE.x);
            p.y = platform.y - SIZE.y;
            velocity = {0, 0};
            climbing = false;
            grounded = true;
            jumps_used = 0;
            coyote = COYOTE_SECONDS;
            return;
        }
        // With no platform at the top, he is set down 8 past the right edge and falls from there.
        // At the bottom without a platform, he keeps climbing until he is out of reach or touches
        // the ground.
        if (out_at_top) {
            p.y = climbable.y - SIZE.y;
            p.x = climbable.right() + STEP_OFF_GAP;
            climbing = false;
            grounded = false;
        }
    }
    // The ground stops a climb even where no platform lies at the foot of the climbable.
    if (p.y + SIZE.y >= GROUND_TOP) {
        p.y = HERO_GROUND_Y;
        velocity = {0, 0};
        grounded = true;
        climbing = false;
    }
}

}  // namespace batu
