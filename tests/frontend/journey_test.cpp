// The first three chapters played as one journey by scripted players, with
// keys and clicks only: the Lantern Forest found in full and two potions
// bought, CONTINUE into the Misty Stone Pass with those powers, two more
// bought there, CONTINUE into the Ashen Mill, and its completion screen.
// The powers, the prices and the hand-over between chapters all have to work
// together for this to pass.
#include <gtest/gtest.h>

#include "support/scripted_player.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;
using testing::ScriptedPlayer;

void finish_and_continue(HeadlessGame& game) {
    game.tap_key(Key::enter);  // finish the chapter at the shop
    ASSERT_EQ(game->mode, Mode::complete);
    game.draw();
    ASSERT_TRUE(game.tap_button("next_chapter"));
    ASSERT_EQ(game->mode, Mode::intro);
    game.tap_key(Key::enter);  // skip the title card
    ASSERT_EQ(game->mode, Mode::playing);
}

TEST(Journey, TheFirstThreeChaptersOneAfterAnother) {
    HeadlessGame game;
    game.tap_key(Key::enter);
    ASSERT_TRUE(game.play_as_guest());
    game.tap_key(Key::enter);
    ASSERT_EQ(game->mode, Mode::playing);

    ScriptedPlayer forest(game);
    ASSERT_TRUE(forest.play_to_boss_purse(60 * 300, ScriptedPlayer::Route::everything).purse_collected);
    ASSERT_TRUE(forest.walk_into_shop(60 * 20));
    game.tap_key(Key::digit1);  // flame
    game.tap_key(Key::digit2);  // cloak
    ASSERT_EQ(game->damage, 2);
    ASSERT_TRUE(game->shield);
    finish_and_continue(game);

    EXPECT_EQ(game->chapter, 2);
    EXPECT_EQ(game->damage, 2) << "the flame goes on into the pass";
    EXPECT_EQ(game->gold, 0) << "each chapter starts its own purse";
    ScriptedPlayer pass(game);
    ASSERT_LT(pass.play_the_pass(60 * 300).steps, 60 * 300);
    ASSERT_EQ(game->mode, Mode::shop);
    game.tap_key(Key::digit4);  // long range
    game.tap_key(Key::digit5);  // rapid fire
    ASSERT_TRUE(game->long_range);
    ASSERT_TRUE(game->rapid_fire);
    finish_and_continue(game);

    EXPECT_EQ(game->chapter, 3);
    EXPECT_EQ(game->damage, 2);
    EXPECT_TRUE(game->long_range && game->rapid_fire) << "both chapters' powers reach the mill";
    ScriptedPlayer mill(game);
    ASSERT_LT(mill.play_the_mill(60 * 300).steps, 60 * 300);
    ASSERT_EQ(game->mode, Mode::shop);
    game.tap_key(Key::enter);
    EXPECT_EQ(game->mode, Mode::complete);
    EXPECT_TRUE(game->chapter_finished);
}

}  // namespace
}  // namespace batu
