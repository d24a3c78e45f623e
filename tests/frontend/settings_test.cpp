// Writing the controls and sound settings, and the controls hint.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/headless_game.h"

namespace batu {
namespace {

using testing::HeadlessGame;

TEST(SetControls, ValidatesRebindsAndWrites) {
    HeadlessGame game;
    // A finger already down when the scheme changes. It must be forgotten, or it would go on
    // steering under the new controls.
    game->touches[0] = "left";
    game->_set_controls("wasd", "mouse");
    EXPECT_EQ(game.files().read_text("controls.json").value_or(""), R"({"movement":"wasd","fire":"mouse"})");
    EXPECT_TRUE(game->touches.empty());
    // Unknown names fall back to the defaults, "arrows" and "space", and not to the "wasd" and
    // "mouse" chosen before; the file gets the corrected names.
    game->_set_controls("joystick", "laser");
    EXPECT_EQ(game->movement_scheme, "arrows");
    EXPECT_EQ(game->fire_scheme, "space");
    EXPECT_EQ(game.files().read_text("controls.json").value_or(""), R"({"movement":"arrows","fire":"space"})");
}

TEST(SetAudio, ClampsAndWritesWhatAStartUpReadsBack) {
    HeadlessGame game;
    // Levels are held between 0 and 1: 1.7 is written as 1.0, and the -2 below becomes 0.
    game->_set_audio(0.35f, 1.7f);
    EXPECT_EQ(game.files().read_text("audio.json").value_or(""), R"({"music":0.35,"effects":1.0})");
    game->_set_audio(-2, 0.4f);
    EXPECT_FLOAT_EQ(game->music_level, 0);
    EXPECT_FLOAT_EQ(game->effects_level, 0.4f);
    // A second game begins with the file the first one wrote, which proves that the written form
    // can be read back.
    HeadlessGame again(testing::GameOptions{.files = {{"audio.json", *game.files().read_text("audio.json")}}});
    EXPECT_FLOAT_EQ(again->effects_level, 0.4f);
}

TEST(Settings, AWriteThatFailsKeepsTheNewValues) {
    HeadlessGame game;
    // Folders standing where the files go make every write fail.
    std::filesystem::create_directories(game.files().path("controls.json"));
    std::filesystem::create_directories(game.files().path("audio.json"));
    // The choice must hold for the running game even though it cannot be stored.
    game->_set_controls("wasd", "mouse");
    game->_set_audio(0.2f, 0.3f);
    EXPECT_EQ(game->movement_scheme, "wasd");
    EXPECT_EQ(game->fire_scheme, "mouse");
    EXPECT_FLOAT_EQ(game->music_level, 0.2f);
    EXPECT_FLOAT_EQ(game->effects_level, 0.3f);
}

TEST(ControlsHint, NamesTheSchemesInTheLanguage) {
    HeadlessGame game;
    EXPECT_EQ(game->_controls_hint(), "Ok tuşları: hareket / tırmanma • Boşluk: ateş");
    game->_set_controls("wasd", "mouse");
    EXPECT_EQ(game->_controls_hint(), "WASD: hareket / tırmanma • Mouse sol tuşu: ateş");
    // The language is set directly on the game, and the next hint follows it at once, so the text
    // is put together at each call.
    game->language = "en";
    EXPECT_EQ(game->_controls_hint(), "WASD: move / climb • Left mouse: fire");
    game->_set_controls("arrows", "space");
    EXPECT_EQ(game->_controls_hint(), "Arrow keys: move / climb • Space: fire");
}

}  // namespace
}  // namespace batu
