// The whole loop of chapter one as a player goes through it, in both
// languages: title, story, play, pause, main menu, resume, the boss, the
// celebration, the shop and the completion screen — keys and clicks only.
#include <gtest/gtest.h>

#include "support/scripted_player.h"

namespace batu {
namespace {

using platform::Key;
using testing::GameOptions;
using testing::HeadlessGame;
using testing::ScriptedPlayer;

TEST(ChapterLoop, TitleToCompletionInBothLanguages) {
    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        HeadlessGame game(GameOptions{.files = {{"language.txt", language}}});
        ScriptedPlayer player(game);
        game.tap_key(Key::enter);
        ASSERT_TRUE(game.play_as_guest());
        EXPECT_EQ(game->mode, Mode::intro);
        game.step_seconds(1);
        game.tap_key(Key::space);
        EXPECT_EQ(game->mode, Mode::playing);
        game.press(Key::right);
        game.step_seconds(2);
        game.release(Key::right);
        game.tap_key(Key::escape);
        EXPECT_EQ(game->mode, Mode::paused);
        game.draw();
        ASSERT_TRUE(game.tap_button("menu"));
        EXPECT_EQ(game->mode, Mode::title);
        game.draw();
        ASSERT_TRUE(game.tap_button("resume")) << "the title offers the run just saved";
        ASSERT_TRUE(game.play_as_guest());
        EXPECT_EQ(game->mode, Mode::playing);
        EXPECT_FLOAT_EQ(game->p.x, 130) << "back at the last lamp";
        EXPECT_GT(game->elapsed, 1.5f) << "with the run's time kept";

        const auto outcome = player.play_to_boss_purse(60 * 300);
        ASSERT_TRUE(outcome.purse_collected);
        EXPECT_TRUE(game->boss_defeated);
        ASSERT_TRUE(player.walk_into_shop(60 * 20));
        EXPECT_TRUE(game->chapter_finished);
        game.draw();
        ASSERT_TRUE(game.tap_button("finish"));
        EXPECT_EQ(game->mode, Mode::complete);
        game.draw();
        EXPECT_FALSE(game->buttons.empty());
        EXPECT_EQ(game->buttons.back().first, "next_chapter");
    }
}

}  // namespace
}  // namespace batu
