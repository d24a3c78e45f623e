// A timed run's points and the results waiting on the device: the one rule
// every screen and the rankings count by, and pending-score.json keeping
// every unsent result of every owner through damage, restarts and rewrites.
#include <cmath>

#include <gtest/gtest.h>

#include "core/json_file.h"
#include "core/run_points.h"
#include "online/pending_scores.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using testing::HeadlessGame;

// In the first row, 1035 coins give 10350, 18 enemies 1800 and the 3540 seconds left of the hour
// 7080, which makes 19230.
TEST(Points, CountGoldEnemiesSpeedHeartsAndDeaths) {
    struct Case {
        RunCounts run;
        int points;
        const char* why;
    };
    // The rows on either side of the hour pin the rounding: 0.4 s left is worth 0.8 and counts 0,
    // 0.6 s left is worth 1.2 and counts 1. The losses come off the sum before it is held at 0:
    // 200 + 300 - 1000 would be -500. The INT32_MAX row fails if the products are worked out in 32
    // bits and wrap.
    const Case cases[] = {
        {{1035, 18, 0, 0, 60}, 19230, "10 a coin, 100 an enemy and 2 for every second under an hour"},
        {{0, 0, 0, 0, 3600}, 0, "no speed bonus at an hour"},
        {{50, 0, 0, 0, 7200}, 500, "nor past it"},
        {{0, 0, 0, 0, 3599.6}, 0, "part of a point is dropped"},
        {{0, 0, 0, 0, 3599.4}, 1, "rounded down"},
        {{20, 3, 1, 0, 3600}, 300, "a lost heart costs 200"},
        {{20, 3, 0, 1, 3600}, 0, "a death costs 1000, and points never fall below 0"},
        {{0, 0, 40, 9, 0}, 0, "however much is lost"},
        {{INT32_MAX, INT32_MAX, 0, 0, 0}, INT32_MAX, "held inside an int"},
        {{10, 0, 0, 0, NAN}, 100, "a time that is no number earns no bonus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(run_points(c.run), c.points);
    }
}

TEST(Points, TheCompletionScreenCountsTheRunsCollectedGoldNotWhatIsLeftToSpend) {
    HeadlessGame game;
    game->_start(false);
    game->total_gold = 1035;
    game->gold = 1035;
    game->enemy_kills = 18;
    game->elapsed = 60;
    EXPECT_EQ(game->_points(), 19230);
    // Only gold drops here; total_gold stays 1035. Counting from gold would give 350 + 1800 + 7080
    // = 9230.
    game->gold = 35;  // a power bought
    EXPECT_EQ(game->_points(), 19230);
}

// The fixed counts, 4 kills, 1 hit, no deaths and 95.25 seconds, match the JSON texts in the tests
// below, so a change here has to be made there too.
PendingScore score(const std::string& run_id, int owner, int gold = 120) {
    return PendingScore{run_id, gold, 4, 1, 0, 95.25, owner};
}

struct Device {
    platform::Headless headless;
    platform::Files& files() { return headless.files(); }
    void put(const std::string& text) { files().write_text(PendingScores::FILE, text); }
    // Each call builds a new PendingScores from the files, so it shows what was stored and not
    // what another instance still holds in memory.
    std::vector<PendingScore> read() { return PendingScores(files()).scores(); }
};

TEST(PendingScoreFile, ReadsWhatItCanAndNothingDamaged) {
    struct Case {
        std::string text;
        std::vector<PendingScore> scores;
        const char* why;
    };
    const char* GOOD = R"({"run_id": "r1", "gold": 120, "kills": 4, "hits": 1, "deaths": 0, "seconds": 95.25, "user_id": 7})";
    // Seconds come back in hundredths, so 300.004 is read as 300. In the damaged list each object
    // has a single fault, so a check that goes missing lets exactly that entry through. The sound
    // result stands last, after a bare string and a null, to show that reading goes on past the
    // damage.
    const Case cases[] = {
        {"", {}, "an empty file"},
        {"{}", {}, "nothing pending"},
        {"[1, 2]", {}, "not an object"},
        {"{\"scores\": 3}", {}, "a list that is no list"},
        {GOOD, {score("r1", 7)}, "the one result an older game kept"},
        {R"({"scores": [)" + std::string(GOOD) + R"(, {"run_id": "r2", "gold": 5, "kills": 0, "hits": 0,
            "deaths": 2, "seconds": 300.004, "user_id": 9}]})",
         {score("r1", 7), PendingScore{"r2", 5, 0, 0, 2, 300, 9}}, "every owner's results, oldest first"},
        {R"({"scores": [{"run_id": "", "gold": 1, "kills": 0, "hits": 0, "deaths": 0, "seconds": 9, "user_id": 7},
            {"run_id": "a", "gold": -1, "kills": 0, "hits": 0, "deaths": 0, "seconds": 9, "user_id": 7},
            {"run_id": "b", "gold": 1.5, "kills": 0, "hits": 0, "deaths": 0, "seconds": 9, "user_id": 7},
            {"run_id": "c", "gold": 1, "kills": 0, "hits": 0, "deaths": 0, "seconds": -9, "user_id": 7},
            {"run_id": "d", "gold": 1, "kills": 0, "hits": 0, "deaths": 0, "seconds": 9, "user_id": 0},
            {"run_id": "e", "gold": 1, "kills": "x", "hits": 0, "deaths": 0, "seconds": 9, "user_id": 7},
            {"run_id": "f", "gold": 1, "kills": 0, "deaths": 0, "seconds": 9, "user_id": 7},
            {"run_id": "g", "gold": 1e300, "kills": 0, "hits": 0, "deaths": 0, "seconds": 9, "user_id": 7},
            "r3", null, )" + std::string(GOOD) + "]}",
         {score("r1", 7)}, "a damaged result is dropped and the sound ones kept"},
        {"{\"scores\": " + std::string(200, '[') + std::string(200, ']') + "}", {}, "too deep to read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Device device;
        device.put(c.text);
        EXPECT_EQ(device.read(), c.scores);
    }
}

