// Chapter three played from its start into the KISMET shop by a scripted
// player who only holds and presses keys, carrying the flame, rapid fire and
// long range bought before: over the gaps and thorns, hopping the saws,
// waiting out the fire jets, across the closing bridges, and through the Ash
// Warden's volleys and rolling stars. If the mill ever stops being finishable
// as laid out, this fails.
#include <gtest/gtest.h>

#include "support/scripted_player.h"

namespace batu {
namespace {

using testing::HeadlessGame;
using testing::ScriptedPlayer;

TEST(MillPlaythrough, FromTheStartThroughTheAshWardenIntoTheShop) {
    HeadlessGame game;
    game->_select_chapter(3);
    game->_start(false);
    game->damage = 2;
    game->rapid_fire = true;
    game->long_range = true;
    ScriptedPlayer player(game);

    const auto outcome = player.play_the_mill(60 * 300);
    EXPECT_LT(outcome.steps, 60 * 300) << "the mill was not crossed in five minutes of play";
    EXPECT_TRUE(outcome.crossed_the_bridges);
    EXPECT_TRUE(game->boss_defeated);
    EXPECT_TRUE(outcome.purse_collected);
    EXPECT_EQ(game->mode, Mode::shop);
    EXPECT_TRUE(game->chapter_finished);
}

}  // namespace
}  // namespace batu
