// Chapter one's world: its layout, the lamp posts that are every chapter's
// checkpoints, and the stork whose ring carries the hero over the lava.
#include <cmath>
#include <numbers>

#include "core/forest.h"
#include "core/lantern_forest.h"

namespace batu {

namespace lf = lantern_forest;

namespace {
constexpr float RING_REACH = 48;
constexpr Vec2 RING_GRIP{14, 5};  // from the hero's top-left to his hands
constexpr float RELEASE_LOCK = 0.65f;
constexpr float RELEASE_DROP_SPEED = 45;
constexpr float TORCH_POSE_SECONDS = 0.12f;
constexpr float STILL_SPEED = 10;
}  // namespace

// Chapters two and three build themselves; the rest is chapter one. Platforms, coins, chests and
// enemies are appended, so those lists must be empty on entry for their indices to come out the
// same each time.
void Forest::_lay_out_chapter() {
    if (chapter == 2) chapter_two.build(*this);
    if (chapter == 3) chapter_three.build(*this);
    if (chapter != 1) return;
    lay_ground(platforms, lf::GROUND, GROUND_TOP, lf::GROUND_HEIGHT);
    lay_ledges(platforms, lf::LEDGES, lf::LEDGE_HEIGHT);
    vines.assign(lf::VINES.begin(), lf::VINES.end());
    ladders.assign(lf::LADDERS.begin(), lf::LADDERS.end());
    hazards.assign(lf::THORNS.begin(), lf::THORNS.end());

    for (float x = lf::GROUND_COIN_FIRST; x < lf::GROUND_COIN_END; x += lf::GROUND_COIN_STEP)
        coins.push_back({{x, lf::GROUND_COIN_Y}});
    for (const Rect& platform : platforms) {
        // Skips the ground pieces, which lie at GROUND_TOP. The ledge {430, 390, 150} gets coins
        // at x 465 and 520, since the next, 575, is past the limit of 560, all at y 356.
        if (platform.y >= GROUND_TOP) continue;
        for (float x = platform.x + lf::LEDGE_COIN_INSET; x < platform.right() - lf::LEDGE_COIN_END_INSET;
             x += lf::LEDGE_COIN_STEP)
            coins.push_back({{x, platform.y - lf::LEDGE_COIN_RISE}});
    }
    // Unused coins are switched off, not removed, so the indices that saves refer to do not move.
    // The count runs across ground and ledge coins together: 0, 3, 6 and so on stay active.
    for (size_t i = 0; i < coins.size(); ++i) coins[i].active = i % lf::ACTIVE_COIN_EVERY == 0;

    for (const lf::ChestPlace& place : lf::CHESTS) chests.push_back({place.p, false, place.hidden});

    for (float x : lf::MUSHROOMS) enemies.push_back(walker(EnemyKind::mushroom, {x, lf::MUSHROOM_Y}, MUSHROOM_HP, 0));
    for (Vec2 perch : lf::BAT_PERCHES) enemies.push_back(flier(EnemyKind::bat, perch, BAT_HP, BAT_FIRST_COOLDOWN));
    // Relies on the mushrooms being added before the bats: 10 + 6 gives index 16, the seventh bat.
    Enemy& moved = enemies[lf::MUSHROOMS.size() + lf::MOVED_BAT];
    moved.p = moved.perch = lf::NEAR_BANK_PERCH;

    bird_time = 0;
    hanging = false;
    grab_lock = 0;
    crossing_done = false;
    _update_stork(0);
}

void Forest::_update_moving_parts(float dt) {
    if (chapter == 1) _update_stork(dt);
    if (chapter == 2) chapter_two.update_platform(*this, dt);
    if (chapter == 3) chapter_three.update(dt);
}

void Forest::_update_stork(float dt) {
    bird_time += dt;
    // The cosine term runs from 0 to 1 and back, so the ring is at x 7720 at the start, 8650 after
    // 8 s and 7720 again after 16 s. It is slowest at the two banks, where the hero gets on and
    // off.
    const float phase = 2 * std::numbers::pi_v<float> * bird_time / lf::STORK_PERIOD;
    bird_ring = {lf::RING_NEAR_X + lf::RING_SWING * (1 - std::cos(phase)) / 2, lf::RING_Y + lf::RING_BOB * std::sin(phase)};
}

void Forest::_grab_ring() {
    if (chapter != 1 || hanging || grab_lock > 0 || !_action("up")) return;
    const Vec2 hands = p + RING_GRIP;
    // Measured from the hands, not the corner of the hero's box, and a distance of exactly 48 px
    // is already out of reach.
    if (std::hypot(hands.x - bird_ring.x, hands.y - bird_ring.y) >= RING_REACH) return;
    hanging = true;
    climbing = false;
    jump_buffer = 0;
    _notice(_say("Halkaya tutundun! Karşı kıyıda aşağı okla bırak.",
                 "You've grabbed the ring! Press Down at the far bank to release it."),
            3);
}

void Forest::_release_ring() {
    if (!hanging || !_action("down")) return;
    hanging = false;
    jumps_used = 0;
    // Without this lock, holding up could catch the ring again at once, as the hero is still
    // within reach of it when he lets go.
    grab_lock = RELEASE_LOCK;
    velocity = {0, RELEASE_DROP_SPEED};
    jump_buffer = 0;
}

void Forest::_move_on_ring(float) {
    // The reverse of the offset used in _grab_ring, so the hands stay exactly on the ring.
    p = bird_ring - RING_GRIP;
    velocity = {0, 0};
    grounded = false;
}

void Forest::_update_lamps() {
    // The first and last markers are not lamps. Writing i + 1 < size() instead of subtracting
    // keeps an empty list from wrapping round.
    for (size_t i = 1; i + 1 < markers.size(); ++i) {
        const float marker = markers[i];
        // Lamps only move the checkpoint forward, so walking back past an earlier one neither
        // heals nor saves again.
        if (p.x <= marker || checkpoint >= marker) continue;
        checkpoint = marker;
        hp = MAX_HP;
        lit_marker = marker;
        const bool still = std::fabs(velocity.x) < STILL_SPEED && !_action("left") && !_action("right");
        torch_timer = still ? TORCH_POSE_SECONDS : 0;
        _notice(_say("Sokak fenerini yaktın • ilerlemen kaydedildi", "Street lamp lit • Progress saved"), 3);
        _save();
    }
}

}  // namespace batu
