// Start-up: which chapter the game opens on, and the settings files it reads.
#include <gtest/gtest.h>

#include "support/headless_game.h"

namespace batu {
namespace {

using testing::GameOptions;
using testing::HeadlessGame;

// Builds headless games from chosen files, switches, platform features and page query, then checks
// the state each one opens with. Nothing is stepped: the values are read from the new game at
// once, so whatever a case needs has to be in GameOptions before the game is built. Two tables run
// one test body over many rows, one for the chapter and one for the settings files, and plain
// tests cover the page language and touch.
TEST(StartUp, WithNoFilesOpensChapterOneOnTheTitle) {
    HeadlessGame game;
    EXPECT_EQ(game->chapter, 1);
    EXPECT_EQ(game->mode, Mode::title);
    EXPECT_EQ(game->language, "tr");
    EXPECT_EQ(game->movement_scheme, "arrows");
    EXPECT_EQ(game->fire_scheme, "space");
    EXPECT_FLOAT_EQ(game->music_level, 1);
    EXPECT_FLOAT_EQ(game->effects_level, 1);
    EXPECT_FLOAT_EQ(game->WORLD_END, 9550);
    EXPECT_FLOAT_EQ(game->boss_x, 8650);
    EXPECT_FALSE(game.files().exists("chapter.txt")) << "nothing chose a chapter, so nothing is written";
}

// chapter_file is optional so that a missing file (nullopt) and an empty one ("") are separate
// rows. Both open chapter 1, but only the empty file is expected to be written back.
struct ChapterChoice {
    // Becomes the suffix of the generated test's name, so GoogleTest needs it unique in the suite
    // and made of letters, digits and underscores.
    const char* name;
    std::optional<std::string> chapter_file;
    std::vector<std::string> arguments;
    int chapter;
};

class ChapterChoiceTest : public ::testing::TestWithParam<ChapterChoice> {};

TEST_P(ChapterChoiceTest, ChapterFileThenSwitches) {
    const ChapterChoice& c = GetParam();
    GameOptions options;
    options.arguments = c.arguments;
    if (c.chapter_file) options.files["chapter.txt"] = *c.chapter_file;
    HeadlessGame game(options);
    EXPECT_EQ(game->chapter, c.chapter);
    EXPECT_EQ(game->mode, Mode::title);
    // Once a file or a switch was given, chapter.txt must hold the chapter really opened, in plain
    // digits: "9" becomes "3" and " 2\n" becomes "2". A missing file reads as an empty string here
    // and fails the comparison.
    if (c.chapter_file || !c.arguments.empty()) {
        EXPECT_EQ(game.files().read_text("chapter.txt").value_or(""), std::to_string(c.chapter));
    }
}

// Numbers outside the range still open a chapter, 9 giving 3 and -4 giving 1, while text that is
// no number gives 1. A switch beats the file. In the last row the chapter three switch wins
// although the chapter one switch comes after it, so command-line order does not decide.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChapterChoiceTest,
    ::testing::Values(ChapterChoice{"missing", std::nullopt, {}, 1}, ChapterChoice{"two", "2", {}, 2},
                      ChapterChoice{"two_with_newline", " 2\n", {}, 2}, ChapterChoice{"not_a_number", "abc", {}, 1},
                      ChapterChoice{"empty", "", {}, 1}, ChapterChoice{"too_high", "9", {}, 3},
                      ChapterChoice{"negative", "-4", {}, 1},
                      ChapterChoice{"switch_after_file", "3", {"--chapter-two-menu"}, 2},
                      ChapterChoice{"switch_without_file", std::nullopt, {"--chapter-three-menu"}, 3},
                      ChapterChoice{"last_switch_in_table_order_wins", "1",
                                    {"--chapter-three-menu", "--chapter-one-menu"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The three texts from controls to language are raw file contents; the fields from movement on are
// what the game must hold after reading them.
struct SettingsCase {
    const char* name;
    std::string controls;
    std::string audio;
    std::string language;
    std::string movement;
    std::string fire;
    float music;
    float effects;
    std::string expected_language;
};

class SettingsFilesTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFilesTest, BadContentLeavesDefaultsAndNeverCrashes) {
    const SettingsCase& c = GetParam();
    // The controls text doubles as chapter.txt, so JSON and broken text go through the chapter
    // reader as well.
    HeadlessGame game(GameOptions{.files = {{"controls.json", c.controls},
                                            {"audio.json", c.audio},
                                            {"language.txt", c.language},
                                            {"chapter.txt", c.controls}}});
    EXPECT_EQ(game->movement_scheme, c.movement);
    EXPECT_EQ(game->fire_scheme, c.fire);
    EXPECT_FLOAT_EQ(game->music_level, c.music);
    EXPECT_FLOAT_EQ(game->effects_level, c.effects);
    EXPECT_EQ(game->language, c.expected_language);
    // Only the range matters here: whatever the controls text does to the chapter, it must stay
    // within 1 to 3.
    EXPECT_GE(game->chapter, 1);
    EXPECT_LE(game->chapter, 3);
}

// Each value falls back by itself: in unknown_names the bad schemes keep their defaults while
// music still becomes 0.35. Numbers out of range are clamped instead, so music 7 gives 1 and
// effects -3 gives 0. Language is trimmed, so "en\n" counts, but case matters and "EN" leaves
// "tr".
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFilesTest,
    ::testing::Values(
        SettingsCase{"empty", "", "", "", "arrows", "space", 1, 1, "tr"},
        SettingsCase{"not_json", "{movement: wasd", "music=0.5", "türkçe", "arrows", "space", 1, 1, "tr"},
        SettingsCase{"json_array", R"(["wasd","mouse"])", "[0.2, 0.3]", "[\"en\"]", "arrows", "space", 1, 1, "tr"},
        SettingsCase{"wrong_types", R"({"movement": 5, "fire": true})", R"({"music": "loud", "effects": null})",
                     "EN", "arrows", "space", 1, 1, "tr"},
        SettingsCase{"unknown_names", R"({"movement": "joystick", "fire": "laser"})", R"({"music": 0.35})", "fr",
                     "arrows", "space", 0.35f, 1, "tr"},
        SettingsCase{"out_of_range", R"({"movement": "wasd"})", R"({"music": 7, "effects": -3})", "en\n", "wasd",
                     "space", 1, 0, "en"},
        SettingsCase{"valid", R"({"movement": "wasd", "fire": "mouse"})", R"({"music": 0.35, "effects": 0.4})",
                     "  en  ", "wasd", "mouse", 0.35f, 0.4f, "en"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, PageLanguageOverridesTheFileOnlyOnTheWeb) {
    GameOptions web{.files = {{"language.txt", "tr"}}, .features = {.web = true}, .query = {{"lang", "en"}}};
    EXPECT_EQ(HeadlessGame(web)->language, "en");

    GameOptions bad_query = web;
    bad_query.query = {{"lang", "de"}};
    EXPECT_EQ(HeadlessGame(bad_query)->language, "tr");

    // File and query stay the same and only the web flag changes, so the flag alone must make the
    // game ignore lang=en.
    GameOptions desktop = web;
    desktop.features.web = false;
    EXPECT_EQ(HeadlessGame(desktop)->language, "tr");
}

// Any one of the three features is enough to turn touch on; with none of them it starts off.
TEST(StartUp, TouchControlsOnPhonesAndTouchScreens) {
    EXPECT_FALSE(HeadlessGame()->touch_enabled);
    EXPECT_TRUE(HeadlessGame(GameOptions{.features = {.android = true}})->touch_enabled);
    EXPECT_TRUE(HeadlessGame(GameOptions{.features = {.ios = true}})->touch_enabled);
    EXPECT_TRUE(HeadlessGame(GameOptions{.features = {.touch_screen = true}})->touch_enabled);
}

}  // namespace
}  // namespace batu
