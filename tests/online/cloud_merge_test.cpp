// How the cloud copy of the chapter saves takes the server's replies: a
// scripted peer answers "progress" with the records of each step, and the
// account files, backups, purchases and the upload queue are read back from
// the player's data folder. Uploads are refused (a server error), so what is
// queued stays queued for the next step to see.
#include <algorithm>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "core/json_file.h"
#include "hub_fixture.h"
#include "support/loopback_responder.h"

namespace batu {
namespace {

using nlohmann::json;
using testing::GameOptions;
using testing::Hub;
using testing::LoopbackResponder;
using testing::ReceivedRequest;

constexpr int OWNER = 7;  // the account of the stored session
constexpr const char* BACKED_UP_NOTICE = "Başka cihazdaki güncel kayıt alındı; bu cihazın önceki kaydı yedeklendi.";

// The "action=" in front matters: "action=save_progress" does not contain "action=progress", so an
// upload is not taken for a request for the records.
bool is_action(const ReceivedRequest& request, const std::string& action) {
    return request.target.find("action=" + action) != std::string::npos;
}

// The server of the test: "progress" answers what the step set; the check of
// the stored session and every upload fail, so nothing syncs or uploads by itself.
class CloudPeer {
public:
    // The handler checks the action first and answers 503 to anything but "progress". It takes the
    // lock because a test may set the next reply while a request is being answered.
    CloudPeer()
        : peer_([this](const ReceivedRequest& request) {
              if (!is_action(request, "progress")) return testing::http_answer(503, "{}");
              std::lock_guard<std::mutex> lock(mutex_);
              return testing::http_answer(200, progress_.dump());
          }) {}

    void answer_progress(json reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        progress_ = std::move(reply);
    }
    std::string address() const { return peer_.url("/api/index.php"); }
    // Counts the uploads that arrived, and all of them are refused, so the number shows how often
    // the hub has tried.
    size_t uploads() const {
        const auto requests = peer_.requests();
        return size_t(std::count_if(requests.begin(), requests.end(),
                                    [](const ReceivedRequest& r) { return is_action(r, "save_progress"); }));
    }

private:
    std::mutex mutex_;
    json progress_ = {{"ok", true}, {"chapters", json::object()}};
    // Declared last so that it is built after the mutex and the reply its handler uses, and
    // destroyed before them.
    LoopbackResponder peer_;
};

json progress_reply(json chapters) {
    return {{"ok", true}, {"chapters", std::move(chapters)}, {"completed_chapters", {1}}, {"active_chapter", 1}};
}

// The revision and purchases stand beside the state. A state may carry a cloud_revision of its
// own, and several tests make the two differ to see which one is believed.
json record(int revision, json state, json purchases) {
    return {{"revision", revision}, {"state", std::move(state)}, {"purchases", std::move(purchases)}};
}

// Runs made here differ in the checkpoint alone, so that number tells in the checks which run a
// file holds. The run_user makes the save the owner's even when it lies in a guest file.
json forest_run(float checkpoint) {
    return {{"chapter", 1}, {"run_user", OWNER}, {"checkpoint", checkpoint}, {"gold", 12}, {"boots", true},
            {"chapter_finished", true}, {"complete", true}};
}

// The gold also decides the second puzzle: 40 gives solved [true, false] and 999 gives [true,
// true]. A merge that took the gold but kept the old puzzles would therefore be noticed.
json mill_run(int gold) {
    return {{"chapter", 3}, {"run_user", OWNER}, {"gold", gold},
            {"mill_puzzles", {{"solved", {true, gold > 100}}, {"claimed", {false, false}}, {"sequence", {2, 0, 1}}}}};
}

json castle_run() {
    return {{"chapter", 4}, {"run_user", OWNER}, {"checkpoint", 3120},
            {"castle_state", {{"guards", {1, 4}}, {"dog", {{"seal_reward", true}, {"dog_hp", 3}}}}}};
}

// A hub with a stored session, pointed at the scripted peer. The constructor waits until the
// start-up requests are answered, so a test begins with the session check already failed and no
// sync done.
struct CloudGame : Hub {
    CloudGame(const CloudPeer& peer, std::map<std::string, std::string> files = {})
        : Hub(options(peer, std::move(files))) {
        wait_for_replies();
    }
    // Static because its result is needed to build the base class, before this object exists. The
    // given files become part of the options, so they are in place when the hub starts.
    static GameOptions options(const CloudPeer& peer, std::map<std::string, std::string> files) {
        GameOptions options = testing::hub_options("tr", true);
        options.settings.backend_address = peer.address();
        for (auto& [name, text] : files) options.files[name] = text;
        return options;
    }

