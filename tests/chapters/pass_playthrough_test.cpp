// Chapter two played from its start into the KISMET shop by a scripted player
// who only holds and presses keys, carrying the flame and rapid fire bought in
// chapter one: over every gap and thorn bush, across the chasm on the stone
// platform, through the Stone Gatekeeper, the castle key and the passage gate.
// If the pass ever stops being finishable as laid out, this fails.
#include <gtest/gtest.h>

#include "support/scripted_player.h"

namespace batu {
namespace {

using testing::HeadlessGame;
using testing::ScriptedPlayer;

TEST(PassPlaythrough, FromTheStartThroughThePassageGateIntoTheShop) {
    HeadlessGame game;
    game->_select_chapter(2);
    game->_start(false);
    game->damage = 2;
    game->rapid_fire = true;
    ScriptedPlayer player(game);

    const auto outcome = player.play_the_pass(60 * 300);
    EXPECT_LT(outcome.steps, 60 * 300) << "the pass was not crossed in five minutes of play";
    EXPECT_TRUE(outcome.rode_the_platform) << "the chasm was crossed on the stone platform";
    EXPECT_TRUE(game->boss_defeated);
    EXPECT_TRUE(outcome.took_the_key);
    EXPECT_TRUE(game->exit_gate_open);
    EXPECT_EQ(game->mode, Mode::shop);
    EXPECT_TRUE(game->chapter_finished);
    EXPECT_EQ(game->message, "Taş geçidin yolu açıldı!");
}

}  // namespace
}  // namespace batu
