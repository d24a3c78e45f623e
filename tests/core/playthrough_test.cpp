// Chapter one played from start to the boss's purse by a scripted player who
// only holds and presses keys, as a person would: over the water, past the
// enemies, up the last vine onto the stork's ring, across the lava and
// through the boss fight. If the chapter ever stops being finishable as laid
// out, this fails.
#include <gtest/gtest.h>

#include "support/scripted_player.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;
using testing::ScriptedPlayer;

TEST(Playthrough, ChapterOneFromTheStartToTheBossPurse) {
    HeadlessGame game;
    ScriptedPlayer player(game);
    game.tap_key(Key::enter);  // start from the title
    game.tap_key(Key::enter);  // skip the story
    ASSERT_EQ(game->mode, Mode::playing);

    const auto outcome = player.play_to_boss_purse(60 * 300);
    EXPECT_LT(outcome.steps, 60 * 300) << "the chapter was not finished in five minutes of play";
    EXPECT_TRUE(outcome.crossed_on_ring) << "the lava was crossed on the stork's ring";
    EXPECT_TRUE(game->crossing_done);
    EXPECT_TRUE(game->boss_defeated);
    EXPECT_TRUE(outcome.purse_collected) << "the boss's purse was collected";
    EXPECT_GE(game->total_gold, 120);
    EXPECT_GT(game->enemy_kills, 1);
}

}  // namespace
}  // namespace batu