TEST(PendingScoreFile, KeepsEveryUnsentResultOfEveryOwnerAcrossRestarts) {
    Device device;
    {
        PendingScores pending(device.files());
        pending.add(score("r1", 7));
        pending.add(score("r2", 9));
        pending.add(score("r3", 7));
        // The inner scope ends right after this, so the next instance can know the results only
        // from the file.
        pending._store();
    }
    PendingScores pending(device.files());
    ASSERT_EQ(pending.scores().size(), 3u) << "a later result never pushes out an earlier one";
    EXPECT_EQ(pending.first_of(7)->run_id, "r1") << "the oldest first";
    EXPECT_EQ(pending.first_of(9)->run_id, "r2");
    EXPECT_FALSE(pending.first_of(0)) << "nobody signed in owns nothing";
    EXPECT_FALSE(pending.first_of(8));

    // Run r1 must also keep its place: moved to the end, it would leave r3 as the first of owner
    // 7, with 120 gold instead of 500.
    pending.add(score("r1", 7, 500));
    ASSERT_EQ(pending.scores().size(), 3u) << "the same run reported again replaces its report";
    EXPECT_EQ(pending.first_of(7)->gold, 500);

    pending.remove("r1");
    pending._store();
    EXPECT_EQ(device.read(), (std::vector<PendingScore>{score("r2", 9), score("r3", 7)}));
    pending.remove("r2");
    pending.remove("r3");
    pending._store();
    // A missing file would read as "" through value_or and fail, so the file has to stay and hold
    // an empty object.
    EXPECT_EQ(device.files().read_text(PendingScores::FILE).value_or(""), "{}") << "nothing pending is {}";
}

// The whole object is compared, so an extra key such as user_id fails the test as surely as a
// missing count.
TEST(PendingScoreFile, TheFinishRequestCarriesTheCountsButNotTheOwner) {
    const nlohmann::json body = finish_body(score("r1", 7));
    EXPECT_EQ(body, nlohmann::json::parse(
                        R"({"run_id": "r1", "gold": 120, "kills": 4, "hits": 1, "deaths": 0, "seconds": 95.25})"));
    // Rounding goes to the nearest hundredth: 6123.456 becomes 6123 and 6123.5001 becomes 6124.
    // The second time lies just above the half because 61.235 has no exact double and could fall
    // on either side.
    EXPECT_DOUBLE_EQ(run_hundredths(61.23456), 61.23);
    EXPECT_DOUBLE_EQ(run_hundredths(61.235001), 61.24);
}

}  // namespace
}  // namespace batu
