#include "scripted_player.h"

#include <algorithm>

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
}  // namespace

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
void ScriptedPlayer::fight_the_boss() {
    const Forest& g = game_.game();
    std::set<Key> keys{Key::space};
    if (g.grounded) {
        if (g.p.x < BOSS_STAND - 4) keys.insert(Key::right);
        if (g.p.x > BOSS_STAND + 4) keys.insert(Key::left);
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

ScriptedPlayer::Outcome ScriptedPlayer::play_to_boss_purse(int step_limit) {
    const Forest& g = game_.game();
    Outcome outcome;
    for (; outcome.steps < step_limit; ++outcome.steps) {
        if (g.mode == Mode::victory) {
            hold({});
        } else if (g.boss_defeated) {
            const Loot* purse = nullptr;
            for (const Loot& drop : g.loot)
                if (drop.source == int(g.enemies.size())) purse = &drop;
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
        } else if (g.p.x >= VINE_FOOT - 6 && g.p.x < NEAR_BANK_END) {
            hold({Key::up});  // climb the last vine and reach for the ring
        } else {
            run_and_jump_the_water();
        }
        game_.step_only();
    }
    hold({});
    outcome.purse_collected =
        std::find(g.collected_loot.begin(), g.collected_loot.end(), int(g.enemies.size())) != g.collected_loot.end();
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
