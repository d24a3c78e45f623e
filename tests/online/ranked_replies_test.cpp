// How the game takes the backend's answers about timed runs, from a scripted
// peer: a run registers on its first action and keeps its id in the save,
// an answer for a run restarted meanwhile changes nothing, every refusal of
// a registration says why, results wait on the device until their owner is
// signed in and the backend takes or refuses them, and the ranking section
// lists what comes back, the player's own row marked.
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "core/json_file.h"
#include "hub_fixture.h"
#include "support/loopback_responder.h"

namespace batu {
namespace {

using platform::Key;
using testing::Answer;
using testing::GameOptions;
using testing::Hub;
using testing::LoopbackResponder;
using testing::ReceivedRequest;

// The first reply has no token, since it only confirms a session the device already holds. The
// second answers a login and brings the token of a new session.
constexpr const char* SIGNED_IN_AS_7 =
    R"({"ok": true, "user": {"id": 7, "username": "batu", "country": "TR", "completed_chapters": [1]}})";
constexpr const char* SIGNED_IN_AS_9 =
    R"({"ok": true, "token": "t9", "user": {"id": 9, "username": "ece", "country": "DE", "completed_chapters": []}})";
constexpr const char* SAVED_SCORE_FILE = "pending-score.json";
// Long enough for a test to restart or finish a run, or leave a section, before the answer
// arrives, and short enough for wait_for_replies() to sit it out.
constexpr double LATE_SECONDS = 0.4;

// Cuts the value out of the query: "/api/index.php?action=leaderboard&platform=all" gives
// "leaderboard". With no '&' after it, the length passed is far too large and substr() stops at
// the end of the text. A target without an action gives an empty text, for which no reply is set.
std::string action_of(const ReceivedRequest& request) {
    const size_t at = request.target.find("action=");
    if (at == std::string::npos) return "";
    const size_t start = at + 7;
    return request.target.substr(start, request.target.find('&', start) - start);
}

// A peer answering each action with the reply set for it; "me" confirms the
// stored session of account 7 unless told otherwise.
class Backend {
public:
    // Members are built in the order of their declaration, so the mutex and the replies exist
    // before the peer that can call answer(). The reply to "me" is set here because a signed-in
    // game asks for it as soon as it starts.
    Backend() : peer_([this](const ReceivedRequest& request) { return answer(request); }) {
        reply("me", SIGNED_IN_AS_7);
    }
    // Takes the lock because answer() reads the replies while a test may be changing them. A new
    // reply replaces the old one for requests looked up from then on; an answer already on its way
    // keeps its body and its pause.
    void reply(const std::string& action, const std::string& body, double pause = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[action] = {body, pause};
    }
    // Covers everything received since the backend was made, start-up included. A test interested
    // in one step therefore compares counts before and after it, or expects the running total.
    std::vector<ReceivedRequest> sent(const std::string& action) const {
        std::vector<ReceivedRequest> found;
        for (const auto& request : peer_.requests())
            if (action_of(request) == action) found.push_back(request);
        return found;
    }
    // Parsing throws on an empty or malformed body, which fails the test, so this is for actions
    // that post JSON and not for the leaderboard's GET.
    std::vector<nlohmann::json> bodies(const std::string& action) const {
        std::vector<nlohmann::json> found;
        for (const auto& request : sent(action)) found.push_back(nlohmann::json::parse(request.body));
        return found;
    }
    // With signed_in set, the game starts with a stored session of account 7; without it, as a
    // guest.
    GameOptions game(const std::string& language = "tr", bool signed_in = true) const {
        GameOptions options = testing::hub_options(language, signed_in);
        options.settings.backend_address = peer_.url("/api/index.php");
        return options;
    }

private:
    // Refusals go out with status 200 like any other reply set by a test, so what the game reacts
    // to is "ok" and "error" in the body. An action without a reply gets a 404, which lets a test
    // leave out the actions it does not care about.
    Answer answer(const ReceivedRequest& request) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = replies_.find(action_of(request));
        if (found == replies_.end()) return testing::http_answer(404, R"({"ok": false, "error": "unknown_action"})");
        return testing::raw_answer(testing::http_reply(200, found->second.first), found->second.second);
    }

