// The cloud copy of the chapters' saves over loopback, as the game syncs:
// revisions, conflicts with the stored record, chapters opening in order,
// completions, the active chapter, the size caps, and racing uploads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server_fixture.h"
#include "src/core/chapter_limits.h"

namespace batu::server {
namespace {

using nlohmann::json;
using namespace testing;

// The client's limit on a reply.
constexpr std::size_t REPLY_LIMIT = 131072;

// Just the checkpoint and the finished flag vary; the other fields are fixed, so a test can
// rebuild the state it sent and compare it whole with what comes back.
json state_at(double checkpoint, bool finished = false) {
    return {{"gold", 120}, {"checkpoint", checkpoint}, {"chapter_finished", finished}, {"run_user", 1},
            {"cloud_revision", 0}, {"cloud_pending", true}};
}

// Each test gets its own data folder, server and account "ada", so revisions start from nothing
// and no test depends on another.
class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() : server(test_options(data.str())) {
        token = register_player(server.port(), "ada").body["token"];
    }

    // `revision` is the one the state was made from, not the one it will get: 0 for a chapter
    // without a record. An empty `as` means ada; any other text is sent as the session token,
    // valid or not.
    Reply upload(int chapter, std::int64_t revision, const json& state, const json& purchases = json::object(),
                 const std::string& as = "") {
        return post(server.port(), "save_progress",
                    {{"chapter", chapter}, {"revision", revision}, {"state", state}, {"purchases", purchases}},
                    game_headers(as.empty() ? token : as));
    }
    Reply progress(const std::string& as = "") {
        return get(server.port(), "progress", game_headers(as.empty() ? token : as));
    }

    // Chapters 1..n-1 finished, so chapter n is open.
    void open_until(int chapter) {
        // Every upload is based on 0, so this works while those chapters have no record, and it
        // leaves them at revision 1. A failed ASSERT here leaves this helper but not the test that
        // called it.
        for (int n = 1; n < chapter; ++n) ASSERT_EQ(upload(n, 0, state_at(9000, true)).status, 200) << n;
    }

