// Timed runs over loopback: the server's points, run ids, one finish per run,
// every forged finish refused with the one code the game drops, and the
// rankings with their order, one row per player and their filters.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/runs.h"
#include "server_fixture.h"
#include "src/core/chapter_limits.h"

namespace batu::server {
namespace {

using nlohmann::json;
using namespace testing;

// Checks the scoring function directly, without a server.
TEST(RunPoints, AreTheGamesPoints) {
    struct Case {
        std::int64_t gold, kills, hits, deaths, centiseconds, points;
    };
    // Gold counts 10, a kill 100, and each second under an hour 2; a hit costs 200 and a death
    // 1000. The first row: 10350 + 1800 + 2 * (3600 - 60) = 19230. The last comes to 9330.88 and
    // is rounded down.
    const Case cases[] = {
        {1035, 18, 0, 0, 6000, 19230},
        {0, 0, 0, 0, 360000, 0},          // no time bonus at an hour
        {100, 0, 0, 0, 500000, 1000},     // nor beyond it
        {0, 0, 0, 0, 359950, 1},          // half a second under: one point
        {0, 0, 0, 0, 359975, 0},          // a quarter: half a point, rounded down
        {10, 1, 3, 2, 360000, 0},         // never below 0
        {500, 10, 2, 1, 123456, 9330},    // 5000 + 1000 + 4730.88 - 400 - 1000
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_points(c.gold, c.kills, c.hits, c.deaths, c.centiseconds), c.points)
            << c.gold << " " << c.kills << " " << c.hits << " " << c.deaths << " " << c.centiseconds;
}

// The server's clock, a run's worth of minutes ahead once a run has begun.
std::atomic<std::int64_t> clock_skew_ms{0};
// Finishes are judged 300 seconds after their begin, so a reported time is plausible between the
// chapter's minimum and about that.
constexpr std::int64_t RUN_LENGTH_MS = 5 * 60 * 1000;

// The ordinary test settings with the run clock replaced. The server calls it from its own threads
// while a test moves the skew, which is why the skew is atomic.
ServerOptions runs_options(const std::string& data_dir) {
    ServerOptions options = test_options(data_dir);
    options.run_clock = [] { return wall_clock_ms() + clock_skew_ms.load(); };
    return options;
}

// A fresh server with one account, ada, whose country shows up in the rankings. The clock skew is
// shared by all tests in the process, unlike the members here.
class RunsTest : public ::testing::Test {
protected:
    RunsTest() : server(runs_options(data.str())) {
        // A test that stopped early could have left the clock ahead, so it is set back before any
        // run begins.
        clock_skew_ms = 0;
        ada = register_player(port(), "ada", "correct horse", "", "TR").body["token"];
    }

    int port() const { return server.port(); }

    // An empty `run_id` asks for a new run; a given one asks to go on with that run.
    Reply begin(const std::string& token, int chapter = 1, const std::string& run_id = "",
                const std::string& platform = "windows") {
        return post(port(), "begin", {{"platform", platform}, {"chapter", chapter}, {"run_id", run_id}},
                    game_headers(token));
    }
    // For tests that need a run and not the reply. A failed begin is reported here and gives an
    // empty id.
    std::string begun(const std::string& token, int chapter = 1, const std::string& platform = "windows") {
        const Reply reply = begin(token, chapter, "", platform);
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return reply.body.value("run_id", "");
    }
    // Reported as if the run had taken its time: the clock is moved on past it, and back after.
    Reply finish(const std::string& token, json report) {
        // The skew holds for the whole server, not for this request, so this helper must not be
        // called from several threads at once: the first to return would set the clock back under
        // the others.
        clock_skew_ms = RUN_LENGTH_MS;
        Reply reply = post(port(), "finish", report, game_headers(token));
        clock_skew_ms = 0;
        return reply;
    }
    // Rankings are asked for without a session, so anybody may read them.
    json rows(const std::string& platform = "all", const std::string& chapter = "1") {
        const Reply reply = get(port(), "leaderboard&platform=" + platform + "&chapter=" + chapter);
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return reply.body["rows"];
    }
    // Chapters before `chapter` finished through the cloud save.
    void open_until(const std::string& token, int chapter) {
        // The finished flag is all the state needs here. The base is 0, so these chapters must
        // have no cloud record yet.
        for (int n = 1; n < chapter; ++n)
            ASSERT_EQ(post(port(), "save_progress",
                           {{"chapter", n}, {"revision", 0}, {"state", {{"chapter_finished", true}}}},
                           game_headers(token))
                          .status,
                      200);
    }

