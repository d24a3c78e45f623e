// Saving and resuming runs, and powers carried from chapter to chapter.
#include <gtest/gtest.h>

#include "core/json_file.h"
#include "online/player_portal.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using testing::GameOptions;
using testing::HeadlessGame;

// Two starts sharing one data folder, as two sessions of the same player.
struct Sessions : HeadlessGame {
    Sessions() : HeadlessGame(GameOptions{.layout = testing::flat_ground}) {}
    void resume(int chapter) {
        // The chapter has to be selected first, since it decides which record _start(true)
        // resumes.
        game()._select_chapter(chapter);
        game()._start(true);
    }
};

TEST(SavePath, PerChapterAndOwner) {
    HeadlessGame game;
    game->_select_chapter(3);
    EXPECT_EQ(game->_save_path(123), "player-123-mill-save.json");
    game->_select_chapter(2);
    EXPECT_EQ(game->_save_path(0), "ruins-save.json");
    // Two owners on one machine must never share a file, or one would overwrite the other's run.
    EXPECT_NE(game->_save_path(111), game->_save_path(222));
    game->_select_chapter(1);
    EXPECT_EQ(game->_save_path(), "forest-save.json") << "a guest's own file";
}

TEST(Saves, RecordKeysInTheirOrder) {
    HeadlessGame game;
    game->_start(false);
    game->_save();
    const std::string text = game.files().read_text("forest-save.json").value_or("");
    const char* order[] = {"\"gold\"", "\"damage\"", "\"shield\"", "\"boots\"", "\"checkpoint\"", "\"secrets\"",
                           "\"deaths\"", "\"elapsed\"", "\"coins\"", "\"chests\"", "\"enemies\"", "\"boss_defeated\"",
                           "\"complete\"", "\"hidden_cache\"", "\"castle_key_owned\"", "\"chapter\"",
                           "\"inherited_powers\"", "\"total_gold\"", "\"run_id\"", "\"crossing_done\"",
                           "\"collected_loot\"", "\"loot\""};
    // Each search begins where the previous key was found, so a key that is present but earlier in
    // the text fails as well. The quotes belong to the search: without them "gold" would also
    // match inside "total_gold".
    size_t at = 0;
    for (const char* key : order) {
        const size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in order";
        at = found;
    }
}

TEST(Saves, EachChapterResumesWithItsOwnRun) {
    // The chapters' own worlds: a resumed run keeps no more gold than its chapter holds.
    HeadlessGame game;
    const auto resume = [&](int chapter) {
        game->_select_chapter(chapter);
        game->_start(true);
    };
    game->_start(false);
    game->gold = 333;
    game->checkpoint = 1550;
    game->enemies.clear();
    game->_save();
    // The second run goes into its own file. If both chapters shared one, the 444 gold would
    // replace the 333 and the first resume below would fail.
    game->_select_chapter(2);
    game->_start(false);
    game->gold = 444;
    game->checkpoint = 8700;
    game->_save();

    resume(1);
    EXPECT_EQ(game->gold, 333);
    EXPECT_FLOAT_EQ(game->checkpoint, 1550);
    EXPECT_FLOAT_EQ(game->p.x, 1550);
    // The boss's health isn't set by this test. It comes from the chapter, 24 in the first and 64
    // in the second, so it shows that the world was switched along with the numbers.
    EXPECT_EQ(game->boss_hp, 24);
    resume(2);
    EXPECT_EQ(game->gold, 444);
    EXPECT_FLOAT_EQ(game->checkpoint, 8700);
    EXPECT_EQ(game->boss_hp, 64);
}