    // The order of these members matters: the server is built from the folder's path, and on the
    // way out it is stopped before the folder is destroyed.
    TempDir data;
    RunningServer server;
    std::string token;
};

TEST_F(ProgressTest, ANewAccountHasNoRecordsAndChapterOneActive) {
    EXPECT_EQ(progress().body, (json{{"ok", true},
                                     {"completed_chapters", json::array()},
                                     {"chapters", json::object()},
                                     {"active_chapter", 1}}));
}

TEST_F(ProgressTest, EachStateIsTakenOnTopOfTheRevisionItWasMadeFrom) {
    const json boots{{"boots", true}};
    // Base 0 matches a chapter without a record, and the stored record gets revision 1.
    const Reply first = upload(1, 0, state_at(4200), boots);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    // The whole record is compared, so the state has to come back unchanged, its own
    // "cloud_revision" field included: the server's count is kept beside the state, not written
    // into it.
    EXPECT_EQ(first.body["chapters"]["1"], (json{{"revision", 1}, {"state", state_at(4200)}, {"purchases", boots}}));
    EXPECT_EQ(first.body["completed_chapters"], json::array());

    // Built on revision 1, so it is taken and becomes 2, the record the cases below collide with.
    EXPECT_EQ(upload(1, 1, state_at(8610)).body["chapters"]["1"]["revision"], 2);
    struct Case {
        const char* what;
        std::int64_t revision;
    };
    // The current revision is 2, so 1, 0 and 7 all miss it: the base must equal the stored
    // revision, and a higher one is no better than an older one.
    for (const Case& c : {Case{"an older base", 1}, Case{"a first upload again", 0}, Case{"a base never given", 7}}) {
        SCOPED_TRACE(c.what);
        const Reply stale = upload(1, c.revision, state_at(1));
        EXPECT_EQ(stale.status, 409);
        EXPECT_EQ(stale.body["ok"], false);
        EXPECT_EQ(stale.body["error"], "progress_conflict");
        EXPECT_EQ(stale.body["chapters"]["1"]["revision"], 2) << "the conflict brings the current record";
        EXPECT_EQ(stale.body["chapters"]["1"]["state"]["checkpoint"], 8610);
        EXPECT_EQ(stale.body["active_chapter"], 1);
    }
    EXPECT_EQ(progress().body["chapters"]["1"]["state"], state_at(8610)) << "no refused state was kept";
}

TEST_F(ProgressTest, ChaptersOpenInOrderAndAFinishedStateCompletesItsChapter) {
    // The whole body is compared: unlike a conflict, this refusal brings no chapter records along.
    EXPECT_EQ(upload(2, 0, state_at(1)).body, (json{{"ok", false}, {"error", "chapter_locked"}}));
    ASSERT_EQ(upload(1, 0, state_at(100)).status, 200);
    EXPECT_EQ(upload(2, 0, state_at(1)).error(), "chapter_locked") << "chapter one is not finished yet";
    // The finished flag in the uploaded state is what completes the chapter; no separate call is
    // made for it.
    const Reply finished = upload(1, 1, state_at(9000, true));
    EXPECT_EQ(finished.body["completed_chapters"], json::array({1}));
    EXPECT_EQ(login_player(server.port(), "ada").body["user"]["completed_chapters"], json::array({1}))
        << "the account record fills";

    const Reply second = upload(2, 0, state_at(5));
    ASSERT_EQ(second.status, 200);
    EXPECT_EQ(second.body["active_chapter"], 2);
    // This state has the finished flag false, on top of revision 2. Completion is remembered apart
    // from the state, so chapter two does not lock again.
    EXPECT_EQ(upload(1, 2, state_at(50)).body["completed_chapters"], json::array({1}))
        << "replaying a finished chapter keeps it completed";
    // Chapter two is open and has a record, but the upload just above was for chapter one: the
    // active chapter follows the last save, not the highest number.
    EXPECT_EQ(progress().body["active_chapter"], 1) << "the chapter last saved is the active one";
}

TEST_F(ProgressTest, EveryChapterIsANumberOneToFive) {
    open_until(5);
    const Reply fifth = upload(5, 0, state_at(3));
    ASSERT_EQ(fifth.status, 200);
    EXPECT_EQ(fifth.body["chapters"].size(), 5u);
    // Text and fractions are refused rather than converted: "1" is not taken as chapter 1, nor 1.5
    // rounded. All five chapters are open by now, so a locked chapter cannot be the reason.
    for (const json& chapter : {json(0), json(6), json(-1), json("1"), json(1.5), json(nullptr)}) {
        SCOPED_TRACE(chapter.dump());
        EXPECT_EQ(post(server.port(), "save_progress", {{"chapter", chapter}, {"revision", 0}, {"state", state_at(1)}},
                       game_headers(token))
                      .error(),
                  "bad_request");
    }
}

TEST_F(ProgressTest, MalformedUploadsAreRefusedAndKeepNothing) {
    // In order: no state, a state that is text, a state that is an array, a negative revision, a
    // revision as text, and purchases that are an array. The rest of each body would be accepted,
    // so the refusal comes from that one field.
    const json cases[] = {
        {{"chapter", 1}, {"revision", 0}},
        {{"chapter", 1}, {"revision", 0}, {"state", "text"}},
        {{"chapter", 1}, {"revision", 0}, {"state", json::array()}},
        {{"chapter", 1}, {"revision", -1}, {"state", state_at(1)}},
        {{"chapter", 1}, {"revision", "0"}, {"state", state_at(1)}},
        {{"chapter", 1}, {"revision", 0}, {"state", state_at(1)}, {"purchases", json::array()}},
    };
    for (const json& body : cases) {
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(post(server.port(), "save_progress", body, game_headers(token)).error(), "bad_request");
    }
    EXPECT_EQ(progress().body["chapters"], json::object());
}

TEST_F(ProgressTest, EveryActionNeedsASession) {
    // "x" is no token the server gave out. The upload would be valid for ada, so the session is
    // what it fails on.
    for (const Reply& reply : {progress("x"), upload(1, 0, state_at(1), json::object(), "x")}) {
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(reply.error(), "login_required");
    }
    const std::string bob = register_player(server.port(), "bob").body["token"];
    // Bob starts at revision 0 in chapter one as well: records and their revisions are counted per
    // account.
    ASSERT_EQ(upload(1, 0, state_at(77), json::object(), bob).status, 200);
    EXPECT_EQ(progress().body["chapters"], json::object()) << "one account never sees another's";
}

// A state as large as the cap allows, in compact JSON.
json state_of_bytes(std::size_t bytes) {
    json state = state_at(1);
    // The empty field goes in first so that dump() already counts its key, quotes and comma; after
    // that each 'x' adds exactly one byte. `bytes` must not be below that size, or the unsigned
    // subtraction wraps around.
    state["padding"] = "";
    state["padding"] = std::string(bytes - state.dump().size(), 'x');
    return state;
}

TEST_F(ProgressTest, TheLargestProgressReplyFitsTheGamesReplyLimit) {
    open_until(LAST_CHAPTER);
    // {"powers":""} takes 13 bytes in compact JSON, so the text fills the rest of the cap exactly.
    json purchases{{"powers", std::string(MAX_PURCHASES_BYTES - 13, 'p')}};
    ASSERT_EQ(purchases.dump().size(), MAX_PURCHASES_BYTES);
    for (int chapter = 1; chapter <= LAST_CHAPTER; ++chapter) {
        // open_until left the chapters before the last at revision 1, while the last one has no
        // record yet and starts from 0.
        const std::int64_t base = chapter < LAST_CHAPTER ? 1 : 0;
        // These states are not marked finished, yet the later chapters stay open because their
        // predecessors were completed before.
        const Reply full = upload(chapter, base, state_of_bytes(MAX_SAVE_STATE_BYTES), purchases);
        ASSERT_EQ(full.status, 200) << chapter << ": " << full.body.dump().substr(0, 200);
    }
    // A plain client is used because the limit concerns the bytes of the body as sent; the parsed
    // reply of the helpers no longer has that size.
    httplib::Client client("127.0.0.1", server.port());
    const auto reply = client.Get(api_path("progress"), game_headers(token));
    ASSERT_TRUE(reply);
    EXPECT_LT(reply->body.size(), REPLY_LIMIT);

    // Chapter one stands at revision 2 now, so the base is right and the single byte too many is
    // the reason for the refusal. The same holds for the purchases below, which are 13 bytes over.
    const Reply over = upload(1, 2, state_of_bytes(MAX_SAVE_STATE_BYTES + 1));
    EXPECT_EQ(over.error(), "too_large");
    EXPECT_EQ(upload(1, 2, state_at(1), {{"powers", std::string(MAX_PURCHASES_BYTES, 'p')}}).error(), "too_large");
}

TEST_F(ProgressTest, OfRacingUploadsOnTheSameRevisionExactlyOneWins) {
    constexpr int RACERS = 8;
    // Base 0 races to create the record, base 1 to replace it. The second round needs the first to
    // have left revision 1.
    for (std::int64_t base : {0, 1}) {
        SCOPED_TRACE(base);
        std::atomic<int> won{0};
        std::atomic<int> conflicts{0};
        std::vector<std::thread> racers;
        for (int i = 0; i < RACERS; ++i)
            racers.emplace_back([&, i] {
                // Every racer sends a different checkpoint, 1000 to 1007, so no two uploads are
                // the same state. `i` is captured by value because the loop goes on changing it
                // while the threads run.
                const Reply reply = upload(1, base, state_at(1000 + i));
                if (reply.status == 200) ++won;
                if (reply.error() == "progress_conflict") ++conflicts;
            });
        for (std::thread& racer : racers) racer.join();
        EXPECT_EQ(won, 1);
        // Counting the conflicts too shows that the seven losers were told so, not dropped or
        // failed with some other error.
        EXPECT_EQ(conflicts, RACERS - 1);
        // One step up, not eight: the losers left no trace in the revision.
        EXPECT_EQ(progress().body["chapters"]["1"]["revision"], base + 1);
    }
}

// The reply to an upload lost with the server: after a restart the stored
// record is the state that was sent, and sending it again on the old base
// meets a conflict whose record equals it, so the game settles on it.
TEST(ProgressRestart, AnUploadWhoseReplyWasLostIsThereAfterARestart) {
    // Lives outside the block below, so both servers work on the same folder while the first is
    // gone before the second starts.
    TempDir data;
    const json state = state_at(4200);
    std::string token;
    {
        RunningServer first(test_options(data.str()));
        token = register_player(first.port(), "ada").body["token"];
        // The status is checked for the test's sake; nothing else of the reply is used, as for a
        // game that never received it.
        ASSERT_EQ(post(first.port(), "save_progress", {{"chapter", 1}, {"revision", 0}, {"state", state}},
                       game_headers(token))
                      .status,
                  200);
    }
    RunningServer again(test_options(data.str()));
    // The token from before the restart is still accepted, so the retry gets as far as the
    // revision check: base 0 against a stored 1.
    const Reply retried =
        post(again.port(), "save_progress", {{"chapter", 1}, {"revision", 0}, {"state", state}}, game_headers(token));
    EXPECT_EQ(retried.error(), "progress_conflict");
    EXPECT_EQ(retried.body["chapters"]["1"], (json{{"revision", 1}, {"state", state}, {"purchases", json::object()}}));
    EXPECT_EQ(get(again.port(), "progress", game_headers(token)).body["chapters"]["1"]["revision"], 1)
        << "nothing was stored twice";
}

}  // namespace
}  // namespace batu::server