    CloudProgress& cloud() { return portal().cloud(); }
    // Gives an empty object when there is nothing to read, so the helpers built on it need no case
    // for a file that was not written.
    json file(const std::string& name) { return read_json_object(files(), name).value_or(json::object()); }
    json account_file(int chapter) { return file(CloudProgress::path(chapter, OWNER)); }
    // One file holds the purchases of the whole account, with the chapter number as a text key:
    // chapter 3 of account 7 is "3" in purchases-7.json.
    json purchases(int chapter) { return file("purchases-" + std::to_string(OWNER) + ".json").value(std::to_string(chapter), json::object()); }
    bool queued(int chapter) {
        for (const auto& [waiting, state] : cloud().pending)
            if (waiting == chapter) return true;
        return false;
    }
    // Finds the backups by the start of their names, as the rest differs from one to the next. A
    // directory is listed in no fixed order, so with more than one backup a check has to search
    // the result instead of relying on positions.
    std::vector<json> backups(int chapter) {
        std::vector<json> found;
        const std::string prefix = CloudProgress::backup_prefix(chapter, OWNER);
        for (const auto& entry : std::filesystem::directory_iterator(files().data_dir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) found.push_back(file(name));
        }
        return found;
    }
    void sync() {
        cloud().sync();
        // A failed ASSERT leaves this function but not the test that called it, so the checks
        // after a sync still run.
        ASSERT_TRUE(wait_for_replies());
    }
};

// The eight steps run in order on one device, each on what the last left behind.
TEST(CloudMerge, TheEdgeCasesOfOneDeviceInTurn) {
    CloudPeer peer;
    // Both files are guest saves, stamped with the owner's id. Chapter one is used from the first
    // step on, and chapter three is looked at only in the seventh.
    CloudGame game(peer, {{"forest-save.json", forest_run(4200).dump()}, {"mill-save.json", mill_run(40).dump()}});
    ASSERT_EQ(game.cloud().synced_owner, 0) << "the stored session could not be checked: nothing synced yet";

    // act changes the peer or the game and check reads what came of it. Both get the same game for
    // all steps, so a step moved or left out changes what the later ones start from.
    struct Step {
        const char* what;
        std::function<void(CloudGame&)> act;
        std::function<void(CloudGame&)> check;
    };
    const Step steps[] = {
        {"a finished guest save of the owner with no cloud record is offered to the cloud",
         [&](CloudGame& g) {
             // A good reply without chapters means that the cloud has nothing for this account,
             // which is not the same as a sync that failed.
             peer.answer_progress(progress_reply(json::object()));
             g.sync();
         },
         [](CloudGame& g) {
             const json local = g.account_file(1);
             EXPECT_EQ(local["checkpoint"], 4200);
             // Revision 0 means that no cloud record is known yet. The save stays pending after
             // the sync because the peer refused its upload.
             EXPECT_EQ(local["cloud_revision"], 0);
             EXPECT_EQ(local["cloud_pending"], true);
             EXPECT_TRUE(g.queued(1));
             EXPECT_EQ(g.cloud().pending.front().first, 1) << "chapter one was queued first";
         }},
        {"the cloud at revision 1 holding that save: no longer pending, its boots reach the purchases",
         [&](CloudGame& g) {
             // Read back from the account file, so the record carries cloud_revision 0 and
             // cloud_pending true inside its state. After the merge the file must say 1 and false,
             // which come from the record around it.
             json uploaded = g.account_file(1);
             peer.answer_progress(progress_reply({{"1", record(1, uploaded, {{"boots", true}})}}));
             g.sync();
         },
         [](CloudGame& g) {
             EXPECT_EQ(g.account_file(1)["cloud_pending"], false);
             EXPECT_EQ(g.account_file(1)["cloud_revision"], 1);
             EXPECT_FALSE(g.queued(1));
             EXPECT_EQ(g.purchases(1)["boots"], true);
             EXPECT_TRUE(g.backups(1).empty()) << "the same run is no reason for a backup";
         }},
        {"never synced in this run, a new save takes revision 1 from the file and wins over revision 1",
         [&](CloudGame& g) {
             // Puts the game back to not having synced, with no revisions in memory. The 1
             // expected below can then come only from the account file that the step before left.
             g.cloud().synced_owner = 0;
             g.cloud().revisions.clear();
             json next = forest_run(4200);
             // The checkpoint stays at 4200 and the gold goes from 12 to 30, so the gold shows
             // which save won. The peer still answers with revision 1 and 12 gold.
             next["gold"] = 30;
             g.cloud().queue_save(1, next);
             EXPECT_EQ(g.account_file(1)["cloud_revision"], 1);
             EXPECT_EQ(g.account_file(1)["cloud_pending"], true);
             g.sync();
         },
         [](CloudGame& g) {
             EXPECT_EQ(g.account_file(1)["gold"], 30);
             EXPECT_EQ(g.account_file(1)["checkpoint"], 4200);
             EXPECT_TRUE(g.queued(1));
         }},
        {"revision 2 from another device replaces the pending save after backing it up",
         [&](CloudGame& g) {
             json newer = forest_run(8610);
             // Stamps that must not be believed: the state says revision 1 and pending, while its
             // record is revision 2. The file has to end with 2 and the chapter out of the queue.
             newer["cloud_revision"] = 1;
             newer["cloud_pending"] = true;
             peer.answer_progress(progress_reply({{"1", record(2, newer, {{"boots", true}})}}));
             g.sync();
         },
         [](CloudGame& g) {
             EXPECT_EQ(g.account_file(1)["checkpoint"], 8610);
             EXPECT_EQ(g.account_file(1)["cloud_revision"], 2);
             const auto backups = g.backups(1);
             // Stops this check unless there is exactly one backup, as the next lines read the
             // first element. It must be the save with 30 gold from the step before, not the
             // cloud's run.
             ASSERT_EQ(backups.size(), 1u);
             EXPECT_EQ(backups[0]["checkpoint"], 4200);
             EXPECT_EQ(backups[0]["gold"], 30);
             EXPECT_EQ(g->message, BACKED_UP_NOTICE);
             EXPECT_FALSE(g.queued(1));
             EXPECT_FALSE(g.cloud().conflicted) << "on the title screen no run in play was replaced";
         }},
        {"another account's state of the same chapter is nobody's here",
         [](CloudGame&) {},
         [](CloudGame& g) {
             EXPECT_TRUE(g.cloud().local_state(1, OWNER + 1).empty());
             EXPECT_FALSE(g.cloud().local_state(1, OWNER).empty());
         }},
        {"while conflicted a save goes to the concurrent copy and the account file keeps the cloud's",
         [](CloudGame& g) {
             g.cloud().conflicted = true;  // as an upload's conflict leaves it
             g.cloud().queue_save(1, forest_run(5000));
         },
         [](CloudGame& g) {
             EXPECT_EQ(g.account_file(1)["checkpoint"], 8610);
             EXPECT_EQ(g.file(CloudProgress::concurrent_path(1, OWNER))["checkpoint"], 5000);
         }},
        {"a chapter-three guest save is queued; a later record replaces it, puzzles and purchases too",
         [&](CloudGame& g) {
             // Chapter one is sent back just as its file has it, at the revision it already holds,
             // so this step is about chapter three alone.
             json chapters = {{"1", record(2, g.account_file(1), {{"boots", true}})}};
             peer.answer_progress(progress_reply(chapters));
             g.sync();
             // Checked here and not in the check below, because the second sync of this step takes
             // the save out of the queue again.
             EXPECT_TRUE(g.queued(3));
             EXPECT_EQ(g.account_file(3)["gold"], 40);
             EXPECT_EQ(CloudProgress::path(3, OWNER), "player-7-mill-save.json");
             chapters["3"] = record(1, mill_run(999), {{"double_jump", true}});
             peer.answer_progress(progress_reply(chapters));
             g.sync();
         },
         [](CloudGame& g) {
             const json local = g.account_file(3);
             EXPECT_EQ(local["gold"], 999);
             // Compares the whole puzzle record: its solved list must now be [true, true], where
             // the replaced save had [true, false].
             EXPECT_EQ(local["mill_puzzles"], mill_run(999)["mill_puzzles"]);
             EXPECT_EQ(g.purchases(3)["double_jump"], true);
             EXPECT_FALSE(g.queued(3));
         }},
        {"a chapter-four record keeps its nested records, and its flash boots reach the purchases",
         [&](CloudGame& g) {
             // The earlier chapters are sent again because a reply stands for everything the cloud
             // has. Left out, they would look like chapters without a record, as in the first
             // step.
             json chapters = {{"1", record(2, g.account_file(1), {{"boots", true}})},
                              {"3", record(1, mill_run(999), {{"double_jump", true}})},
                              {"4", record(5, castle_run(), {{"flash_boots", true}})}};
             peer.answer_progress(progress_reply(chapters));
             g.sync();
         },
         [](CloudGame& g) {
             EXPECT_EQ(CloudProgress::path(4, OWNER), "player-7-castle-save.json");
             EXPECT_EQ(g.account_file(4)["castle_state"], castle_run()["castle_state"]);
             // The revision is taken as the record gives it: the first one seen for this chapter
             // is 5, with no need to have met 1 to 4.
             EXPECT_EQ(g.account_file(4)["cloud_revision"], 5);
             EXPECT_EQ(g.purchases(4)["flash_boots"], true);
         }},
    };
    // The trace puts the step's description into each failure. An ASSERT that fails inside a step
    // ends that function only, so the steps after it still run and may fail because of it.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(game);
        step.check(game);
    }
}

// A sign-out or a 401 in the middle of a run leaves the run's account behind;
// its saves still land in that account's file, marked for its next sync.
TEST(CloudSaves, ARunWhoseAccountSignedOutKeepsSavingToItsFile) {
    CloudPeer peer;
    CloudGame game(peer);
    // From here the client has no account, while the run saved on the next line still carries
    // run_user 7.
    game.portal().client.set_session(std::nullopt, "");
    game.cloud().queue_save(1, forest_run(2400));
    const json kept = game.account_file(1);
    EXPECT_EQ(kept["checkpoint"], 2400);
    EXPECT_EQ(kept["cloud_pending"], true);
    EXPECT_TRUE(game.cloud().pending.empty()) << "nothing is uploaded for an account not signed in";
    EXPECT_FALSE(game.files().exists("forest-save.json")) << "nor handed to a guest";
}

// The cloud's record holds the state as uploaded, with its cloud members:
// the same run stamped differently is no reason for a backup, however often it syncs.
TEST(CloudSaves, RepeatedSyncsOfTheSameRunWriteNoBackups) {
    CloudPeer peer;
    json local = forest_run(4200);
    // The file says revision 3 and not pending; the uploaded state below says 2 and pending.
    // Everything else is equal, so a comparison that counted these two members would see a
    // different run and back it up.
    local["cloud_revision"] = 3;
    local["cloud_pending"] = false;
    CloudGame game(peer, {{CloudProgress::path(1, OWNER), local.dump()}});
    json uploaded = forest_run(4200);
    uploaded["cloud_revision"] = 2;
    uploaded["cloud_pending"] = true;
    peer.answer_progress(progress_reply({{"1", record(3, uploaded, {{"boots", true}})}}));
    // More than one round, because a sync that wrote its stamps back wrongly would show its backup
    // only at the next.
    for (int round = 0; round < 3; ++round) game.sync();
    EXPECT_TRUE(game.backups(1).empty());
    EXPECT_EQ(game.account_file(1)["cloud_revision"], 3);
}

// A sync from the pause menu that brings another device's newer run must not
// let the run in play overwrite it with its next save; what is played on is
// kept aside, and settled at the next sync by the rules of any replaced save.
TEST(CloudSaves, ARunInPlayReplacedByANewerCloudRunSavesAsideUntilTheNextSync) {
    CloudPeer peer;
    json local = forest_run(4200);
    local["cloud_revision"] = 1;
    local["cloud_pending"] = false;
    CloudGame game(peer, {{CloudProgress::path(1, OWNER), local.dump()}});
    // The one thing that makes this a conflict: the same replacement on the title screen leaves
    // conflicted unset, as the test of the eight steps shows.
    game->mode = Mode::paused;
    json newer = forest_run(8610);
    peer.answer_progress(progress_reply({{"1", record(2, newer, {{"boots", true}})}}));
    game.sync();
    EXPECT_TRUE(game.cloud().conflicted);
    EXPECT_EQ(game->message, BACKED_UP_NOTICE);
    ASSERT_EQ(game.backups(1).size(), 1u);

    // The player goes on from 4200 to 4600 in the old run. The save must go to the concurrent
    // copy, since in the account file it would replace the newer 8610.
    game.cloud().queue_save(1, forest_run(4600));
    EXPECT_EQ(game.account_file(1)["checkpoint"], 8610) << "the newer run stays";
    EXPECT_FALSE(game.queued(1));
    EXPECT_EQ(game.file(CloudProgress::concurrent_path(1, OWNER))["checkpoint"], 4600);

    // With no run in play any more, the next sync can settle the copy without raising the conflict
    // again.
    game->mode = Mode::title;
    // Cleared so that the notice checked below must come from the second sync and not be left from
    // the first.
    game->message.clear();
    game.sync();
    EXPECT_FALSE(game.cloud().conflicted);
    EXPECT_FALSE(game.files().exists(CloudProgress::concurrent_path(1, OWNER))) << "the copy is not left unread";
    const auto backups = game.backups(1);
    // One backup from each sync: the 4200 replaced at first and the 4600 that was played on and
    // kept aside.
    EXPECT_EQ(backups.size(), 2u);
    EXPECT_TRUE(std::any_of(backups.begin(), backups.end(), [](const json& b) { return b["checkpoint"] == 4600; }));
    EXPECT_EQ(game->message, BACKED_UP_NOTICE);
    EXPECT_EQ(game.account_file(1)["checkpoint"], 8610);
}

// A reply that comes after the account changed merges nothing.
TEST(CloudSaves, AReplyAfterTheAccountChangedIsIgnored) {
    CloudPeer peer;
    CloudGame game(peer);
    peer.answer_progress(progress_reply({{"1", record(4, forest_run(8610), json::object())}}));
    // Called on the cloud itself because the helper would wait for the reply, and the account has
    // to change while the request is still under way.
    game.cloud().sync();
    game.portal().client.set_session(Account{OWNER + 1, "ece", "DE", {}}, "other");
    ASSERT_TRUE(game.wait_for_replies());
    EXPECT_FALSE(game.files().exists(CloudProgress::path(1, OWNER)));
    EXPECT_EQ(game.cloud().synced_owner, 0);
    // The reply is dropped, but the sync it belongs to must still count as ended.
    EXPECT_FALSE(game.cloud().loading);
}

// A refused upload is tried again 20 s later, not before, with the state it
// had; an account's first sync that failed is retried the same way.
TEST(CloudSaves, FailuresAreRetriedAfterTwentySeconds) {
    CloudPeer peer;
    CloudGame game(peer, {{"forest-save.json", forest_run(4200).dump()}});
    peer.answer_progress(progress_reply(json::object()));
    game.sync();
    ASSERT_EQ(peer.uploads(), 1u);
    EXPECT_EQ(game.cloud().status_text(), "Kayıt bu cihazda güvende; bulut bağlantısı yeniden denenecek.");
    // The steps lie on both sides of the retry time: 19.5 s is still too early, and 0.6 s more
    // makes 20.1 s, just past it.
    game.step_seconds(19.5f);
    ASSERT_TRUE(game.wait_for_replies());
    EXPECT_EQ(peer.uploads(), 1u) << "not before its time";
    game.step_seconds(0.6f);
    ASSERT_TRUE(game.wait_for_replies());
    EXPECT_EQ(peer.uploads(), 2u);
    EXPECT_TRUE(game.queued(1)) << "still waiting for a server that takes it";

    // Makes the game look as if the account had not synced yet, so the failed reply below meets a
    // first sync.
    game.cloud().synced_owner = 0;
    // Sent with HTTP status 200 like the other progress replies, so it is the "ok" in the body
    // that makes the sync fail.
    peer.answer_progress({{"ok", false}, {"error", "connection"}});
    game.sync();
    EXPECT_EQ(game.cloud().status_text(),
              "Çevrimdışı: ilerleme bu cihazda saklanıyor. Bağlantı gelince eşitlenecek.");
    // The peer is well again, but the test does not call sync() from here on: the 20.1 s that pass
    // must bring the new request by themselves.
    peer.answer_progress(progress_reply(json::object()));
    game.step_seconds(20.1f);
    ASSERT_TRUE(game.wait_for_replies());
    EXPECT_EQ(game.cloud().synced_owner, OWNER) << "the timer synced again";
}

}  // namespace
}  // namespace batu
