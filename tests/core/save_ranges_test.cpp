// A record whose numbers are pushed out of range (by damage or by hand) still
// resumes into a run the chapter allows, and its next save stays in the file
// it came from.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/json_file.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using nlohmann::json;
using testing::HeadlessGame;

// A run with something in every list: coins, chests, enemies, loot on the ground.
std::string played_record(HeadlessGame& game, int chapter) {
    // The chapter comes first because both the world that _start builds and the file that _save
    // writes depend on it.
    game->_select_chapter(chapter);
    game->_start(false);
    game->gold = 40;
    game->total_gold = 60;
    game->coins[1].taken = true;
    game->chests[0].open = true;
    game->enemies[0].dead = true;
    game->collected_loot.push_back(0);
    Loot drop;
    drop.p = {900, 440};
    drop.value = 10;
    drop.source = 1;
    game->loot.push_back(drop);
    game->_save();
    return game.files().read_text(game->_save_path(0)).value_or("");
}

// Every number in the record, wherever it sits, as a JSON pointer.
void number_paths(const json& value, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
    // Walks the record depth first, extending the pointer at each level: a drop's position is
    // reached as /loot/0/x, a coin index as /coins/0. Strings, booleans and nulls add nothing.
    if (value.is_number()) out.push_back(at);
    if (value.is_object())
        for (const auto& [key, member] : value.items()) number_paths(member, at / key, out);
    if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i) number_paths(value[i], at / i, out);
}

void expect_in(const json& record, const char* key, double low, double high) {
    // Looking up a missing key in a const record is undefined, so this check has to stop first. It
    // leaves only this helper, and the caller goes on with its other keys.
    ASSERT_TRUE(record.contains(key)) << key;
    const double value = record[key].get<double>();
    EXPECT_GE(value, low) << key;
    EXPECT_LE(value, high) << key;
}

void expect_sane(const json& r, const Forest& g) {
    const double world = g.WORLD_END, enemies = double(g.enemies.size());
    expect_in(r, "gold", 0, g.maximum_gold);
    // The lower bound is the gold in the same record: a run can't have collected less than it
    // holds.
    expect_in(r, "total_gold", r["gold"].get<double>(), g.maximum_gold);
    expect_in(r, "damage", 1, 2);
    expect_in(r, "checkpoint", Forest::START_X, world);
    expect_in(r, "secrets", 0, 10);
    expect_in(r, "deaths", 0, 999'999);
    expect_in(r, "lost_hearts", 0, 999'999);
    expect_in(r, "elapsed", 0, 100 * 3600);
    expect_in(r, "enemy_kills", 0, enemies + 1);
    expect_in(r, "key_x", 0, world);
    expect_in(r, "key_y", 0, 540);
    // Equal bounds demand the exact chapter, so a damaged number can't move the run to another
    // one.
    expect_in(r, "chapter", g.chapter, g.chapter);
    EXPECT_EQ(r["run_user"], 0);
    // Only a coarse bound: it catches negative and huge indices without knowing the length of each
    // list.
    for (const char* list : {"coins", "chests", "enemies", "collected_loot"})
        for (const json& index : r[list]) EXPECT_TRUE(index >= 0 && index < 1000) << list;
    for (const json& drop : r["loot"]) {
        expect_in(drop, "x", 0, world);
        expect_in(drop, "y", 0, 540);
        expect_in(drop, "value", 0, g.maximum_gold);
        expect_in(drop, "source", 0, enemies);
    }
    for (const char* hits : {"platform_hits", "reward_hits"}) expect_in(r["hidden_cache"], hits, 0, 3);
}

class OutOfRangeSaves : public ::testing::TestWithParam<int> {};

TEST_P(OutOfRangeSaves, ResumeWithinTheChapterAndSaveWhereTheyCameFrom) {
    const int chapter = GetParam();
    HeadlessGame game;
    // An empty text makes the parse throw, so a failed first save ends the test here.
    const json good = json::parse(played_record(game, chapter));
    std::vector<json::json_pointer> paths;
    number_paths(good, json::json_pointer(), paths);
    // Without enough numbers found, the loops below would pass while checking little.
    ASSERT_GT(paths.size(), 25u);
    // 1e308 is finite as a double but too large for a float, and 9e18 fits 64 bits but not 32.
    // JSON has no NaN or infinity, so those two come as strings.
    const json bad_values[] = {1e308, -1e308, 9e18, "NaN", "-Infinity"};
    for (const auto& path : paths) {
        for (const json& bad : bad_values) {
            SCOPED_TRACE(path.to_string() + " = " + bad.dump());
            // A fresh copy each time keeps the damage to a single value, which the trace above
            // names.
            json damaged = good;
            damaged[path] = bad;
            game.files().write_text(game->_save_path(0), damaged.dump());
            game->_read_save();
            game->_start(true);
            game.step(5);
            game->_save();
            // Files of a signed-in owner start with "player-". A damaged run_user must not send
            // the guest's save into one of them.
            for (const auto& entry : std::filesystem::directory_iterator(game.files().data_dir()))
                EXPECT_FALSE(entry.path().filename().string().starts_with("player-")) << entry.path();
            const auto written = read_json_object(game.files(), game->_save_path(0));
            ASSERT_TRUE(written);
            // The checks run on the file written after the resume, so they cover loading, five
            // steps of play and saving together.
            expect_sane(*written, game.game());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChapter, OutOfRangeSaves, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace batu