    TempDir data;
    RunningServer server;
    std::string ada;
};

// Builds the body of a finish without sending it, so a test can send the same report twice or
// alter one number. Points are not part of it: the server works them out.
json report(const std::string& run_id, int gold, int kills, double seconds, int hits = 0, int deaths = 0) {
    return {{"run_id", run_id}, {"gold", gold}, {"kills", kills}, {"hits", hits}, {"deaths", deaths},
            {"seconds", seconds}};
}

// Chapter one's minimum time, which is itself still accepted. Tests use it so that the time is
// valid and the same for every run unless the case is about time.
const double FLOOR = chapter_limits(1)->minimum_seconds;

TEST_F(RunsTest, AFinishedRunIsScoredByTheServerAndRanked) {
    const std::string run = begun(ada);
    // The length the made-up id in the forged finishes also has, so that one is refused for being
    // unknown and not for its shape.
    EXPECT_EQ(run.size(), 32u);
    EXPECT_EQ(finish(ada, report(run, 1035, 18, FLOOR)).body, (json{{"ok", true}}));
    // Two points for each second under an hour; the gold and kills below add 1035 * 10 and 18 *
    // 100.
    const double bonus = (3600 - FLOOR) * 2;
    EXPECT_EQ(rows(), json::array({{{"rank", 1},
                                    {"username", "ada"},
                                    {"country", "TR"},
                                    {"score", std::int64_t(10350 + 1800 + bonus)},
                                    {"gold", 1035},
                                    {"kills", 18},
                                    {"hits", 0},
                                    {"seconds", FLOOR}}}));
    // Finishing a run completes the chapter on the account as well, without an upload of the save.
    EXPECT_EQ(login_player(port(), "ada").body["user"]["completed_chapters"], json::array({1}));
}

TEST_F(RunsTest, ARepeatedFinishIsTakenAndChangesNothing) {
    const std::string run = begun(ada);
    const json first = report(run, 500, 5, FLOOR + 0.5, 1);
    ASSERT_EQ(finish(ada, first).status, 200);
    const json ranked = rows();
    // A game that missed the first reply sends the same report again, and has to hear success to
    // stop trying.
    EXPECT_EQ(finish(ada, first).body, (json{{"ok", true}}));
    EXPECT_EQ(rows(), ranked);
    // The same run with 900 gold instead of 500 is a different result, so it is refused although
    // the numbers would be valid for an open run.
    EXPECT_EQ(finish(ada, report(run, 900, 5, FLOOR + 0.5, 1)).error(), "run_refused")
        << "a finished run keeps its first result";
    EXPECT_EQ(rows(), ranked);
}

TEST_F(RunsTest, RacingIdenticalFinishesAreAllTakenAndRankOnce) {
    constexpr int RACERS = 6;
    const std::string run = begun(ada);
    // Set once around the whole race instead of through finish(), which would turn the clock back
    // while other racers are still waiting.
    clock_skew_ms = RUN_LENGTH_MS;
    std::atomic<int> taken{0};
    std::vector<std::thread> racers;
    for (int i = 0; i < RACERS; ++i)
        racers.emplace_back([&] {
            // All threads send the same report for one run, so whichever comes first stores it and
            // the rest count as repeats.
            if (post(port(), "finish", report(run, 300, 4, FLOOR + 1), game_headers(ada)).status == 200) ++taken;
        });
    for (std::thread& racer : racers) racer.join();
    clock_skew_ms = 0;
    EXPECT_EQ(taken, RACERS);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]["gold"], 300);
}