    // Guards the replies only; the list of received requests is the peer's own.
    std::mutex mutex_;
    std::map<std::string, std::pair<std::string, double>> replies_;
    LoopbackResponder peer_;  // last: its thread stops before the replies go
};

struct Player : Hub {
    // Waits until the start-up check of the session is answered, so that no test begins with that
    // request still out. A constructor cannot use ASSERT, which returns from its function, hence
    // EXPECT.
    explicit Player(GameOptions options) : Hub(std::move(options)) { EXPECT_TRUE(wait_for_replies()); }

    // A fresh run of chapter one, played until the first step with "right" held.
    void first_action() {
        game()._start(false);
        // The key has to be down during the step, since it is the step that sees the first action,
        // starts the timer and sends the registration. Nothing is waited for afterwards: the
        // request may still be out on return, which the tests with late answers rely on.
        press(Key::right);
        step();
        release(Key::right);
    }
    // Reads the file afresh on each call, so it shows what the device has stored and not what the
    // game remembers.
    std::vector<PendingScore> waiting() { return PendingScores(files()).scores(); }
    // Sets the run's figures directly and ends the chapter without playing it. The time is
    // reported to two decimals, so 123.456 becomes 123.46. Deaths are left alone and stay 0 in a
    // fresh run.
    void finish_chapter() {
        game().total_gold = 300;
        game().enemy_kills = 6;
        game().lost_hearts = 2;
        game().elapsed = 123.456f;
        game()._chapter_done();
    }
};

// Written out instead of calling first_action(), because the steps before the key is pressed
// matter here. The key is never released, so the thirty steps at the end go on moving and still
// send no second registration.
TEST(RankedRuns, TheFirstActionOfASignedInRunRegistersItAndTheSaveKeepsItsId) {
    Backend backend;
    backend.reply("begin", R"({"ok": true, "run_id": "run-1"})");
    Player player(backend.game());
    player->_start(false);
    player.step(12);
    EXPECT_TRUE(backend.sent("begin").empty()) << "standing still starts nothing";
    EXPECT_FALSE(player->timer_started);

    player.press(Key::right);
    player.step();
    EXPECT_TRUE(player->timer_started);
    ASSERT_TRUE(player.wait_for_replies());
    ASSERT_EQ(backend.sent("begin").size(), 1u);
    EXPECT_EQ(backend.sent("begin")[0].method, "POST");
    // A new run has no id yet and says so with an empty one; the backend's answer supplies it. A
    // resumed run sends the id it has.
    EXPECT_EQ(backend.bodies("begin")[0],
              nlohmann::json::parse(R"({"platform": "windows", "chapter": 1, "run_id": ""})"));
    EXPECT_EQ(player->run_id, "run-1");
    const auto save = read_json_object(player.files(), "player-7-forest-save.json");
    ASSERT_TRUE(save);
    EXPECT_EQ(text_member(*save, "run_id", ""), "run-1") << "a run resumed after a restart reports under it";
    player.step(30);
    EXPECT_EQ(backend.sent("begin").size(), 1u) << "once a run";
}

TEST(RankedRuns, AResumedRunRegistersAgainUnderItsKeptIdAndAGuestsRunNever) {
    Backend backend;
    backend.reply("begin", R"({"ok": true, "run_id": "run-1"})");
    GameOptions options = backend.game();
    // The timer was already running when this save was made, so there is no first action left to
    // wait for: resuming alone must send the registration, and no key is pressed.
    options.files["player-7-forest-save.json"] =
        R"({"run_user": 7, "run_id": "run-1", "timer_started": true, "elapsed": 30, "checkpoint": 1200})";
    Player player(options);
    player->_start(true);
    ASSERT_TRUE(player.wait_for_replies());
    ASSERT_EQ(backend.sent("begin").size(), 1u);
    EXPECT_EQ(backend.bodies("begin")[0]["run_id"], "run-1");

    // A second backend keeps the guest's requests apart from those of the signed-in player above.
    Backend guests_backend;
    guests_backend.reply("me", R"({"ok": true, "user": null})");
    Player guest(guests_backend.game("tr", false));
    guest.first_action();
    ASSERT_TRUE(guest.wait_for_replies());
    // The timer runs for a guest as well, so it is the missing account and not a missing first
    // action that keeps the run from being registered.
    EXPECT_TRUE(guest->timer_started);
    EXPECT_TRUE(guests_backend.sent("begin").empty()) << "a guest's run is never registered";
    guest.finish_chapter();
    EXPECT_EQ(guest->ranking_status, "") << "nor reported";
    EXPECT_FALSE(guest.files().exists(SAVED_SCORE_FILE));
}

TEST(RankedRuns, AnAnswerForARunRestartedMeanwhileChangesNothing) {
    Backend backend;
    backend.reply("begin", R"({"ok": true, "run_id": "old-run"})", LATE_SECONDS);
    Player player(backend.game());
    player.first_action();
    player->_start(false);  // restarted before the answer came
    // The restarted run has done nothing yet and has asked for no id. If the late answer were
    // taken, it would carry the id of a run that no longer exists.
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(player->run_id, "");
    EXPECT_EQ(player->ranking_status, "");

    // A run begun while the old answer is out is registered once it is in.
    backend.reply("begin", R"({"ok": true, "run_id": "first"})", LATE_SECONDS);
    player.first_action();
    // Changed while the request of the run before is still out. The run started next has to hold
    // its own registration back until that late answer is in, and then gets this reply.
    backend.reply("begin", R"({"ok": true, "run_id": "second"})");
    player.first_action();
    ASSERT_TRUE(player.wait_for_replies());
    // One for the run restarted at the top, one for the run whose answer was late again, and one
    // for the last run, the only one whose id is kept.
    EXPECT_EQ(backend.sent("begin").size(), 3u);
    EXPECT_EQ(player->run_id, "second");
}

// Each case goes through both ends of a run: the refusal sets a status at once, and finishing the
// chapter then replaces it with the one for a run that has no id.
TEST(RankedRuns, ARegistrationRefusedSaysWhyAndTheRunEndsUnranked) {
    struct Case {
        const char* reply;
        const char* language;
        const char* status;
    };
    // A reply that is not JSON and an "ok" without a run_id are both told as a missing connection,
    // since neither gives an id to go on with. The named errors have texts of their own, in the
    // language of the game.
    const Case cases[] = {
        {"not json", "tr", "Sıralama için internet bağlantısı gerekir."},
        {"not json", "en", "Ranking requires an internet connection."},
        {R"({"ok": true})", "en", "Ranking requires an internet connection."},
        {R"({"ok": false, "error": "chapter_locked"})", "tr",
         "Bu bölüm kilitli. Önceki bölümlerin hepsini bu hesapla tamamla."},
        {R"({"ok": false, "error": "chapter_locked"})", "en",
         "This chapter is locked. Complete every earlier chapter with this account."},
        {R"({"ok": false, "error": "login_required"})", "en", "Please sign in again."},
        {R"({"ok": false, "error": "forbidden"})", "tr", "Sunucu bu oyunu sıralamaya almadı."},
        {R"({"ok": false, "error": "forbidden"})", "en", "The server did not enter this run in the rankings."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.reply);
        Backend backend;
        backend.reply("begin", c.reply);
        Player player(backend.game(c.language));
        player.first_action();
        ASSERT_TRUE(player.wait_for_replies());
        EXPECT_EQ(player->run_id, "");
        EXPECT_EQ(player->ranking_status, c.status);

        player.finish_chapter();
        EXPECT_EQ(player->ranking_status, std::string(c.language) == "en"
                                              ? "This run did not start online; it was not ranked."
                                              : "Bu oyun çevrimiçi başlatılmadı; sıralamaya kaydedilmedi.");
        EXPECT_FALSE(player->submit_pending);
        EXPECT_FALSE(player.files().exists(SAVED_SCORE_FILE)) << "reported nowhere";
        EXPECT_TRUE(backend.sent("finish").empty());
    }
}

TEST(RankedRuns, AnAccountsRunBegunSignedOutIsToldToSignIn) {
    Backend backend;
    backend.reply("begin", R"({"ok": true, "run_id": "run-1"})");
    Player player(backend.game("en"));
    player->_start(false);
    // The session is taken from the client directly, after the run has begun as account 7's. The
    // run still has an owner, so unlike a guest's it is not passed over in silence.
    player.portal().client.set_session(std::nullopt, "");
    player.press(Key::right);
    player.step();
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_TRUE(backend.sent("begin").empty());
    EXPECT_EQ(player->ranking_status, "Please sign in again.");
}

// The result is ready before there is an id to report it under. It stays pending, and the
// registration's answer both supplies the id and sets off the sending; the wait covers the two
// requests one after the other.
TEST(RankedRuns, AFinishWhileTheRegistrationIsOutIsSentWithItsAnswer) {
    Backend backend;
    backend.reply("begin", R"({"ok": true, "run_id": "run-5"})", LATE_SECONDS);
    backend.reply("finish", R"({"ok": true})");
    Player player(backend.game());
    player.first_action();
    player.finish_chapter();
    EXPECT_TRUE(player->submit_pending);
    ASSERT_TRUE(player.wait_for_replies());
    ASSERT_EQ(backend.bodies("finish").size(), 1u);
    // The figures are those of finish_chapter(): lost hearts go out as hits, and the seconds are
    // rounded. The owner is not among them.
    EXPECT_EQ(backend.bodies("finish")[0], nlohmann::json::parse(
        R"({"run_id": "run-5", "gold": 300, "kills": 6, "hits": 2, "deaths": 0, "seconds": 123.46})"));
    EXPECT_FALSE(player->submit_pending);
    EXPECT_EQ(player->ranking_status, "Derecen sıralamaya kaydedildi!");
}

TEST(RankedRuns, AnUnsentResultWaitsOnTheDeviceAndGoesWhenTheRankingsOpen) {
    Backend backend;
    backend.reply("begin", R"({"ok": true, "run_id": "run-1"})");
    // Not JSON, so the game cannot tell whether the result was taken and has to keep it.
    backend.reply("finish", "<html>down</html>");
    Player player(backend.game("en"));
    player.first_action();
    ASSERT_TRUE(player.wait_for_replies());
    player.finish_chapter();
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(player->ranking_status, "Result not sent. Opening rankings will retry.");
    EXPECT_TRUE(player->submit_pending);
    ASSERT_EQ(player.waiting().size(), 1u);
    // In order: run id, gold, kills, hits, deaths, seconds and the owner, who is stored here so
    // that the result can wait for the right account.
    EXPECT_EQ(player.waiting()[0], (PendingScore{"run-1", 300, 6, 2, 0, 123.46, 7}));

    backend.reply("finish", R"({"ok": true})");
    backend.reply("leaderboard", R"({"ok": true, "rows": []})");
    // The start-up has already asked for the account, and perhaps not only once, so the count is
    // taken here and compared after the rankings were opened.
    const size_t checks_before = backend.sent("me").size();
    player.open("ranking");
    ASSERT_TRUE(player.wait_for_replies());
    // The first is the attempt that failed, the second the retry. Once taken, the result leaves
    // the file as an empty object; the file itself stays.
    EXPECT_EQ(backend.sent("finish").size(), 2u);
    EXPECT_TRUE(player.waiting().empty());
    EXPECT_EQ(player.files().read_text(SAVED_SCORE_FILE).value_or(""), "{}");
    EXPECT_FALSE(player->submit_pending);
    EXPECT_EQ(player->ranking_status, "Your result was saved to the rankings!");
    EXPECT_EQ(backend.sent("me").size(), checks_before + 1) << "the account is read again for its new bests";
}

// Two accounts share a device: each one's results wait for that account, and
// a later result never pushes out an earlier one.
TEST(RankedRuns, EveryOwnersResultsWaitUntilThatOwnerIsSignedIn) {
    Backend backend;
    backend.reply("finish", R"({"ok": true})");
    backend.reply("login", SIGNED_IN_AS_9);
    GameOptions options = backend.game();
    // The other account's result comes first in the file, so sending must step over it and not
    // stop there. Expected are the two of account 7 in file order, with "of-9" left waiting.
    options.files[SAVED_SCORE_FILE] = R"({"scores": [
        {"run_id": "of-9", "gold": 1, "kills": 0, "hits": 0, "deaths": 0, "seconds": 50, "user_id": 9},
        {"run_id": "of-7-a", "gold": 2, "kills": 0, "hits": 0, "deaths": 0, "seconds": 60, "user_id": 7},
        {"run_id": "of-7-b", "gold": 3, "kills": 0, "hits": 0, "deaths": 0, "seconds": 70, "user_id": 7}]})";
    Player player(options);  // the stored session of 7 is confirmed at start-up
    ASSERT_TRUE(player.wait_for_replies());
    std::vector<std::string> sent;
    for (const auto& body : backend.bodies("finish")) sent.push_back(body["run_id"]);
    EXPECT_EQ(sent, (std::vector<std::string>{"of-7-a", "of-7-b"})) << "the signed-in owner's, oldest first";
    // The owner's number stays on the device; it decides when a result may go but is no part of
    // the report.
    for (const auto& body : backend.bodies("finish")) EXPECT_FALSE(body.contains("user_id"));
    ASSERT_EQ(player.waiting().size(), 1u);
    EXPECT_EQ(player.waiting()[0].run_id, "of-9");

    player.open("account");
    ASSERT_TRUE(player.tap_hub("Çıkış yap"));
    ASSERT_TRUE(player.wait_for_replies());
    // Opening the rankings is what sends waiting results, so it is tried with nobody signed in.
    // The total stays at the two sent before.
    player.open("ranking");
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(backend.sent("finish").size(), 2u) << "nobody signed in sends nothing";

    player.open("account");
    ASSERT_TRUE(player.fill("Kullanıcı adı veya e-posta", "ece"));
    ASSERT_TRUE(player.fill("Şifre · en az 8 karakter", "uzun bir şifre"));
    // The reply to the login makes account 9 the owner, and that alone sends the result; the
    // rankings are not opened again.
    ASSERT_TRUE(player.tap_hub("Giriş yap"));
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(backend.sent("finish").size(), 3u) << "sent as soon as its owner signs in";
    EXPECT_TRUE(player.waiting().empty());
}

