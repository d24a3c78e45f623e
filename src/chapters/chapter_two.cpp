/*
 * Prepares the chapter's sprite bounds, fills a Forest with the level, and then advances its
 * moving platform, cardons and ghosts by dt. Building resets the world lists and records where the
 * moving platform sits among the platforms, and the platform update relies on that index. Enemy
 * updates keep their state in the Enemy record itself: a phase, a timer counting from the last
 * phase change, a cooldown and a direction. Each creature's update reads the hero's position from
 * the Forest, moves the creature and picks its next phase.
 */
#include "chapters/chapter_two.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chapters/misty_stone_pass.h"
#include "core/forest.h"

namespace batu {

namespace msp = misty_stone_pass;

namespace {
constexpr const char* SHEET_PATHS[ChapterTwo::SHEET_COUNT] = {
    "assets/chapter2/ghost-v1.png",
    "assets/chapter2/cardon-v1.png",
    "assets/chapter2/gatekeeper-v1.png",
    "assets/chapter2/stone-v1.png",
};
constexpr int TRIM_STEP = 2;
constexpr float CREATURE_ALPHA = 0.4f;
constexpr float CREATURE_WIDENING = 2;
constexpr float STONE_ALPHA = 0.5f;
// The stone's ragged top is cut where a row first runs solid across.
constexpr int STONE_ROW_STEP = 8;
constexpr float STONE_SOLID_ALPHA = 0.8f;
constexpr float STONE_SOLID_SHARE = 0.8f;

constexpr int CARDON_HP = 3;
constexpr int GHOST_HP = 3;
constexpr float FIRST_COOLDOWN = 1.0f;

// Cardons.
constexpr Vec2 CARDON_FOOT{26, 29};
// Ground probes use this fixed height instead of the hero's real feet, so a hero in mid-jump still
// counts as being over the ground below.
constexpr float HERO_FOOT_Y = 472;
constexpr float CARDON_SPOT_X = 280;
constexpr float CARDON_SPOT_Y = 80;
constexpr float CARDON_WARNING_SECONDS = 0.55f;
constexpr float CARDON_REST_SECONDS = 0.8f;
constexpr float CARDON_TURN_SECONDS = 0.35f;
constexpr float CARDON_CHARGE_SECONDS = 1.0f;
constexpr float CARDON_AFTER_REST_COOLDOWN = 2.5f;
// Set when a turn begins, so it runs down during the turn: after the 0.35 s turn about 0.65 s is
// left before the cardon can spot the hero.
constexpr float CARDON_TURN_COOLDOWN = 1.0f;
constexpr float CARDON_ROAM = 95;
constexpr float CARDON_CHARGE_SPEED = 220;
constexpr float CARDON_WALK_SPEED = 54;
constexpr float CARDON_WIDTH = 52;
constexpr float THORN_PROBE_Y = 450;
constexpr float THORN_MARGIN = 6;

// Ghosts.
constexpr float GHOST_SWAY_X = 65;
constexpr float GHOST_SWAY_Y = 12;
constexpr float GHOST_SPOT_DISTANCE = 310;
constexpr float GHOST_WARNING_SECONDS = 0.65f;
constexpr float GHOST_CHASE_SECONDS = 2.4f;
constexpr Vec2 GHOST_AIM{-5, 5};
constexpr float GHOST_CHASE_SPEED = 88;
constexpr float GHOST_RETURN_SPEED = 95;
constexpr float GHOST_HOME_REACH = 3;
constexpr float GHOST_HOME_COOLDOWN = 2.0f;

// Riding the stone platform.
constexpr float RIDE_TOLERANCE = 3;

// Ground pieces are told apart from ledges by their top edge matching GROUND_TOP exactly, so a
// ground rectangle with even a slightly different y would be ignored.
bool on_ground_segment(const Forest& g, Vec2 point) {
    for (const Rect& platform : g.platforms)
        if (platform.y == msp::GROUND_TOP && platform.contains(point)) return true;
    return false;
}

// Moves `from` toward `to` by at most `distance`.
Vec2 step_toward(Vec2 from, Vec2 to, float distance) {
    const Vec2 gap = to - from;
    const float length = std::hypot(gap.x, gap.y);
    // Landing on the target when it is within reach prevents overshoot, and the zero test keeps
    // the division below defined. With a gap of (30, 40) and a distance of 5, the step is (3, 4).
    if (length <= distance || length == 0) return to;
    return from + gap * (distance / length);
}

// Finds the box of visible stone, then lowers its top to the first row that is mostly solid,
// keeping the bottom where it was. An image with no visible pixels yields the whole image, and one
// with no solid row keeps the untrimmed box, so callers get a usable source either way.
Rect stone_bounds(const platform::Image& image) {
    const Rect whole{0, 0, float(image.width()), float(image.height())};
    Rect box = image.alpha_bounds(whole, TRIM_STEP, STONE_ALPHA);
    if (box.empty()) return whole;
    const int columns = int(box.w) / STONE_ROW_STEP;
    for (int y = int(box.y); y < int(box.bottom()); ++y) {
        int solid = 0;
        for (int x = int(box.x); x < int(box.right()); x += STONE_ROW_STEP)
            if (image.alpha(x, y) > STONE_SOLID_ALPHA) ++solid;
        // Every eighth pixel is sampled, so a box 800 wide has 100 samples and a row needs more
        // than 80 solid ones to pass.
        if (float(solid) > STONE_SOLID_SHARE * float(columns)) {
            return {box.x, float(y), box.w, box.bottom() - float(y)};
        }
    }
    return box;
}
}  // namespace

void ChapterTwo::initialize(const platform::Files& files) {
    for (int sheet = 0; sheet < SHEET_COUNT; ++sheet) {
        textures_[size_t(sheet)] = platform::Image::load_packaged(files.resource_path(SHEET_PATHS[sheet]));
        const auto& image = textures_[size_t(sheet)];
        // A sheet that did not load keeps its default bounds and a null texture, which is what
        // ready() reports.
        if (!image) continue;
        if (sheet == STONE) {
            // Stone is a single strip, so all frame slots share one box and any frame number gives
            // the same answer.
            bounds_[size_t(sheet)].fill(stone_bounds(*image));
            continue;
        }
        const auto cells = two_row_cells(*image, 0.5f);
        for (size_t frame = 0; frame < FRAMES; ++frame)
            bounds_[size_t(sheet)][frame] = trim_widened(*image, cells[frame], TRIM_STEP, CREATURE_ALPHA, CREATURE_WIDENING);
    }
}

void ChapterTwo::build(Forest& g) {
    g.platforms.clear();
    g.vines.clear();
    g.ladders.clear();
    g.hazards.clear();
    lay_ground(g.platforms, msp::GROUND, msp::GROUND_TOP, msp::GROUND_HEIGHT);
    lay_ledges(g.platforms, msp::LEDGES, msp::LEDGE_HEIGHT);
    // Taken before the push, so it is the index the moving platform is about to get. Platforms
    // appended later leave it valid; inserting or removing one ahead of it would make
    // update_platform move the wrong rectangle.
    moving_index = int(g.platforms.size());
    travel_time = 0;
    g.platforms.push_back(msp::MOVING_PLATFORM);
    g.ladders.assign(msp::LADDERS.begin(), msp::LADDERS.end());
    g.hazards.assign(msp::THORNS.begin(), msp::THORNS.end());

    g.coins.clear();
    g.loot.clear();
    g.collected_loot.clear();
    for (Vec2 at : msp::COINS) g.coins.push_back({at});
    g.chests.clear();
    for (Vec2 at : msp::HIDDEN_CHESTS) g.chests.push_back({at, false, true});
    lay_out_enemies(g);

    g.projectiles.clear();
    g.hostile.clear();
    g.particles.clear();
    g.hanging = false;
    g.crossing_done = false;
    g.grab_lock = 0;
}

void ChapterTwo::lay_out_enemies(Forest& g) const {
    g.enemies.clear();
    for (float x : msp::MUSHROOMS) g.enemies.push_back(walker(EnemyKind::mushroom, {x, msp::MUSHROOM_Y}, MUSHROOM_HP, 0));
    for (float x : msp::CARDONS) g.enemies.push_back(walker(EnemyKind::cardon, {x, msp::CARDON_Y}, CARDON_HP, FIRST_COOLDOWN));
    for (Vec2 perch : msp::BAT_PERCHES) g.enemies.push_back(flier(EnemyKind::bat, perch, BAT_HP, BAT_FIRST_COOLDOWN));
    for (Vec2 spawn : msp::GHOSTS) g.enemies.push_back(ghost(spawn, GHOST_HP, FIRST_COOLDOWN));
}

void ChapterTwo::update_platform(Forest& g, float dt) {
    // Before the first build the index is -1, and there is nothing to move.
    if (moving_index < 0 || moving_index >= int(g.platforms.size())) return;
    Rect& platform = g.platforms[size_t(moving_index)];
    const Rect old = platform;
    travel_time += dt;
    const float phase = travel_time * 2 * std::numbers::pi_v<float> / msp::MOVING_PERIOD;
    // The offset swings from 0 to twice MOVING_HALF_TRAVEL and back in one period, easing at both
    // ends: cos is 1 at the start, giving 0, and -1 at half period, giving the full distance. The
    // platform therefore never goes left of its starting x.
    const Rect moved{msp::MOVING_PLATFORM.x + (1 - std::cos(phase)) * msp::MOVING_HALF_TRAVEL, msp::MOVING_PLATFORM.y,
                     msp::MOVING_PLATFORM.w, msp::MOVING_PLATFORM.h};
    // Riders are matched against the old rectangle and shifted by the move, so this comes before
    // the platform is overwritten.
    g._carry_riders(old, moved, RIDE_TOLERANCE);
    platform = moved;
}

void ChapterTwo::update_enemy(Forest& g, Enemy& enemy, float dt) const {
    // Both clocks advance before the phase logic, which zeroes the timer at each change of phase.
    enemy.timer += dt;
    enemy.cooldown = std::max(0.0f, enemy.cooldown - dt);
    if (enemy.kind == EnemyKind::ghost)
        update_ghost(g, enemy, dt);
    else
        update_cardon(g, enemy, dt);
}

// Patrol and charge fall through to the shared movement code at the bottom, while warning, rest
// and turn return early and so hold the cardon still.
void ChapterTwo::update_cardon(Forest& g, Enemy& cardon, float dt) const {
    const Vec2 hero_foot{g.p.x + g.SIZE.x / 2, HERO_FOOT_Y};
    bool same_bank = false;
    // One ground piece must hold both the cardon's foot and the point under the hero, so a gap
    // between them stops a charge from starting.
    for (const Rect& platform : g.platforms)
        if (platform.y == msp::GROUND_TOP && platform.contains(cardon.p + CARDON_FOOT) && platform.contains(hero_foot))
            same_bank = true;

    switch (cardon.phase) {
        case EnemyPhase::patrol:
            if (cardon.cooldown <= 0 && same_bank && std::fabs(cardon.p.x - g.p.x) < CARDON_SPOT_X &&
                std::fabs(cardon.p.y - g.p.y) < CARDON_SPOT_Y) {
                cardon.phase = EnemyPhase::warning;
                cardon.timer = 0;
                // The direction is fixed here and not updated during the warning or charge, so a
                // hero who jumps over is not followed.
                cardon.dir = g.p.x > cardon.p.x ? 1 : -1;
                if (g.chapter == 2) g._enemy_alert(cardon);
                return;
            }
            break;
        case EnemyPhase::warning:
            if (cardon.timer >= CARDON_WARNING_SECONDS) {
                cardon.phase = EnemyPhase::charge;
                cardon.timer = 0;
            }
            return;
        case EnemyPhase::rest:
            if (cardon.timer >= CARDON_REST_SECONDS) {
                cardon.phase = EnemyPhase::patrol;
                cardon.timer = 0;
                cardon.cooldown = CARDON_AFTER_REST_COOLDOWN;
            }
            return;
        case EnemyPhase::turn:
            if (cardon.timer >= CARDON_TURN_SECONDS) {
                cardon.phase = EnemyPhase::patrol;
                cardon.timer = 0;
            }
            return;
        default: break;
    }

    if (cardon.phase == EnemyPhase::patrol) {
        // A charge may carry the cardon beyond its roaming range; these tests then point it back
        // toward home instead of clamping its position.
        if (cardon.p.x < cardon.home - CARDON_ROAM) cardon.dir = 1;
        if (cardon.p.x > cardon.home + CARDON_ROAM) cardon.dir = -1;
    }
    const bool charging = cardon.phase == EnemyPhase::charge;
    const float next_x = cardon.p.x + float(cardon.dir) * (charging ? CARDON_CHARGE_SPEED : CARDON_WALK_SPEED) * dt;
    // The leading edge is tested, not the centre: the right side when heading right, the left side
    // otherwise. From x 100 heading right, a walking step of 0.016 s gives next_x 100.86 and a
    // probe at 152.86.
    const Vec2 probe{cardon.dir > 0 ? next_x + CARDON_WIDTH : next_x, HERO_FOOT_Y};
    bool safe = on_ground_segment(g, probe);
    for (const Rect& thorns : g.hazards)
        if (thorns.grown(THORN_MARGIN).contains({probe.x, THORN_PROBE_Y})) safe = false;

    if (safe) {
        cardon.p.x = next_x;
    } else {
        // The blocked step is dropped and the cardon faces away from the edge or thorns. A patrol
        // pauses to turn, while a charge goes to rest below and later walks off in this new
        // direction.
        cardon.dir = -cardon.dir;
        if (cardon.phase == EnemyPhase::patrol) {
            cardon.phase = EnemyPhase::turn;
            cardon.timer = 0;
            cardon.cooldown = CARDON_TURN_COOLDOWN;
        }
    }
    if (charging && (!safe || cardon.timer >= CARDON_CHARGE_SECONDS)) {
        cardon.phase = EnemyPhase::rest;
        cardon.timer = 0;
    }
}

void ChapterTwo::update_ghost(Forest& g, Enemy& ghost, float dt) const {
    switch (ghost.phase) {
        case EnemyPhase::patrol:
            // Position comes straight from the timer, so a timer of 0 puts the ghost exactly on
            // its perch. Resetting it on the return home therefore causes a jump of only a few
            // units.
            ghost.p = ghost.perch + Vec2{std::sin(ghost.timer * 1.4f) * GHOST_SWAY_X, std::sin(ghost.timer * 2.2f) * GHOST_SWAY_Y};
            if (ghost.cooldown <= 0 && std::hypot(ghost.p.x - g.p.x, ghost.p.y - g.p.y) < GHOST_SPOT_DISTANCE) {
                ghost.phase = EnemyPhase::warning;
                ghost.timer = 0;
                g._enemy_alert(ghost);
            }
            break;
        case EnemyPhase::warning:
            if (ghost.timer >= GHOST_WARNING_SECONDS) {
                ghost.phase = EnemyPhase::chase;
                ghost.timer = 0;
            }
            break;
        case EnemyPhase::chase:
            // A chase covers at most about 211 units (88 for 2.4 s), less than the spotting
            // distance of 310, so a hero near the limit can escape. No platform is tested on the
            // way.
            ghost.p = step_toward(ghost.p, g.p + GHOST_AIM, GHOST_CHASE_SPEED * dt);
            if (ghost.timer >= GHOST_CHASE_SECONDS) {
                ghost.phase = EnemyPhase::homeward;
                ghost.timer = 0;
            }
            break;
        case EnemyPhase::homeward:
            ghost.p = step_toward(ghost.p, ghost.perch, GHOST_RETURN_SPEED * dt);
            if (std::hypot(ghost.p.x - ghost.perch.x, ghost.p.y - ghost.perch.y) <= GHOST_HOME_REACH) {
                ghost.phase = EnemyPhase::patrol;
                ghost.timer = 0;
                ghost.cooldown = GHOST_HOME_COOLDOWN;
            }
            break;
        default: break;
    }
    // Runs after every phase, so the ghost faces the hero even while drifting home.
    ghost.dir = g.p.x > ghost.p.x ? 1 : -1;
}

}  // namespace batu
