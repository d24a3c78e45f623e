#include "scripted_player.h"

#include <algorithm>
#include <cmath>

#include "core/lantern_forest.h"

namespace batu::testing {

using platform::Key;

namespace {
// Where to take off for each water gap: close to the edge, but clear of any
// ledge overhead that would knock the jump down.
constexpr float TAKEOFFS[] = {1280, 2702, 4340, 5922, 7370};
constexpr float VINE_FOOT = 7688;
constexpr float NEAR_BANK_END = 7800;
constexpr float RELEASE_OVER = 8640;
constexpr float BOSS_STAND = 8620;
constexpr float BOSS_FAR = 8820;
constexpr float ON_THE_LEDGE = 290;  // the arena ledge's top is 320
constexpr float GROUND_TOP = 470;
constexpr float HERO_HALF_WIDTH = 14;

// Every chest sits on a ledge with a vine or ladder up to it; after opening
// it the player walks off the side whose ledges step down safely to dry ground.
struct ChestClimb {
    float climb_centre;
    size_t chest;
    platform::Key leave;
};
constexpr ChestClimb CHEST_CLIMBS[] = {
    {1005, 0, Key::left}, {2028, 1, Key::left}, {3575, 2, Key::right}, {5275, 3, Key::right}, {6898, 4, Key::left},
};
constexpr float AT_THE_FOOT = 8;

// The great secret is shot at from the right of its hidden platform while in
// the air, then from the platform itself, facing left both times.
constexpr float CACHE_SHOOTING_LEFT = 290;
constexpr float CACHE_SHOOTING_RIGHT = 310;
constexpr float CACHE_HIGH_ENOUGH = 400;
constexpr float CACHE_RUN_UP = 320;
constexpr float CACHE_REWARD_STAND = 120;
constexpr float CACHE_REWARD_WAIT = 1.05f;

// Mushrooms left alive on the hero's stretch of ground are hunted down.
constexpr float MUSHROOM_REACH = 500;
constexpr float MUSHROOM_STAND_OFF = 150;
constexpr float MUSHROOM_HALF_WIDTH = 17;

// Drops lying on the hero's own stretch of ground, this near, are fetched.
constexpr float LOOT_REACH = 260;
constexpr float ON_THE_GROUND = 440;

bool on_the_ground(const Forest& g) { return g.grounded && !g.climbing && g.p.y + g.SIZE.y >= GROUND_TOP - 1; }

bool same_ground_span(float a, float b) {
    for (const auto& span : lantern_forest::GROUND) {
        const bool has_a = a >= span.x && a <= span.x + span.width;
        const bool has_b = b >= span.x && b <= span.x + span.width;
        if (has_a || has_b) return has_a && has_b;
    }
    return false;
}
}  // namespace

const Loot* boss_purse(const Forest& g) {
    for (const Loot& drop : g.loot)
        if (drop.source == int(g.enemies.size())) return &drop;
    return nullptr;
}

bool purse_collected(const Forest& g) {
    return std::find(g.collected_loot.begin(), g.collected_loot.end(), int(g.enemies.size())) != g.collected_loot.end();
}

void ScriptedPlayer::hold(std::set<Key> keys) {
    for (Key key : held_)
        if (!keys.count(key)) game_.release(key);
    for (Key key : keys)
        if (!held_.count(key)) game_.press(key);
    held_ = std::move(keys);
}

void ScriptedPlayer::tap(Key key) {
    if (held_.count(key)) {
        game_.release(key);
        held_.erase(key);
    }
    game_.press(key);
    game_.release(key);
}

void ScriptedPlayer::run_and_jump_the_water() {
    const Forest& g = game_.game();
    hold({Key::right, Key::space});
    for (float takeoff : TAKEOFFS) {
        if (g.grounded && g.p.x >= takeoff && g.p.x < takeoff + 12) {
            tap(Key::up);
            return;
        }
    }
}

// Stand off the boss and keep firing; hop over every shot just before it lands.
void ScriptedPlayer::dodge_and_fire(float stand) {
    const Forest& g = game_.game();
    std::set<Key> keys{Key::space};
    if (g.grounded) {
        if (g.p.x < stand - 4) keys.insert(Key::right);
        if (g.p.x > stand + 4) keys.insert(Key::left);
        if (g.face < 0 && !keys.count(Key::left)) keys.insert(Key::right);
    }
    hold(keys);
    for (const HostileShot& shot : g.hostile) {
        const float ahead = shot.p.x - (g.p.x + 14);
        if (ahead > 25 && ahead < 55 && shot.v.x < 0 && g.grounded) {
            tap(Key::up);
            return;
        }
    }
}

void ScriptedPlayer::fight_the_boss() { dodge_and_fire(BOSS_STAND); }

bool ScriptedPlayer::take_the_hidden_cache() {
    const Forest& g = game_.game();
    const HiddenCache& cache = g.hidden_cache;
    if (cache.collected) return false;
    if (!cache.revealed) {
        // Arrive at the spot walking left, so the hero faces the hidden platform.
        const bool in_place = g.p.x >= CACHE_SHOOTING_LEFT && g.p.x <= CACHE_SHOOTING_RIGHT && g.face < 0;
        if (!in_place && g.grounded) {
            hold({g.p.x > CACHE_SHOOTING_RIGHT ? Key::left : Key::right});
            return true;
        }
        if (g.grounded) {
            hold({});
            tap(Key::up);
        } else {
            hold(g.p.y < CACHE_HIGH_ENOUGH ? std::set<Key>{Key::space} : std::set<Key>{});
        }
        return true;
    }
    if (!cache.stood_on_platform) {
        // It is solid from below too: take a run-up from far enough right
        // that the feet clear its top before the hero is over it.
        if (!g.grounded) {
            hold({Key::left});
        } else if (g.p.x < CACHE_RUN_UP) {
            hold({Key::right});
        } else {
            hold({Key::left});
            tap(Key::up);
        }
        return true;
    }
    if (!cache.reward_revealed) {
        hold(g.p.x > CACHE_REWARD_STAND ? std::set<Key>{Key::left} : std::set<Key>{Key::space});
        return true;
    }
    // The reward can only be taken once it has shown for a second.
    hold(cache.reward_visible_time > CACHE_REWARD_WAIT ? std::set<Key>{Key::right} : std::set<Key>{});
    return true;
}

bool ScriptedPlayer::climb_for_a_chest() {
    const Forest& g = game_.game();
    if (next_chest_climb_ >= std::size(CHEST_CLIMBS)) return false;
    const ChestClimb& climb = CHEST_CLIMBS[next_chest_climb_];
    const Chest& chest = g.chests[climb.chest];
    const float centre = g.p.x + HERO_HALF_WIDTH;
    if (on_the_ground(g)) {
        if (chest.open) {
            ++next_chest_climb_;
            return false;
        }
        // A knock-back or a fall from the ledge also ends up here: start over.
        up_a_climb_ = false;
        if (centre < climb.climb_centre - AT_THE_FOOT) return false;
        hold({centre > climb.climb_centre + AT_THE_FOOT ? Key::left : Key::up});
        return true;
    }
    if (g.climbing) up_a_climb_ = true;
    if (!up_a_climb_) return false;
    if (g.climbing) {
        hold({Key::up, Key::space});
    } else if (chest.open) {
        hold({climb.leave, Key::space});
    } else if (g.grounded) {
        hold({centre < chest.p.x + 18 ? Key::right : Key::left, Key::space});
    } else {
        hold({});
    }
    return true;
}

bool ScriptedPlayer::clear_nearby_mushrooms() {
    const Forest& g = game_.game();
    if (!on_the_ground(g)) return false;
    const float centre = g.p.x + HERO_HALF_WIDTH;
    for (const Enemy& enemy : g.enemies) {
        const float at = enemy.p.x + MUSHROOM_HALF_WIDTH;
        if (enemy.dead || enemy.kind != EnemyKind::mushroom || std::fabs(at - centre) > MUSHROOM_REACH ||
            !same_ground_span(at, centre))
            continue;
        // Walk at it firing until it is in easy range, then stand and fire.
        const Key towards = at > centre ? Key::right : Key::left;
        const bool facing = (at > centre) == (g.face > 0);
        if (std::fabs(at - centre) > MUSHROOM_STAND_OFF || !facing)
            hold({towards, Key::space});
        else
            hold({Key::space});
        return true;
    }
    return false;
}

bool ScriptedPlayer::pick_up_nearby_loot() {
    const Forest& g = game_.game();
    if (!on_the_ground(g)) return false;
    const float centre = g.p.x + HERO_HALF_WIDTH;
    for (const Loot& drop : g.loot) {
        const bool reachable = !drop.rest || drop.p.y > ON_THE_GROUND;
        if (!reachable || std::fabs(drop.p.x - centre) > LOOT_REACH || !same_ground_span(drop.p.x, centre)) continue;
        hold({drop.p.x > centre ? Key::right : Key::left, Key::space});
        return true;
    }
    return false;
}

bool ScriptedPlayer::run_an_errand() {
    return take_the_hidden_cache() || clear_nearby_mushrooms() || pick_up_nearby_loot() || climb_for_a_chest();
}

ScriptedPlayer::Outcome ScriptedPlayer::play_to_boss_purse(int step_limit, Route route) {
    const Forest& g = game_.game();
    Outcome outcome;
    for (; outcome.steps < step_limit; ++outcome.steps) {
        if (g.mode == Mode::victory) {
            hold({});
        } else if (g.boss_defeated) {
            const Loot* purse = boss_purse(g);
            if (!purse) break;
            hold({purse->p.x > g.p.x + 14 ? Key::right : Key::left});
        } else if (g.crossing_done && g.p.y < ON_THE_LEDGE) {
            // The ring lets go over the arena's ledge: step off its right end
            // while the boss walks away, then come back under it to fight.
            const bool boss_away = g.boss_dir > 0 && g.boss_x > BOSS_FAR;
            hold(boss_away || !g.grounded ? std::set<Key>{Key::right} : std::set<Key>{});
        } else if (g.crossing_done) {
            fight_the_boss();
        } else if (g.hanging) {
            outcome.crossed_on_ring = true;
            hold(g.bird_ring.x >= RELEASE_OVER ? std::set<Key>{Key::down} : std::set<Key>{});
        } else if (route == Route::straight || !run_an_errand()) {
            if (g.p.x >= VINE_FOOT - 6 && g.p.x < NEAR_BANK_END)
                hold({Key::up});  // climb the last vine and reach for the ring
            else
                run_and_jump_the_water();
        }
        game_.step_only();
    }
    hold({});
    outcome.purse_collected = purse_collected(g);
    return outcome;
}

bool ScriptedPlayer::walk_into_shop(int step_limit) {
    const Forest& g = game_.game();
    for (int i = 0; i < step_limit && g.mode != Mode::shop; ++i) {
        hold({g.p.x + 14 < g.SHOP_DOOR_X ? Key::right : Key::left});
        game_.step_only();
    }
    hold({});
    return g.mode == Mode::shop;
}

}  // namespace batu::testing
