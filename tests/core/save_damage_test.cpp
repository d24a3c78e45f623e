// Saves that are damaged, or whose writing is cut short, never crash the game
// and never lose the run saved before.
#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "app.h"
#include "core/json_file.h"
#include "platform/headless.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using testing::HeadlessGame;

// Every key of a real record, each replaced by every wrong kind of value.
std::vector<std::string> damaged_records() {
    // A real save supplies the record, so its keys are the ones the game writes. The taken coin
    // keeps the coins list from being empty.
    HeadlessGame game;
    game->_start(false);
    game->gold = 40;
    game->coins[2].taken = true;
    game->_save();
    const std::string good = game.files().read_text("forest-save.json").value_or("{}");
    const nlohmann::json record = nlohmann::json::parse(good);
    // Each value breaks a reader in its own way: wrong type, negative, the lowest 32-bit integer
    // written as a double, and 1e300, which fits neither an int nor a float. The array works as an
    // index list with one entry below zero, one far past the end and one repeated.
    const nlohmann::json wrong[] = {nullptr, "text", -1, -2147483648.0, 1e300, nlohmann::json::array({-5, 1e9, 3, 3}),
                                    nlohmann::json::object({{"x", "y"}}), true};
    std::vector<std::string> out;
    for (const auto& [key, value] : record.items()) {
        for (const nlohmann::json& bad : wrong) {
            nlohmann::json copy = record;
            copy[key] = bad;
            out.push_back(copy.dump());
        }
    }
    // Cutting every seven bytes begins at length 0, so the empty file is among the records.
    for (size_t cut = 0; cut < good.size(); cut += 7) out.push_back(good.substr(0, cut));
    // Coin 0 is listed three times, 102 is the last of the 103 coins, 103 is one past the end and
    // -1 lies before the start.
    out.push_back(R"({"loot": [{"x": 1e300, "y": -1e300}, 5, null], "coins": [0, 0, 0, 102, 103, -1]})");
    return out;
}

TEST(DamagedSaves, EveryRecordResumesASaneRunOrAFreshOne) {
    const auto records = damaged_records();
    // Guards against a loop that proves nothing: if the save failed and good fell back to "{}",
    // only two records would come back.
    ASSERT_GT(records.size(), 200u);
    // One game resumes all the records in turn, so anything a resume fails to reset leaks into the
    // next one.
    HeadlessGame game;
    for (const std::string& text : records) {
        SCOPED_TRACE(text.substr(0, 120));
        game.files().write_text("forest-save.json", text);
        // The same damage goes into the purchases file, so its reader is tested too.
        game.files().write_text("purchases-0.json", text);
        game->_read_save();
        game->_start(true);
        EXPECT_GE(game->gold, 0);
        EXPECT_GE(game->damage, 1);
        EXPECT_LE(game->damage, 2);
        EXPECT_GE(game->checkpoint, 130);
        EXPECT_LE(game->checkpoint, game->WORLD_END);
        EXPECT_EQ(game->coins.size(), 103u);
        EXPECT_EQ(game->mode, Mode::playing);
        // A few steps let bad values that got past loading show up in the moving world.
        game.step(3);
        EXPECT_GE(game->p.x, 0);
        EXPECT_LE(game->p.x, game->WORLD_END);
    }
}

TEST(DamagedSaves, AWriteKilledHalfwayLeavesThePreviousSave) {
    HeadlessGame game;
    game->_start(false);
    game->gold = 77;
    game->_save();
    const std::string path = game.files().path("forest-save.json");
    const std::string before = game.files().read_text("forest-save.json").value_or("");
    // A huge record written over and over while the writer is killed at a random moment.
    const std::string huge = "{\"gold\": 5, \"padding\": \"" + std::string(20'000'000, 'x') + "\"}";
    std::mt19937 random(7);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must never leave this loop, or it would go on running the tests as a
            // second process. Only the kill ends it.
            for (;;) platform::write_file_atomically(path, huge);
        }
        // Waits between 20 and just under 80 milliseconds.
        usleep(20000 + random() % 60000);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child before reading makes sure nobody is still writing the file.
        waitpid(child, &status, 0);
        // Read past the game's size limit: the huge record is there to make each write slow.
        const std::string after = platform::read_file(path).value_or("");
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print up to 20 million characters
        // on a failure.
        EXPECT_TRUE(after == before || after == huge) << "never a half-written save";
    }
}

TEST(Journey, ChapterFiveHandOverAndAMissingSceneSaysComingSoon) {
    platform::Headless headless;
    App app(headless.platform(), scene_factories());
    auto& game = dynamic_cast<Forest&>(app.scene());
    game._start(false);
    game.boots = true;
    game._enter_final_chapter(true, false);
    auto record = headless.process().take_hand_over("final_transfer");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["resume"], true);
    EXPECT_TRUE((*record)["companion"].empty());
    EXPECT_TRUE((*record).contains("account"));
    EXPECT_EQ(headless.process().take_scene_request().value_or(""), "final_chapter");

    game.mode = Mode::complete;
    game._select_chapter(3);
    game._continue_chapter();
    app.step();
    // The addresses are compared, so a rebuilt scene of the same type would fail too.
    EXPECT_EQ(&app.scene(), &game) << "without the castle scene the game stays where it is";
    EXPECT_EQ(game.message, "Bu bölüm yakında geliyor.");
}

}  // namespace
}  // namespace batu
