// Chapters, runs and the clocks that move the game from mode to mode.
#include <gtest/gtest.h>

#include "support/headless_game.h"

namespace batu {
namespace {

using platform::Key;
using testing::HeadlessGame;
using testing::steps_for;

// The chapters are visited from the last to the first, so each row has to replace values left by
// another chapter, and the final row shows that chapter one's own come back.
TEST(SelectChapter, SetsEveryChapterNumberAndBack) {
    HeadlessGame game;
    struct Expected {
        int chapter;
        uint32_t mint;
        float world_end, shop_door, boss_start, arena_start, arena_checkpoint;
        int boss_hp, boss_reward;
        size_t markers;
        float last_marker;
    };
    // In each row the last marker is also the arena's checkpoint, and the arena starts before the
    // boss does: 8580, then 8610, then 8790 in chapter one.
    const Expected table[] = {
        {3, 0xdeb58f, 11600, 11270, 10650, 10300, 10340, 64, 140, 9, 10340},
        {2, 0xc8b8ea, 10400, 10030, 9390, 9130, 9170, 64, 0, 8, 9170},
        {1, 0x87d7a3, 9550, 9168, 8790, 8580, 8610, 24, 120, 7, 8610},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.chapter);
        // Moved away from zero, so that the reset by the selection can be seen.
        game->camera_x = 500;
        game->_select_chapter(e.chapter);
        EXPECT_EQ(game->chapter, e.chapter);
        EXPECT_EQ(game->MINT, Color::hex(e.mint));
        EXPECT_FLOAT_EQ(game->WORLD_END, e.world_end);
        EXPECT_FLOAT_EQ(game->SHOP_DOOR_X, e.shop_door);
        EXPECT_FLOAT_EQ(game->boss_start, e.boss_start);
        EXPECT_FLOAT_EQ(game->arena_start, e.arena_start);
        EXPECT_FLOAT_EQ(game->arena_checkpoint, e.arena_checkpoint);
        EXPECT_EQ(game->boss_max_hp, e.boss_hp);
        EXPECT_EQ(game->boss_reward, e.boss_reward);
        ASSERT_EQ(game->markers.size(), e.markers);
        EXPECT_FLOAT_EQ(game->markers.front(), 130);
        EXPECT_FLOAT_EQ(game->markers.back(), e.last_marker);
        EXPECT_FLOAT_EQ(game->camera_x, 0);
        // The choice is saved at once as a bare number. A missing file reads as an empty string
        // and fails the comparison without stopping the test.
        EXPECT_EQ(game.files().read_text("chapter.txt").value_or(""), std::to_string(e.chapter));
    }
    // Numbers out of range are clamped to the nearest chapter: 0 becomes 1 and 7 becomes 3.
    game->_select_chapter(0);
    EXPECT_EQ(game->chapter, 1);
    game->_select_chapter(7);
    EXPECT_EQ(game->chapter, 3);
}

TEST(ChapterName, FollowsChapterAndLanguage) {
    HeadlessGame game;
    EXPECT_EQ(game->_chapter_name(), "01 / FENERLİ ORMAN");
    game->language = "en";
    EXPECT_EQ(game->_chapter_name(), "01 / LANTERN FOREST");
    game->_select_chapter(3);
    EXPECT_EQ(game->_chapter_name(), "03 / ASHEN MILL");
    game->language = "tr";
    game->_select_chapter(2);
    EXPECT_EQ(game->_chapter_name(), "02 / SİSLİ TAŞ GEÇİT");
}

TEST(Start, BeginsAFreshRunWithCarriedPowers) {
    HeadlessGame game;
    // Leftovers of an earlier run, each of which the start has to reset. Only the loadout may
    // survive into the new run, and only once.
    game->gold = 300;
    game->hp = 1;
    game->boss_defeated = true;
    game->castle_key_owned = true;
    game->carry_loadout = PowerSnapshot{.damage = 2, .shield = true, .long_range = true, .flash_boots = true};
    const int serial = game->run_serial;
    game->_start(false);
    EXPECT_EQ(game->mode, Mode::playing);
    EXPECT_EQ(game->run_serial, serial + 1);
    EXPECT_EQ(game->gold, 0);
    EXPECT_EQ(game->hp, 4);
    EXPECT_FALSE(game->boss_defeated);
    EXPECT_FALSE(game->castle_key_owned);
    EXPECT_EQ(game->boss_hp, 24);
    // The boss is back at chapter one's boss_start with full hit points.
    EXPECT_FLOAT_EQ(game->boss_x, 8790);
    EXPECT_EQ(game->damage, 2);
    EXPECT_TRUE(game->shield);
    EXPECT_TRUE(game->long_range);
    EXPECT_TRUE(game->flash_boots);
    EXPECT_FALSE(game->double_jump);
    EXPECT_FALSE(game->carry_loadout.has_value()) << "the loadout is used up by the start";
    EXPECT_EQ(game->p, (Vec2{130, 426}));
    EXPECT_FLOAT_EQ(game->invincible, 1.0f);
    EXPECT_FLOAT_EQ(game->message_timer, 5);
    EXPECT_EQ(game->message, "Gülfem'i kurtar, Batu! Orman sırlarını saklıyor.");

    // The second start has no loadout left, so the damage of 2 from the run before must fall back
    // to 1.
    game->_select_chapter(2);
    game->language = "en";
    game->_start(false);
    EXPECT_EQ(game->damage, 1) << "a loadout is carried once";
    EXPECT_FLOAT_EQ(game->boss_timer, 1.4f);
    EXPECT_EQ(game->message, "Gülfem's trail leads into the misty stone pass.");
}

TEST(Intro, EndsAfterItsLengthPerChapter) {
    // Chapter one's story lasts twice as long as the others. The two waits below straddle the end,
    // for example 11.9 s and then 12.1 s.
    for (auto [chapter, seconds] : {std::pair{1, 12.0f}, std::pair{2, 6.0f}, std::pair{3, 6.0f}}) {
        SCOPED_TRACE(chapter);
        HeadlessGame game(testing::GameOptions{.layout = testing::flat_ground});
        game->_select_chapter(chapter);
        game->_begin_story();
        EXPECT_EQ(game->mode, Mode::intro);
        EXPECT_FLOAT_EQ(game->message_timer, 0) << "the start notice is not shown over the story";
        EXPECT_FLOAT_EQ(game->invincible, 0);
        // Displaces the hero during the story, so the check afterwards proves that its end puts
        // him back at the start.
        game->p.x = 900;
        game.step_seconds(seconds - 0.1f);
        EXPECT_EQ(game->mode, Mode::intro);
        game.step_seconds(0.2f);
        EXPECT_EQ(game->mode, Mode::playing);
        EXPECT_EQ(game->p, (Vec2{130, 426}));
        EXPECT_GT(game->message_timer, 0);
    }
}

TEST(Intro, LastApplicableNoticeWins) {
    HeadlessGame game;
    game->_select_chapter(3);
    game->_begin_story();
    // Called directly, without waiting for the clock, as only the choice of notice matters here.
    game->_end_story();
    EXPECT_EQ(game->message, "Gülfem için değirmeni geç. Yazıtlar ödüllerin yolunu gösterir.");
    EXPECT_FLOAT_EQ(game->message_timer, 6);

    // With an inherited power two notices apply in chapter three. The later one replaces both the
    // text and the duration, 6 s becoming 4.
    game->inherited_powers.insert("flame");
    game->_end_story();
    EXPECT_EQ(game->message, "İlk bölümde aldığın güçler seninle!");
    EXPECT_FLOAT_EQ(game->message_timer, 4);

    game->_select_chapter(1);
    game->_end_story();
    EXPECT_EQ(game->message, "Gülfem'i kurtarmak için ormanın derinliklerine ilerle.")
        << "chapter one keeps its own notice even with inherited powers";
}

TEST(Victory, ReturnsToPlayAfterTwoPointTwoSeconds) {
    HeadlessGame game;
    game->_start(false);
    // The mode is entered by hand, so its clock has to be set to zero as well. The waits end at
    // 2.1 s and 2.3 s, on either side of the limit.
    game->mode = Mode::victory;
    game->victory_time = 0;
    game.step_seconds(2.1f);
    EXPECT_EQ(game->mode, Mode::victory);
    game.step_seconds(0.2f);
    EXPECT_EQ(game->mode, Mode::playing);
    // The return grants 1.5 s of invulnerability. About 0.1 s of play has already used some of it,
    // hence the wide tolerance.
    EXPECT_NEAR(game->invincible, 1.5f, 0.2f);
}

TEST(RunTimer, StartsWithTheFirstHeldActionAndStopsOutsidePlay) {
    HeadlessGame game;
    game->_start(false);
    game.step_seconds(0.2f);
    EXPECT_FALSE(game->timer_started);
    EXPECT_FLOAT_EQ(game->elapsed, 0);

    game.press(Key::right);
    game.step();
    EXPECT_TRUE(game->timer_started);
    game.step(30);
    // The key was held for 31 steps but 30 are counted: the step that starts the timer adds no
    // time itself.
    EXPECT_NEAR(game->elapsed, 30 * STEP_DT, 1e-4);

    game->mode = Mode::paused;
    const float paused_at = game->elapsed;
    game.step(30);
    EXPECT_FLOAT_EQ(game->elapsed, paused_at);

    game->mode = Mode::victory;
    // Three steps are far below the length of the scene, so the mode cannot change during the
    // measurement.
    game.step(3);
    EXPECT_NEAR(game->elapsed, paused_at + 3 * STEP_DT, 1e-4) << "the timer runs through the victory scene";
}

TEST(RunTimer, WasdSchemeStartsItWithD) {
    // The settings file is there before the game is built, so the scheme is already in force at
    // the first key press.
    HeadlessGame game(testing::GameOptions{.files = {{"controls.json", R"({"movement": "wasd"})"}}});
    game->_start(false);
    game.press(Key::right);
    game.step();
    EXPECT_FALSE(game->timer_started) << "the arrows are not bound in the WASD scheme";
    game.press(Key::d);
    game.step();
    EXPECT_TRUE(game->timer_started);
}

TEST(Clocks, TickAdvancesInEveryModeAndTheNoticeOnlyOutsideStoryAndVictory) {
    HeadlessGame game;
    for (Mode mode : {Mode::title, Mode::paused, Mode::shop, Mode::complete, Mode::intro, Mode::victory}) {
        SCOPED_TRACE(mode_name(mode));
        game->mode = mode;
        // Both scene clocks go back to zero for each mode, or a story or victory could run out and
        // switch the mode within the case.
        game->intro_time = 0;
        game->victory_time = 0;
        game->_notice("x", 10);
        const float tick = game->tick;
        // Six steps are a tenth of a second, so the tick gains 0.1 and a running notice falls from
        // 10 to 9.9.
        game.step(6);
        EXPECT_NEAR(game->tick, tick + 0.1f, 1e-4);
        const bool frozen_notice = mode == Mode::intro || mode == Mode::victory;
        EXPECT_NEAR(game->message_timer, frozen_notice ? 10.0f : 9.9f, 1e-4);
    }
}

TEST(Camera, StartsNearTheHeroAndFollowsSmoothly) {
    HeadlessGame game;
    game->checkpoint = 130;
    game->_start(false);
    EXPECT_FLOAT_EQ(game->camera_x, 0);
    // Put far away in one go, so that a camera that jumps can be told from one that glides. The
    // target is 3670: after one step it must lie strictly between, after three seconds within a
    // pixel.
    game->p = {4000, 426};
    game.step();
    const float target = 4000 - 330;
    EXPECT_GT(game->camera_x, 0);
    EXPECT_LT(game->camera_x, target);
    game.step_seconds(3);
    EXPECT_NEAR(game->camera_x, target, 1);
}

TEST(World, FallingOutIsClampedToTheWorldEdges) {
    HeadlessGame game;
    game->_start(false);
    game->p = {-50, 300};
    game.step();
    EXPECT_FLOAT_EQ(game->p.x, 0);
    game->p = {20000, 300};
    game.step();
    // The position is the hero's left edge and he is 28 px wide, so he stops at 9550 - 28 = 9522.
    EXPECT_FLOAT_EQ(game->p.x, game->WORLD_END - 28);
}

}  // namespace
}  // namespace batu