TEST(RankedRuns, AResultRefusedForGoodIsDroppedAndOneThatMayPassLaterKept) {
    struct Case {
        const char* reply;
        bool kept;
    };
    // The first two errors are final, and sending the same result again would change nothing. A
    // limit on attempts, trouble at the server, an ended session or an empty reply can pass, so
    // those results stay in the file and pending.
    const Case cases[] = {
        {R"({"ok": false, "error": "bad_request"})", false},
        {R"({"ok": false, "error": "forbidden"})", false},
        {R"({"ok": false, "error": "too_many_requests"})", true},
        {R"({"ok": false, "error": "server_error"})", true},
        {R"({"ok": false, "error": "login_required"})", true},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Backend backend;
        backend.reply("begin", R"({"ok": true, "run_id": "run-1"})");
        backend.reply("finish", c.reply);
        Player player(backend.game("en"));
        player.first_action();
        ASSERT_TRUE(player.wait_for_replies());
        player.finish_chapter();
        ASSERT_TRUE(player.wait_for_replies());
        EXPECT_EQ(player.waiting().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(player->submit_pending, c.kept);
        // For a result that is kept only the waiting is checked, as the status text may differ
        // with the cause.
        if (!c.kept) {
            EXPECT_EQ(player->ranking_status, "The server did not enter this run in the rankings.");
        }
    }
}

// The second row is the signed-in player's. The third has percent signs in its name and no
// country, to show that both come through as they are. The scores are the backend's and are shown
// as sent.
constexpr const char* THREE_ROWS = R"({"ok": true, "rows": [
    {"rank": 1, "username": "ece", "country": "DE", "score": 19230, "gold": 1035, "kills": 18, "hits": 0, "seconds": 60},
    {"rank": 2, "username": "batu", "country": "TR", "score": 9000, "gold": 500, "kills": 10, "hits": 2, "seconds": 712.46},
    {"rank": 3, "username": "%s%n", "country": "", "score": 10, "gold": 1, "kills": 0, "hits": 9, "seconds": 3599.96}]})";