TEST(Saves, ResumeRebuildsTheWorldAndRepairsOldRecords) {
    HeadlessGame game;
    // An incomplete record with bad entries. Of the coins, "x" is no number and 500 is past the
    // end, so only 0 and 3 may count. total_gold and enemy_kills are absent and have to be worked
    // out from the rest.
    game.files().write_text("forest-save.json", R"({"gold": 12.7, "checkpoint": 7800, "coins": [0, 3, "x", 500],
        "chests": [1], "enemies": [0, 16], "collected_loot": [5], "boss_defeated": true,
        "loot": [{"x": 900, "y": 460, "kind": 1, "value": 30, "source": 0}], "crossing_done": true})");
    game->_read_save();
    game->_start(true);
    EXPECT_EQ(game->gold, 12) << "whole numbers are read as whole numbers";
    EXPECT_EQ(game->total_gold, 12) << "missing total: the gold";
    EXPECT_EQ(game->enemy_kills, 2) << "missing kills: the enemies listed";
    EXPECT_FLOAT_EQ(game->checkpoint, 7600) << "the lamp by the lava stands at 7600";
    EXPECT_TRUE(game->coins[0].taken);
    EXPECT_TRUE(game->coins[3].taken);
    EXPECT_FALSE(game->coins[1].taken);
    EXPECT_TRUE(game->chests[1].open);
    EXPECT_TRUE(game->enemies[16].dead);
    EXPECT_FALSE(game->enemies[1].dead);
    ASSERT_EQ(game->loot.size(), 1u);
    // A drop read from a record already lies still; it doesn't fall again.
    EXPECT_TRUE(game->loot[0].rest);
    EXPECT_TRUE(game->boss_defeated);
    // The health follows from boss_defeated, as the record holds no health of its own.
    EXPECT_EQ(game->boss_hp, 0);
    EXPECT_TRUE(game->crossing_done);
    EXPECT_EQ(game->collected_loot, std::vector<int>{5});
}

TEST(Saves, BrokenFilesOfferNoResume) {
    // The first two aren't JSON at all. The last three parse well but aren't objects, so a
    // successful parse alone is not enough.
    for (const char* text : {"", "{broken", "[1, 2]", "\"text\"", "42"}) {
        // The file is in place before the game is built, so this covers the read made at start-up,
        // without a call to _read_save.
        HeadlessGame game(GameOptions{.files = {{"forest-save.json", text}}});
        EXPECT_FALSE(game->saved.has_value()) << text;
        game->_start(true);
        EXPECT_EQ(game->gold, 0);
    }
}

TEST(Saves, AFinishedRunIsNotResumedAndTheTitleWritesNothing) {
    HeadlessGame game;
    game->_start(false);
    game->gold = 90;
    game->mode = Mode::shop;
    game->_finish();
    EXPECT_EQ(game->mode, Mode::complete);
    // _finish also refreshes the record held in memory, so the next _start(true) sees the
    // completed run without reading the file again.
    ASSERT_TRUE(game->saved);
    EXPECT_TRUE(game->saved->complete);
    game->_start(true);
    EXPECT_EQ(game->gold, 0) << "a completed record starts afresh";

    // This game never called _start, so there is no run to save and no file may appear.
    HeadlessGame title;
    title->_save();
    EXPECT_FALSE(title.files().exists("forest-save.json"));
}

TEST(Progression, ChapterTwoTakesOverChapterOnePowersOnce) {
    Sessions game;
    game->_start(false);
    game->shield = true;
    game->boots = true;
    game->damage = 2;
    // Only a finished run hands on its powers, so without this flag chapter two would start with
    // none.
    game->chapter_finished = true;
    game->_save();  // a finished chapter-one guest run

    game->_select_chapter(2);
    game->_start(false);
    EXPECT_TRUE(game->shield);
    EXPECT_TRUE(game->boots);
    EXPECT_EQ(game->damage, 2);
    EXPECT_EQ(game->gold, 0);
    EXPECT_FALSE(game->double_jump);
    // The run notes which powers it has taken over, which is how a later resume can tell a spent
    // one from one never given.
    EXPECT_EQ(game->inherited_powers.count("shield"), 1u);

    // A hit during invulnerability doesn't count, so the cloak would survive and the checks below
    // would fail.
    game->invincible = 0;
    game->_hurt(0);  // the cloak taken over is used up
    EXPECT_FALSE(game->shield);
    game->_save();
    game.resume(2);
    EXPECT_FALSE(game->shield) << "a spent cloak is not given back";
    EXPECT_TRUE(game->boots);

    game->_select_chapter(1);
    game->_start(false);
    EXPECT_FALSE(game->boots) << "chapter one inherits nothing";
}

TEST(Progression, OldChapterTwoRecordRegainsChapterOnePowers) {
    Sessions game;
    game.files().write_text("forest-save.json", R"({"run_user": 0, "chapter_finished": true, "rapid_fire": true})");
    // This record has no inherited_powers entry, unlike the one in the test above. The resume
    // therefore still takes over chapter one's powers, while gold and checkpoint stay its own.
    game.files().write_text("ruins-save.json", R"({"gold": 155, "checkpoint": 4200})");
    game.resume(2);
    EXPECT_EQ(game->gold, 155);
    EXPECT_FLOAT_EQ(game->checkpoint, 4200);
    EXPECT_TRUE(game->rapid_fire);
}

