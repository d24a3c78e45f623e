// The process: arguments, scene requests, the hand-over store and the loop clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/main_loop.h"
#include "platform/process.h"

namespace batu::platform {
namespace {

// Builds Process objects from literal arguments, query parameters and page details, and checks
// that one-shot values are gone once taken. The query parser and the page getters are static, so
// they are called without an object. The last test feeds a FixedStepClock made-up durations
// instead of waiting, and its checks must keep their order because each starts from the backlog
// the previous one left.
TEST(Process, HandOverRecordsAreReadOnce) {
    Process process({"--chapter-two-menu"}, {}, {});
    EXPECT_TRUE(process.has_argument("--chapter-two-menu"));
    EXPECT_FALSE(process.has_argument("--chapter-one-menu"));
    process.hand_over("journey_transfer", {{"gold", 40}});
    EXPECT_TRUE(process.has_hand_over("journey_transfer"));
    auto record = process.take_hand_over("journey_transfer");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["gold"], 40);
    EXPECT_FALSE(process.take_hand_over("journey_transfer"));
}

TEST(Process, SceneRequestIsTakenOnce) {
    Process process({}, {}, {}, {{"lang", "en"}});
    EXPECT_FALSE(process.take_scene_request());
    process.request_scene("castle_full");
    // A second request replaces the first instead of queuing behind it: one take gives
    // final_chapter and the next finds nothing.
    process.request_scene("final_chapter");
    EXPECT_EQ(process.take_scene_request().value_or(""), "final_chapter");
    EXPECT_FALSE(process.take_scene_request());
    EXPECT_EQ(process.query_parameter("lang").value_or(""), "en");
    EXPECT_FALSE(process.query_parameter("host"));
}

TEST(Process, ReadsThePageQueryLikeABrowser) {
    // A bare flag gets an empty value, while =lost has no name and is dropped. In 1%2 one digit
    // follows the percent sign where an escape needs two.
    const auto query = Process::parse_query("?lang=en&name=Bat%C4%B1+Han&flag&=lost&x=1%2");
    EXPECT_EQ(query.at("lang"), "en");
    EXPECT_EQ(query.at("name"), "Batı Han") << "percent escapes and plus signs decoded";
    EXPECT_EQ(query.at("flag"), "");
    EXPECT_EQ(query.at("x"), "1%2") << "a broken escape stays as written";
    EXPECT_EQ(query.count(""), 0u);
    EXPECT_TRUE(Process::parse_query("").empty());
    EXPECT_TRUE(Process::page_query().empty()) << "there is no page off the web";
    EXPECT_TRUE(Process::page_address().host.empty());
    EXPECT_TRUE(Process::page_address().origin.empty());
}

TEST(Process, KnowsItsPageAndItsEnvironment) {
    Process process({}, {}, {}, {}, {"localhost", "http://localhost:8000"});
    EXPECT_EQ(process.page().host, "localhost");
    EXPECT_EQ(process.page().origin, "http://localhost:8000");
    ::setenv("BATU_PROCESS_TEST", "value", 1);
    // The variable was set after process was built, so the lookup reads the environment when
    // asked.
    EXPECT_EQ(process.environment("BATU_PROCESS_TEST").value_or(""), "value");
    ::unsetenv("BATU_PROCESS_TEST");
    EXPECT_FALSE(process.environment("BATU_PROCESS_TEST"));
}

TEST(FixedStepClock, SpendsRealTimeInWholeStepsAndDropsLongStalls) {
    FixedStepClock clock;
    EXPECT_EQ(clock.advance(STEP_SECONDS * 0.5), 0);
    // Half a step is still waiting, so 0.5 + 0.6 = 1.1 steps: one is run and 0.1 stays.
    EXPECT_EQ(clock.advance(STEP_SECONDS * 0.6), 1);
    EXPECT_NEAR(clock.backlog(), STEP_SECONDS * 0.1, 1e-9);
    int steps = 0;
    for (int frame = 0; frame < 600; ++frame) steps += clock.advance(1.0 / 144);  // a fast monitor
    // 600 frames of 1/144 s last about 4.17 s, which is 250 steps at 60 a second; the tolerance
    // covers rounding and the starting backlog.
    EXPECT_NEAR(steps, 250, 1);
    EXPECT_EQ(clock.advance(3.0), MAX_CATCH_UP_STEPS) << "a stall only costs a few catch-up steps";
    EXPECT_EQ(clock.advance(0), 0) << "and its backlog is dropped";
    EXPECT_EQ(clock.advance(-1), 0);
}

}  // namespace
}  // namespace batu::platform