// A ranking row is one label of two lines, so the line break tells it from the other labels of the
// section. The pointers are to the game's own widgets and are fetched again whenever the section
// may have been built anew.
std::vector<const widgets::Label*> row_labels(Hub& hub) {
    std::vector<const widgets::Label*> rows;
    for (const auto* label : testing::hub_widgets<widgets::Label>(hub.game()))
        if (label->text().find('\n') != std::string::npos) rows.push_back(label);
    return rows;
}

TEST(RankingSection, ListsTheRowsWithThePlayersOwnMarked) {
    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        const bool en = std::string(language) == "en";
        Backend backend;
        backend.reply("leaderboard", THREE_ROWS);
        Player player(backend.game(language));
        player.open("ranking");
        // Checked before the reply is waited for: the loading text and the scoring rule do not
        // depend on the table.
        EXPECT_TRUE(player.shows(en ? "Loading rankings…" : "Sıralama yükleniyor…"));
        EXPECT_TRUE(player.shows(en ? "Gold ×10 + enemy ×100 + speed bonus − heart ×200 − death ×1000"
                                    : "Altın ×10 + düşman ×100 + hız bonusu − can ×200 − ölüm ×1000"));
        ASSERT_TRUE(player.wait_for_replies());
        player.draw();
        EXPECT_TRUE(player.shows(en ? "Personal bests · Top 50" : "Her oyuncunun en iyi derecesi · İlk 50"));
        const auto rows = row_labels(player);
        ASSERT_EQ(rows.size(), 3u);
        // The second line is indented by five spaces and the time has one decimal, so 60 is shown
        // as 60.0 and 712.46 as 712.5.
        EXPECT_EQ(rows[0]->text(), en ? "1. ece [DE]  ·  19230 pts\n     1035 gold · 18 enemies · 0 hearts · 60.0 s"
                                      : "1. ece [DE]  ·  19230 puan\n     1035 altın · 18 düşman · 0 can · 60.0 s");
        EXPECT_EQ(rows[1]->text(), en ? "2. batu [TR]  ·  9000 pts\n     500 gold · 10 enemies · 2 hearts · 712.5 s"
                                      : "2. batu [TR]  ·  9000 puan\n     500 altın · 10 düşman · 2 can · 712.5 s");
        // The first ten characters reach just past the brackets, which stay empty for a player
        // without a country.
        EXPECT_EQ(rows[2]->text().substr(0, 10), "3. %s%n []") << "a name is shown, never read as a format";
        EXPECT_EQ(rows[1]->style().color, std::optional<Color>(GOLD)) << "the player's own row";
        // No colour of its own: the label keeps the usual one, and only the player's row is given
        // gold.
        EXPECT_EQ(rows[0]->style().color, std::nullopt);
        EXPECT_EQ(rows[0]->style().size, 17);
        const auto leaderboard = backend.sent("leaderboard");
        ASSERT_EQ(leaderboard.size(), 1u);
        EXPECT_EQ(leaderboard[0].method, "GET");
        // These are the filters the section opens with: all platforms and chapter one.
        EXPECT_EQ(leaderboard[0].target, "/api/index.php?action=leaderboard&platform=all&chapter=1");
    }
}

