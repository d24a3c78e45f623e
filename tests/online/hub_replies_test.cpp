// How the hub takes replies that come late or never: a reply after its
// section closed touches none of the widgets there now, a backend out of
// reach still lets a guest play on the web, a sign-out the web's backend
// never confirmed leaves the player signed in and told so, and every change
// of account brings that account's saved run.
#include <gtest/gtest.h>

#include "hub_fixture.h"
#include "support/loopback_responder.h"

namespace batu {
namespace {

using platform::Key;
using testing::GameOptions;
using testing::Hub;
using testing::LoopbackResponder;
using testing::ReceivedRequest;

// The id 9 matters to the last test, whose save file is named and marked for that player.
constexpr const char* SIGNED_IN_REPLY =
    R"({"ok": true, "token": "fresh", "user": {"id": 9, "username": "ece", "country": "DE", "completed_chapters": []}})";
// Long enough for the test to leave the section before the answer comes, and far below the 20
// seconds that wait_for_replies allows.
constexpr double LATE_SECONDS = 0.3;

// A plain search in the request's target, so an action whose name merely begins with the given one
// matches too.
bool is_action(const ReceivedRequest& request, const std::string& action) {
    return request.target.find("action=" + action) != std::string::npos;
}

// A peer that answers sign-ins late, with `reply`, and everything else at once.
LoopbackResponder late_peer(const std::string& reply) {
    // The reply is captured by value, because the responder goes on using it after this function
    // has returned.
    return LoopbackResponder([reply](const ReceivedRequest& request) {
        if (is_action(request, "login")) return testing::raw_answer(testing::http_reply(200, reply), LATE_SECONDS);
        // Tells the game's own account check that nobody is signed in, so a case begins as a
        // guest.
        return testing::http_answer(200, R"({"ok": true, "user": null})");
    });
}

GameOptions at(const LoopbackResponder& peer, const std::string& language = "tr") {
    GameOptions options = testing::hub_options(language, false);
    options.settings.backend_address = peer.url("/api/index.php");
    return options;
}

// Returns with the sign-in still unanswered, as the waiting text checked last shows. The caller
// decides what happens before the reply and must wait for it.
void send_sign_in(Hub& hub) {
    hub.open("account");
    ASSERT_TRUE(hub.fill("Kullanıcı adı veya e-posta", "ece"));
    ASSERT_TRUE(hub.fill("Şifre · en az 8 karakter", "uzun bir şifre"));
    ASSERT_TRUE(hub.tap_hub("Giriş yap"));
    ASSERT_TRUE(hub.shows("Bağlanıyor…"));
}

TEST(LateReplies, FindTheirSectionGoneAndTouchNothingOfTheNextOne) {
    // An empty then_open stands for closing the hub with Escape instead of opening another
    // section.
    struct Case {
        const char* reply;
        const char* then_open;
        bool signed_in_after;
    };
    // Opening "account" again matters most: the section has the same name as the one that sent the
    // request, but its form is a new one, so a check by name alone would let the old reply in.
    const Case cases[] = {
        {SIGNED_IN_REPLY, "settings", true},
        {SIGNED_IN_REPLY, "account", true},
        {R"({"ok": false, "error": "invalid_login"})", "account", false},
        {R"({"ok": false, "error": "invalid_login"})", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " then " + c.then_open);
        LoopbackResponder peer = late_peer(c.reply);
        Hub hub(at(peer));
        // Lets the start's own requests finish, so the sign-in is the one reply still to come.
        ASSERT_TRUE(hub.wait_for_replies());
        send_sign_in(hub);
        if (*c.then_open) {
            hub.open(c.then_open);
        } else {
            hub.tap_key(Key::escape);
            ASSERT_FALSE(hub->hub_visible());
        }
        // Taken while the reply is still out, as the state that the reply must leave unchanged.
        const std::vector<std::string> before = testing::hub_texts(hub.game());
        const std::string section = hub.portal().section();
        // The late reply arrives in here, with the section that asked for it already gone.
        ASSERT_TRUE(hub.wait_for_replies());
        hub.draw();
        EXPECT_EQ(bool(hub.portal().client.user), c.signed_in_after) << "the account it brings is taken all the same";
        EXPECT_EQ(hub.portal().section(), section) << "the hub stays where the player left it";
        EXPECT_EQ(hub->hub_visible(), *c.then_open != '\0');
        if (c.signed_in_after) continue;  // the account view of the new session is drawn anew
        EXPECT_EQ(testing::hub_texts(hub.game()), before) << "no widget of the section now open was touched";
    }
}

// The web's sign-in is its site's cookie, asked for before every start.
GameOptions web_game(int port, bool signed_in) {
    GameOptions options = testing::hub_options("tr", signed_in);
    options.features.web = true;
    // Gives the web game its page's host and origin on the given port. With a closed port nothing
    // answers there, so its requests fail.
    options.page = {"127.0.0.1", "http://127.0.0.1:" + std::to_string(port)};
    return options;
}

TEST(WebStart, AGuestPlaysEvenWhenTheBackendIsOutOfReach) {
    Hub guest(web_game(testing::closed_port(), false));
    // A request that fails counts as finished too, so this returns although nothing answers.
    ASSERT_TRUE(guest.wait_for_replies());
    guest.tap_key(Key::enter);
    // On the web, Enter first asks for the account and holds the start back with cloud_start_busy.
    // For a guest the failed check ends in the account section, where play as guest leads on to
    // the intro.
    ASSERT_TRUE(guest.wait_until([&] { return !guest->cloud_start_busy; }));
    ASSERT_TRUE(guest->hub_visible());
    EXPECT_EQ(guest.portal().section(), "account");
    ASSERT_TRUE(guest.play_as_guest());
    EXPECT_EQ(guest->mode, Mode::intro);
}

TEST(WebStart, ASignedInPlayerWhoseAccountCannotBeCheckedIsToldAndWaits) {
    Hub player(web_game(testing::closed_port(), true));
    ASSERT_TRUE(player.wait_for_replies());
    ASSERT_TRUE(player.portal().client.user) << "out of reach, the stored account stays";
    player.tap_key(Key::enter);
    EXPECT_TRUE(player->cloud_start_busy);
    player.tap_key(Key::enter);
    // The busy flag set by the first Enter keeps the second from sending another check, so one
    // request is in flight and not two.
    EXPECT_EQ(player.portal().client.requests_in_flight(), 1u) << "a second press while waiting asks nothing more";
    ASSERT_TRUE(player.wait_until([&] { return !player->cloud_start_busy; }));
    // Unlike a guest, this player gets neither the hub nor the chapter: the title stays with a
    // message, and Enter can be pressed again.
    EXPECT_EQ(player->mode, Mode::title);
    EXPECT_FALSE(player->hub_visible());
    EXPECT_EQ(player->message, "Hesabın doğrulanamadı. Yeniden dene.");
}

TEST(WebStart, TheCookiesAccountIsTakenBeforeTheStart) {
    // Answers any request with the account, standing in for a site whose cookie is already signed
    // in.
    LoopbackResponder peer([](const ReceivedRequest&) { return testing::http_answer(200, SIGNED_IN_REPLY); });
    Hub player(web_game(peer.port(), false));
    ASSERT_TRUE(player.wait_for_replies());
    player.tap_key(Key::enter);
    ASSERT_TRUE(player.wait_until([&] { return !player->cloud_start_busy; }));
    ASSERT_TRUE(player.portal().client.user);
    EXPECT_EQ(player.portal().client.user->username, "ece");
    // The reply does carry the token "fresh"; the web build drops it.
    EXPECT_EQ(player.portal().client.token, "") << "the web keeps no token of its own";
    EXPECT_FALSE(player->hub_visible()) << "signed in by the cookie, the chapter starts";
    EXPECT_EQ(player->mode, Mode::intro);
    // Looks at the requests from the start onwards, so a token sent at any point of the test would
    // show.
    for (const ReceivedRequest& request : peer.requests()) {
        EXPECT_FALSE(request.header("Authorization"));
        EXPECT_FALSE(request.header("X-PG-Session"));
    }
}

TEST(SignOut, OnTheWebOnlyTheBackendEndsTheSessionAndAFailureIsShown) {
    struct Case {
        bool web;
        bool signed_in_after;
    };
    // The same signed-in player and the same unreachable backend, differing just in the web flag:
    // the web stays signed in, while the native game signs out by itself.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.web ? "web" : "native");
        GameOptions options = web_game(testing::closed_port(), true);
        options.features.web = c.web;
        // The page's address and this one both lead to closed ports, so sign-out gets no answer in
        // either case.
        options.settings.backend_address = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/api/index.php";
        Hub player(options);
        ASSERT_TRUE(player.wait_for_replies());
        player.open("account");
        ASSERT_TRUE(player.tap_hub("Çıkış yap"));
        ASSERT_TRUE(player.wait_for_replies());
        player.draw();
        EXPECT_EQ(bool(player.portal().client.user), c.signed_in_after);
        if (c.signed_in_after) {
            EXPECT_TRUE(player.shows("Bağlantı kurulamadı. Daha sonra yeniden dene."));
            EXPECT_TRUE(testing::hub_button(player.game(), "Çıkış yap")->enabled()) << "and may try again";
        } else {
            // The user name field belongs to the signed-out form, so finding it shows that the
            // section was drawn anew.
            EXPECT_TRUE(player.field("Kullanıcı adı veya e-posta")) << "signed out here whatever the answer";
        }
    }
}

TEST(SignInAndOut, TheTitleOffersTheRunSavedByWhoeverIsSignedIn) {
    LoopbackResponder peer([](const ReceivedRequest& request) {
        if (is_action(request, "login")) return testing::http_answer(200, SIGNED_IN_REPLY);
        return testing::http_answer(200, R"({"ok": true, "user": null})");
    });
    GameOptions options = at(peer);
    // The 9 in the file's name and in run_user is the id from SIGNED_IN_REPLY. The file is there
    // from the start, yet it is offered only once that player signs in.
    options.files["player-9-forest-save.json"] = R"({"run_user": 9, "checkpoint": 2400, "gold": 40})";
    Hub hub(options);
    ASSERT_TRUE(hub.wait_for_replies());
    EXPECT_FALSE(hub->saved) << "the guest has no run saved";
    send_sign_in(hub);
    ASSERT_TRUE(hub.wait_for_replies());
    // Nothing reloads the save by hand here; the change of account alone has to bring it, and at
    // sign-out take it away again.
    ASSERT_TRUE(hub->saved) << "signed in, the account's run is the one to resume";
    EXPECT_EQ(hub->saved->gold, 40);
    hub.open("account");
    ASSERT_TRUE(hub.tap_hub("Çıkış yap"));
    ASSERT_TRUE(hub.wait_for_replies());
    EXPECT_FALSE(hub->saved) << "signed out, the guest's again";
}

}  // namespace
}  // namespace batu