TEST(Progression, LoadoutsMergeAndBelongToTheirOwner) {
    HeadlessGame game;
    const Progression& p = game->progression;
    EXPECT_FALSE(p.completed_loadout(3, 99999));
    // The record is written after the game was built, so completed_loadout has to read the file
    // when it is asked.
    game.files().write_text("forest-save.json", R"({"run_user": 7, "chapter_finished": true, "boots": true})");
    EXPECT_FALSE(p.completed_loadout(1, 8)) << "another owner's run";
    EXPECT_TRUE(p.completed_loadout(1, 7)->boots);

    p.remember(1, 7, PowerSnapshot{.damage = 2});
    // The forest record no longer counts as finished, so the answer can only come from what
    // remember stored.
    game.files().write_text("forest-save.json", R"({"run_user": 7, "chapter_finished": false})");
    EXPECT_EQ(p.completed_loadout(1, 7)->damage, 2) << "the purchases file keeps it";

    using nlohmann::json;
    // For this power the second record wins whenever it has the key, even with false, so a spent
    // burst stays spent. A missing key leaves the first record's value alone.
    EXPECT_EQ(Progression::merge({{"super_magic", true}}, {{"super_magic", false}})["super_magic"], false);
    EXPECT_EQ(Progression::merge({{"super_magic", true}}, json::object())["super_magic"], true);
    // The 7 comes down to 2, the top of the range, and the 1.9 beside it doesn't lower the result.
    EXPECT_EQ(Progression::merge({{"damage", 7}}, {{"damage", 1.9}})["damage"], 2) << "clamped to 1..2";
}

TEST(Progression, ContinuingCarriesThePowersIntoTheNextChapter) {
    Sessions game;
    game->_start(false);
    game->damage = 2;
    game->boots = true;
    game->rapid_fire = true;
    // Setting the mode by hand stands for playing to the end; _continue_chapter then does the
    // whole change of chapter.
    game->mode = Mode::complete;
    game->_continue_chapter();
    EXPECT_EQ(game->chapter, 2);
    EXPECT_EQ(game->mode, Mode::intro);
    EXPECT_EQ(game->damage, 2);
    EXPECT_TRUE(game->boots);
    EXPECT_TRUE(game->rapid_fire);
    // The flag serves a single change of chapter and must be down again afterwards.
    EXPECT_FALSE(game->carry_loadout);

    // Two more powers join before the second change. The boots checked at the end date from
    // chapter one, so powers add up over several chapters.
    game->long_range = true;
    game->double_jump = true;
    game->mode = Mode::complete;
    game->_continue_chapter();
    EXPECT_EQ(game->chapter, 3);
    EXPECT_TRUE(game->double_jump);
    EXPECT_TRUE(game->long_range);
    EXPECT_TRUE(game->boots);
}

TEST(Progression, TheChapterThreeEndHandsOverToChapterFour) {
    Sessions game;
    game->_select_chapter(3);
    game->_start(false);
    game->boots = true;
    game->language = "en";
    game->mode = Mode::complete;
    game->_continue_chapter();
    // Chapter four is another scene, so the powers travel through the process as a record, and a
    // scene request says where to go.
    auto transfer = game.platform().process().take_hand_over("journey_transfer");
    ASSERT_TRUE(transfer);
    EXPECT_EQ((*transfer)["powers"]["boots"], true);
    EXPECT_EQ((*transfer)["language"], "en");
    EXPECT_EQ((*transfer)["movement"], "arrows");
    EXPECT_EQ(game.platform().process().take_scene_request().value_or(""), "castle_full");
}

TEST(Unlocks, ChaptersOpenInOrder) {
    HeadlessGame game;
    EXPECT_EQ(game->hub().completed_chapters(), std::vector<int>{});
    game->_start(false);
    game->mode = Mode::shop;
    // Called straight from the shop, before _finish: the chapter counts as completed once this
    // runs, whether or not the player has left the shop.
    game->_chapter_done();
    EXPECT_TRUE(game->chapter_finished);
    EXPECT_EQ(game->hub().completed_chapters(), std::vector<int>{1});
    EXPECT_EQ(game.files().read_text("progress-0.json").value_or(""), "[1]");
    // A second call must leave the list as it is, not turn it into [1,1].
    game->_chapter_done();
    EXPECT_EQ(game.files().read_text("progress-0.json").value_or(""), "[1]") << "recorded once";
}

}  // namespace
}  // namespace batu