TEST(RankingSection, EachChooserSetsItsFilterAndAsksAgain) {
    Backend backend;
    backend.reply("leaderboard", R"({"ok": true, "rows": []})");
    Player player(backend.game("en"));
    player.open("ranking");
    ASSERT_TRUE(player.wait_for_replies());
    player.draw();
    EXPECT_TRUE(player.shows("No results yet. Claim the first place!"));
    auto choosers = testing::hub_widgets<widgets::Chooser>(player.game());
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0]->entries(),
              (std::vector<std::string>{"All platforms", "Android", "Web", "Windows"}));
    EXPECT_EQ(choosers[1]->entries(),
              (std::vector<std::string>{"Chapter 1 · Forest", "Chapter 2 · Stone Pass", "Chapter 3 · Ashen Mill",
                                        "Chapter 4 · Shadow Castle", "Chapter 5 · The Dark Throne",
                                        "All chapters · 5/5"}));
    // Works as a player would: one click opens the list, a second picks the entry. The chooser is
    // looked up anew each time, since an earlier choice may have rebuilt the section. An ASSERT in
    // here leaves the lambda only.
    const auto choose = [&](size_t which, size_t entry) {
        const widgets::Chooser& chooser = *testing::hub_widgets<widgets::Chooser>(player.game())[which];
        player.click(player.centre(chooser.id()));
        const Rect anchor = testing::hub_rect(player.game(), chooser.id()).value_or(Rect{});
        const Rect list = chooser.list_rect(anchor);
        // Goes down the list one unit at a time to the first height that belongs to the wanted
        // entry, which is its upper edge. Half an entry further down is its middle, clear of its
        // neighbours.
        for (float y = list.y; y < list.bottom(); y += 1) {
            if (chooser.entry_at(anchor, {list.x + list.w / 2, y}) == entry) {
                player.click({list.x + list.w / 2, y + widgets::LIST_ENTRY_HEIGHT / 2});
                break;
            }
        }
        player.step();
        ASSERT_TRUE(player.wait_for_replies());
    };
    // Entry 2 is Web and entry 5 all chapters. The second choice must keep the first, so its
    // request carries both filters; with the one from opening the section that makes three.
    choose(0, 2);
    choose(1, 5);
    const auto sent = backend.sent("leaderboard");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].target, "/api/index.php?action=leaderboard&platform=web&chapter=1");
    EXPECT_EQ(sent[2].target, "/api/index.php?action=leaderboard&platform=web&chapter=all");
    choosers = testing::hub_widgets<widgets::Chooser>(player.game());
    EXPECT_EQ(choosers[0]->entries()[choosers[0]->selected()], "Web") << "each shows its filter";
    EXPECT_EQ(choosers[1]->entries()[choosers[1]->selected()], "All chapters · 5/5");
}

