// Chapter one played from start to the boss's purse by a scripted player who
// only holds and presses keys, as a person would: over the water, past the
// enemies, up the last vine onto the stork's ring, across the lava and
// through the boss fight. If the chapter ever stops being finishable as laid
// out, this fails.
#include <gtest/gtest.h>

#include <set>

#include "core/lantern_forest.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(HeadlessGame& game) : game_(game) {}

    // Holds exactly the keys given, pressing and releasing the difference.
    void hold(std::set<Key> keys) {
        for (Key key : held_)
            if (!keys.count(key)) game_.release(key);
        for (Key key : keys)
            if (!held_.count(key)) game_.press(key);
        held_ = std::move(keys);
    }
    void tap(Key key) {
        if (held_.count(key)) {
            game_.release(key);
            held_.erase(key);
        }
        game_.press(key);
        game_.release(key);
    }

private:
    HeadlessGame& game_;
    std::set<Key> held_;
};

// Where to take off for each water gap: close to the edge, but clear of any
// ledge overhead that would knock the jump down.
constexpr float TAKEOFFS[] = {1280, 2702, 4340, 5922, 7370};
constexpr float VINE_FOOT = 7688;
constexpr float NEAR_BANK_END = 7800;
constexpr float RELEASE_OVER = 8640;
constexpr float BOSS_STAND = 8620;
constexpr float BOSS_FAR = 8820;
constexpr float ON_THE_LEDGE = 290;  // the arena ledge's top is 320

TEST(Playthrough, ChapterOneFromTheStartToTheBossPurse) {
    HeadlessGame game;
    ScriptedPlayer player(game);
    game->_begin_story();  // what the title screen's start does for a player who is not signed in
    game.tap_key(Key::enter);  // skip the story
    ASSERT_EQ(game->mode, Mode::playing);

    const Forest& g = game.game();
    bool crossed_on_ring = false;
    int steps = 0;
    const int limit = 60 * 300;
    for (; steps < limit; ++steps) {
        if (g.mode == Mode::victory) {
            player.hold({});
        } else if (g.boss_defeated) {
            const Loot* purse = nullptr;
            for (const Loot& drop : g.loot)
                if (drop.source == int(g.enemies.size())) purse = &drop;
            if (!purse) break;  // the purse is collected
            player.hold({purse->p.x > g.p.x + 14 ? Key::right : Key::left});
        } else if (g.crossing_done && g.p.y < ON_THE_LEDGE) {
            // The ring lets go over the arena's ledge: step off its right end
            // while the boss walks away, then come back under it to fight.
            const bool boss_away = g.boss_dir > 0 && g.boss_x > BOSS_FAR;
            player.hold(boss_away || !g.grounded ? std::set<Key>{Key::right} : std::set<Key>{});
        } else if (g.crossing_done) {
            // Stand off the boss and keep firing; hop over every shot just before it lands.
            std::set<Key> keys{Key::space};
            if (g.grounded) {
                if (g.p.x < BOSS_STAND - 4) keys.insert(Key::right);
                if (g.p.x > BOSS_STAND + 4) keys.insert(Key::left);
                if (g.face < 0 && !keys.count(Key::left)) keys.insert(Key::right);
            }
            player.hold(keys);
            for (const HostileShot& shot : g.hostile) {
                const float ahead = shot.p.x - (g.p.x + 14);
                if (ahead > 25 && ahead < 55 && shot.v.x < 0 && g.grounded) {
                    player.tap(Key::up);
                    break;
                }
            }
        } else if (g.hanging) {
            crossed_on_ring = true;
            player.hold(g.bird_ring.x >= RELEASE_OVER ? std::set<Key>{Key::down} : std::set<Key>{});
        } else if (g.p.x >= VINE_FOOT - 6 && g.p.x < NEAR_BANK_END) {
            player.hold({Key::up});  // climb the last vine and reach for the ring
        } else {
            player.hold({Key::right, Key::space});
            for (float takeoff : TAKEOFFS) {
                if (g.grounded && g.p.x >= takeoff && g.p.x < takeoff + 12) {
                    player.tap(Key::up);
                    break;
                }
            }
        }
        game.step_only();
    }
    player.hold({});
    EXPECT_LT(steps, limit) << "the chapter was not finished in five minutes of play";
    EXPECT_TRUE(crossed_on_ring) << "the lava was crossed on the stork's ring";
    EXPECT_TRUE(g.crossing_done);
    EXPECT_TRUE(g.boss_defeated);
    EXPECT_NE(std::find(g.collected_loot.begin(), g.collected_loot.end(), int(g.enemies.size())), g.collected_loot.end())
        << "the boss's purse was collected";
    EXPECT_GE(g.total_gold, 120);
    EXPECT_GT(g.enemy_kills, 1);
}

}  // namespace
}  // namespace batu