TEST_F(RunsTest, ForgedFinishesAreRefusedWithOneCode) {
    // Both runs are begun and unfinished, so each report below fails for its own fault and not
    // because a run is closed.
    const std::string run = begun(ada);
    const std::string bob = register_player(port(), "bob").body["token"];
    const std::string bobs_run = begun(bob);
    // The limits come from the same table the game uses, so the cases stay one above the maximum
    // if a chapter changes.
    const int most_gold = chapter_limits(1)->maximum_gold;
    const int most_kills = chapter_limits(1)->most_kills();
    struct Case {
        const char* what;
        json report;
    };
    // Wrong types and missing fields give the same answer as implausible numbers. Among the times,
    // one is a hundredth of a second under the minimum, and one claims 310 seconds when the clock
    // has moved on by 300.
    const Case cases[] = {
        {"gold above the chapter's", report(run, most_gold + 1, 0, FLOOR)},
        {"kills above the chapter's", report(run, 0, most_kills + 1, FLOOR)},
        {"negative gold", report(run, -1, 0, FLOOR)},
        {"negative hits", report(run, 0, 0, FLOOR, -1)},
        {"fractional kills",
         {{"run_id", run}, {"gold", 0}, {"kills", 1.5}, {"hits", 0}, {"deaths", 0}, {"seconds", FLOOR}}},
        {"gold as text",
         {{"run_id", run}, {"gold", "5"}, {"kills", 0}, {"hits", 0}, {"deaths", 0}, {"seconds", FLOOR}}},
        {"a count missing", {{"run_id", run}, {"gold", 5}, {"kills", 0}, {"hits", 0}, {"seconds", FLOOR}}},
        {"faster than possible", report(run, 0, 0, FLOOR - 0.01)},
        {"longer than since it began", report(run, 0, 0, RUN_LENGTH_MS / 1000 + 10)},
        {"no time", {{"run_id", run}, {"gold", 0}, {"kills", 0}, {"hits", 0}, {"deaths", 0}}},
        {"someone else's run", report(bobs_run, 10, 0, FLOOR)},
        {"a run never begun", report("0123456789abcdef0123456789abcdef", 10, 0, FLOOR)},
        {"no run id", report("", 10, 0, FLOOR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ada sends all of them, so the report with Bob's run id is a valid one in the wrong
        // hands.
        const Reply refused = finish(ada, c.report);
        EXPECT_EQ(refused.body, (json{{"ok", false}, {"error", "run_refused"}}));
        EXPECT_EQ(refused.status, 422) << "never 401: a refusal does not sign the game out";
    }
    EXPECT_EQ(rows(), json::array());
    // The same run that was refused again and again is still open, and takes the highest gold and
    // kills together.
    EXPECT_EQ(finish(ada, report(run, most_gold, most_kills, FLOOR)).status, 200) << "the maxima themselves are fine";
    EXPECT_EQ(finish(bob, report(bobs_run, 10, 0, FLOOR)).status, 200) << "refusals spent nothing of the run";
}

TEST_F(RunsTest, BeginChecksTheChapterAndResumesTheRunItWasGiven) {
    // Ada has finished nothing yet, so chapter two is a real chapter she may not enter; 0 and 6
    // below are no chapters at all.
    EXPECT_EQ(begin(ada, 2).error(), "chapter_locked");
    EXPECT_EQ(begin("", 1).status, 401);
    for (const Reply& bad : {begin(ada, 0), begin(ada, 6), begin(ada, 1, "", "playstation"), begin(ada, 1, "", "")})
        EXPECT_EQ(bad.error(), "bad_request");
    const std::string run = begun(ada);
    EXPECT_EQ(begin(ada, 1, run).body["run_id"], run) << "a saved run resumes under its id";
    // The id is not refused when it does not fit: the begin succeeds with a new run, and the old
    // one stays open, as the finish further down shows.
    EXPECT_NE(begin(ada, 1, run, "web").body["run_id"], run) << "on another platform it is another run";
    const std::string bob = register_player(port(), "bob").body["token"];
    EXPECT_NE(begin(bob, 1, run).body["run_id"], run) << "nobody takes over another's run";
    ASSERT_EQ(finish(ada, report(run, 1, 0, FLOOR)).status, 200);
    EXPECT_NE(begin(ada, 1, run).body["run_id"], run) << "a finished run is never begun again";
    // Chapter one was completed by the run above, but that left no cloud record, so an upload on
    // base 0 still fits.
    open_until(ada, 3);
    EXPECT_EQ(begin(ada, 3).status, 200);
    // The last save was for chapter two, so it is the begin that made chapter three active.
    EXPECT_EQ(get(port(), "progress", game_headers(ada)).body["active_chapter"], 3);
}

TEST_F(RunsTest, RankingsKeepEachPlayersBestInOrderPerPlatform) {
    const std::string bob = register_player(port(), "bob", "correct horse", "", "AZ").body["token"];
    const std::string cem = register_player(port(), "cem", "correct horse", "", "DE").body["token"];
    // Ada's better run is her second; Bob ties her score in a longer time; Cem plays on the web.
    ASSERT_EQ(finish(ada, report(begun(ada), 100, 0, FLOOR)).status, 200);
    // Better than the run before it, so it has to replace that one; the worse third run must not
    // replace it in turn.
    ASSERT_EQ(finish(ada, report(begun(ada), 400, 0, FLOOR)).status, 200);
    ASSERT_EQ(finish(ada, report(begun(ada), 200, 0, FLOOR)).status, 200);
    // 401 gold is 4010 points against Ada's 4000, and five seconds more cost 10 points of bonus,
    // so both totals are equal and the time has to decide.
    ASSERT_EQ(finish(bob, report(begun(bob), 401, 0, FLOOR + 5)).status, 200);  // 10 more, 10 less bonus
    ASSERT_EQ(finish(cem, report(begun(cem, 1, "web"), 10, 0, FLOOR)).status, 200);

    // Turns rows into texts such as "ada#1", so one comparison covers who is listed, in which
    // order and with which rank.
    auto names = [](const json& rows) {
        std::vector<std::string> listed;
        for (const json& row : rows) listed.push_back(row["username"].get<std::string>() + "#" + row["rank"].dump());
        return listed;
    };
    EXPECT_EQ(names(rows("all")), (std::vector<std::string>{"ada#1", "bob#2", "cem#3"}))
        << "equal scores: the shorter time first";
    EXPECT_EQ(rows("all")[0]["gold"], 400) << "one row per player: the best";
    EXPECT_EQ(names(rows("windows")), (std::vector<std::string>{"ada#1", "bob#2"}));
    EXPECT_EQ(names(rows("web")), (std::vector<std::string>{"cem#1"}));
    EXPECT_EQ(rows("android"), json::array());
    EXPECT_EQ(rows("all", "2"), json::array());
    // Here "all" is not a sum of whatever was played: a player needs a result in every chapter,
    // and these three have played chapter one alone.
    EXPECT_EQ(rows("all", "all"), json::array()) << "nobody has a best of every chapter";
    for (const char* query : {"leaderboard&platform=xbox&chapter=1", "leaderboard&platform=all&chapter=0",
                              "leaderboard&platform=all&chapter=one"})
        EXPECT_EQ(get(port(), query).error(), "bad_request") << query;
}

TEST_F(RunsTest, BeginsArePacedPerAccount) {
    // Read from the default settings, so the test follows the limit when it changes. None of these
    // runs is finished; beginning is what counts.
    const int limit = BeginLimit{}.per_account;
    for (int i = 0; i < limit; ++i) ASSERT_EQ(begin(ada).status, 200) << i;
    EXPECT_EQ(begin(ada).error(), "too_many_requests");
    // Bob comes from the same loopback address, so the pace is kept by account and not by address.
    const std::string bob = register_player(port(), "bob").body["token"];
    EXPECT_EQ(begin(bob).status, 200) << "another player is not held up";
}

TEST_F(RunsTest, ARankingHoldsFiftyRowsAtMost) {
    // Three players more than fit, with gold from 0 to 52 and equal times, so the gold alone sets
    // the order.
    for (int i = 0; i < RANKING_ROWS + 3; ++i) {
        const std::string token = register_player(port(), "player" + std::to_string(i)).body["token"];
        ASSERT_EQ(finish(token, report(begun(token), i, 0, FLOOR)).status, 200);
    }
    const json top = rows();
    ASSERT_EQ(top.size(), std::size_t(RANKING_ROWS));
    // The last to play leads with 52 gold. Fifty rows down the list ends at player3, and the three
    // with the least gold are left out.
    EXPECT_EQ(top[0]["username"], "player52");
    EXPECT_EQ(top[RANKING_ROWS - 1]["rank"], RANKING_ROWS);
}

}  // namespace
}  // namespace batu::server