// The section is opened three times on one game: for a refusal, for a table that is too long and
// for one that comes too late. Each opening asks the backend again, so the reply is set before it.
TEST(RankingSection, AFailureIsToldAndALateTableFindsItsSectionGone) {
    Backend backend;
    backend.reply("leaderboard", R"({"ok": false, "error": "too_many_requests"})");
    Player player(backend.game("en"));
    player.open("ranking");
    ASSERT_TRUE(player.wait_for_replies());
    player.draw();
    EXPECT_TRUE(player.shows("Too many attempts. Try again later."));
    EXPECT_TRUE(row_labels(player).empty());

    std::string many = R"({"ok": true, "rows": [)";
    // Builds sixty rows, ten more than are shown, with a comma before each but the first so that
    // the whole stays valid JSON.
    for (int i = 1; i <= 60; ++i)
        many += (i > 1 ? "," : "") + std::string(R"({"rank": )") + std::to_string(i) +
                R"(, "username": "p", "country": "TR", "score": 1, "gold": 1, "kills": 1, "hits": 1, "seconds": 1})";
    many += "]}";
    backend.reply("leaderboard", many);
    player.open("ranking");
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(row_labels(player).size(), 50u) << "never more than fifty";

    backend.reply("leaderboard", THREE_ROWS, LATE_SECONDS);
    // Leaves the rankings while the table is still out. When it arrives, it must neither bring its
    // section back nor put rows into the settings.
    player.open("ranking");
    player.open("settings");
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_EQ(player.portal().section(), "settings");
    EXPECT_TRUE(row_labels(player).empty());
}

}  // namespace
}  // namespace batu
