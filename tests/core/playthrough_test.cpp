// Chapter one played from the title to the completion screen by a scripted
// player who only holds and presses keys, as a person would: the great secret
// at the start, every chest up its vine or ladder, every mushroom and its
// drop, over the water, up the last vine onto the stork's ring, across the
// lava, through the boss fight, and into the KISMET shop to spend it all. If
// the chapter ever stops being finishable as laid out, or stops paying enough
// for the two potions it is priced for, this fails.
#include <gtest/gtest.h>

#include "support/scripted_player.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;
using testing::ScriptedPlayer;

constexpr int CLOAK_AND_BOOTS = 470 + 510;  // the two cheapest potions

TEST(Playthrough, ChapterOneFromTheTitleToTheCompletionScreen) {
    HeadlessGame game;
    ScriptedPlayer player(game);
    game.tap_key(Key::enter);  // start from the title
    ASSERT_TRUE(game.play_as_guest());
    game.tap_key(Key::enter);  // skip the story
    ASSERT_EQ(game->mode, Mode::playing);

    const auto outcome = player.play_to_boss_purse(60 * 300, ScriptedPlayer::Route::everything);
    EXPECT_LT(outcome.steps, 60 * 300) << "the chapter was not finished in five minutes of play";
    EXPECT_TRUE(outcome.crossed_on_ring) << "the lava was crossed on the stork's ring";
    EXPECT_TRUE(game->crossing_done);
    EXPECT_TRUE(game->boss_defeated);
    ASSERT_TRUE(outcome.purse_collected) << "the boss's purse was collected";
    EXPECT_TRUE(game->hidden_cache.collected) << "the great secret at the start was found";
    for (const Chest& chest : game->chests) EXPECT_TRUE(chest.open) << "chest at " << chest.p.x;
    EXPECT_EQ(game->secrets, 5) << "four hidden chests and the great secret";
    ASSERT_GE(game->gold, CLOAK_AND_BOOTS) << "a thorough player can afford two potions";

    ASSERT_TRUE(player.walk_into_shop(60 * 20));
    EXPECT_TRUE(game->chapter_finished);
    const int gold = game->gold;
    const int total = game->total_gold;
    game.tap_key(Key::digit2);
    game.tap_key(Key::digit3);
    EXPECT_TRUE(game->shield);
    EXPECT_TRUE(game->boots);
    EXPECT_EQ(game->gold, gold - CLOAK_AND_BOOTS);
    EXPECT_EQ(game->total_gold, total);

    game.tap_key(Key::r);  // try the new powers
    ASSERT_EQ(game->mode, Mode::playing);
    EXPECT_FLOAT_EQ(game->p.x, game->checkpoint);
    game.press(Key::left);
    game.step_seconds(0.5f);
    EXPECT_FLOAT_EQ(game->velocity.x, -285) << "the boots run faster";
    game.release(Key::left);
    const float elapsed = game->elapsed;

    ASSERT_TRUE(player.walk_into_shop(60 * 20)) << "walking back to the door enters the shop again";
    EXPECT_FLOAT_EQ(game->elapsed, elapsed) << "the chapter stays finished, the clock stopped";
    game.tap_key(Key::enter);
    EXPECT_EQ(game->mode, Mode::complete);
    EXPECT_TRUE(game->shield && game->boots) << "the powers go on to the next chapter";
}

}  // namespace
}  // namespace batu
