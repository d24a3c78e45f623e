// Players at the hub against our real server on loopback, through the game's
// input handler and the hub's widgets only: one registers, is refused a name
// already taken, signs out and in, changes the password and starts chapter
// one from the chapter list; another plays as a guest.
#include <gtest/gtest.h>

#include "support/local_server.h"
#include "core/json_file.h"
#include "hub_fixture.h"

namespace batu {
namespace {

using platform::Key;
using testing::LocalServer;
using testing::GameOptions;
using testing::Hub;

// Leaves every option but the address at its default. Each test declares its server before its
// game, so the game is destroyed first and never outlives the server it talks to.
GameOptions against(const LocalServer& server) {
    GameOptions options;
    options.settings.backend_address = server.api_address();
    return options;
}

// A failed ASSERT leaves only the helper it stands in, and the test itself carries on; that is why
// the calls are followed by checks of what came of them. A dot reaches the fixture, an arrow the
// game behind it.
struct Player : Hub {
    explicit Player(const LocalServer& server) : Hub(against(server)) {}

    // Needs the sign-in form on screen. It asserts that the form was sent and answered, not that
    // the server agreed, so it serves a wrong password as well as a right one.
    void sign_in(const std::string& name, const std::string& password) {
        ASSERT_TRUE(fill("Kullanıcı adı veya e-posta", name));
        ASSERT_TRUE(fill("Şifre · en az 8 karakter", password));
        ASSERT_TRUE(tap_hub("Giriş yap"));
        ASSERT_TRUE(wait_for_replies());
        draw();
    }
    void register_as(const std::string& name, const std::string& email, const std::string& password) {
        ASSERT_TRUE(fill("Kullanıcı adı (3–24 harf/rakam/_)", name));
        ASSERT_TRUE(fill("E-posta", email));
        ASSERT_TRUE(fill("Şifre · en az 8 karakter", password));
        ASSERT_TRUE(tap_hub("Üye ol"));
        ASSERT_TRUE(wait_for_replies());
        draw();
    }
    // Empty both when the file gives no JSON object and when the object has no token, so an empty
    // text stands for no session kept.
    std::string stored_token() {
        const auto session = read_json_object(files(), "player-session.json");
        return session ? text_member(*session, "token", "") : "";
    }
};

TEST(AtTheServer, APlayerRegistersSignsOutAndInChangesThePasswordAndStartsChapterOne) {
    LocalServer server;
    ASSERT_TRUE(server.running());
    Player player(server);

    ASSERT_TRUE(player.tap_button("account"));
    ASSERT_TRUE(player.tap_hub("Yeni üyelik"));
    ASSERT_EQ(player.portal().section(), "register");
    // Two spaces before the name and one after it put the trimming to the test. The password has
    // letters outside ASCII and a space; its 11 characters pass the minimum of 8.
    player.register_as("  gulfem_12 ", "gulfem@example.com", "çınar ağacı");
    ASSERT_TRUE(player.portal().client.user);
    EXPECT_EQ(player.portal().client.user->username, "gulfem_12") << "the name is sent trimmed";
    EXPECT_EQ(player.portal().client.user->country, "TR") << "Türkiye is chosen unless changed";
    EXPECT_EQ(player.portal().section(), "chapters") << "a new account goes on to choose a chapter";
    EXPECT_FALSE(player.stored_token().empty()) << "the session is kept for the next start";
    const std::string first_token = player.stored_token();

    ASSERT_TRUE(player.tap_hub("Hesabım"));
    EXPECT_TRUE(player.shows("Hoş geldin, gulfem_12 · TR"));
    ASSERT_TRUE(player.tap_hub("Çıkış yap"));
    ASSERT_TRUE(player.wait_for_replies());
    EXPECT_FALSE(player.portal().client.user);
    EXPECT_EQ(player.stored_token(), "");
    EXPECT_TRUE(player.field("Kullanıcı adı veya e-posta")) << "signed out, the account shows the sign-in";

    ASSERT_TRUE(player.tap_hub("Yeni üyelik"));
    // Only the name repeats. The e-mail address is new, so it cannot be the cause of the refusal.
    player.register_as("gulfem_12", "another@example.com", "başka bir şifre");
    EXPECT_FALSE(player.portal().client.user);
    EXPECT_TRUE(player.shows("Bu kullanıcı adı veya e-posta zaten kayıtlı."));
    // In the register section this label leads back to the sign-in form; in sign_in() the same
    // words send that form.
    ASSERT_TRUE(player.tap_hub("Giriş yap"));
    ASSERT_EQ(player.portal().section(), "account");

    player.sign_in("gulfem_12", "yanlış şifre");
    EXPECT_TRUE(player.shows("Kullanıcı adı/e-posta veya şifre hatalı."));
    player.sign_in("gulfem@example.com", "çınar ağacı");
    ASSERT_TRUE(player.portal().client.user) << "the e-mail address signs in too";
    EXPECT_NE(player.stored_token(), first_token) << "a new session";

    ASSERT_TRUE(player.tap_hub("Hesabım"));
    ASSERT_TRUE(player.tap_hub("Şifremi değiştir"));
    ASSERT_TRUE(player.fill("Mevcut şifre", "çınar ağacı"));
    ASSERT_TRUE(player.fill("Yeni şifre · en az 8 karakter", "ulu çınar ağacı"));
    ASSERT_TRUE(player.fill("Yeni şifreyi tekrar yaz", "ulu çınar ağacı"));
    // Read after the fields are filled and just before saving, so a different token afterwards
    // comes from the change of password and not from the earlier sign-in.
    const std::string before_change = player.stored_token();
    ASSERT_TRUE(player.tap_hub("Yeni şifreyi kaydet"));
    ASSERT_TRUE(player.wait_for_replies());
    player.draw();
    EXPECT_EQ(player.portal().section(), "account");
    EXPECT_TRUE(player.shows("Şifren değiştirildi."));
    EXPECT_NE(player.stored_token(), before_change) << "the session the new password made";

    ASSERT_TRUE(player.tap_hub("Bölüm seç / tekrar oyna"));
    ASSERT_TRUE(player.tap_hub("01 · Fenerli Orman"));
    EXPECT_FALSE(player->hub_visible());
    EXPECT_EQ(player->mode, Mode::title);
    ASSERT_TRUE(player.tap_button("start"));
    EXPECT_TRUE(player->cloud_start_busy) << "a signed-in start waits for the cloud saves";
    ASSERT_TRUE(player.wait_until([&] { return !player->cloud_start_busy; }));
    EXPECT_FALSE(player->hub_visible()) << "signed in, the start needs no sign-in";
    EXPECT_EQ(player->mode, Mode::intro);
    player.tap_key(Key::enter);
    EXPECT_EQ(player->mode, Mode::playing);
    EXPECT_EQ(player->run_user, player.portal().client.owner_id()) << "the run is the account's";
}

// A real session is made first, then given to a second game as its stored file; last, a made-up
// token is tried on the same server.
TEST(AtTheServer, TheStoredSessionIsCheckedWhenTheGameStarts) {
    LocalServer server;
    ASSERT_TRUE(server.running());
    std::string session;
    {
        Player player(server);
        ASSERT_TRUE(player.tap_button("account"));
        ASSERT_TRUE(player.tap_hub("Yeni üyelik"));
        player.register_as("batu_7", "batu@example.com", "sarı çizmeler");
        ASSERT_TRUE(player.portal().client.user);
        // The whole file is copied out, account and token together, because this player's files
        // are gone once the block ends.
        session = *player.files().read_text("player-session.json");
    }
    GameOptions options = against(server);
    options.files["player-session.json"] = session;
    Hub again(options);
    ASSERT_TRUE(again.portal().client.user) << "the stored account is taken at once";
    ASSERT_TRUE(again.wait_for_replies()) << "and checked with the server";
    ASSERT_TRUE(again.portal().client.user);
    EXPECT_EQ(again.portal().client.user->username, "batu_7");

    GameOptions stale = against(server);
    // The name is that of an account this server does have, so it is the token that fails.
    stale.files["player-session.json"] = R"({"token": "not-a-session", "user": {"id": 1, "username": "batu_7"}})";
    Hub ended(stale);
    ASSERT_TRUE(ended.wait_for_replies());
    EXPECT_FALSE(ended.portal().client.user) << "a session the server no longer knows signs out";
}

TEST(AtTheServer, AGuestPlaysWithoutAnAccount) {
    LocalServer server;
    ASSERT_TRUE(server.running());
    Player guest(server);
    // Waiting here gets the start-up request out of the way, so the count at the end speaks of the
    // start alone.
    ASSERT_TRUE(guest.wait_for_replies()) << "the start-up's check of a session: there is none";
    ASSERT_TRUE(guest.tap_button("start"));
    ASSERT_TRUE(guest->hub_visible());
    EXPECT_EQ(guest.portal().section(), "account");
    // The wish to play is kept while the account section is up; going on as a guest then enters
    // the intro without a second press of start.
    EXPECT_TRUE(guest.portal().pending_play);
    ASSERT_TRUE(guest.play_as_guest());
    EXPECT_FALSE(guest->hub_visible());
    EXPECT_EQ(guest->mode, Mode::intro);
    EXPECT_EQ(guest->run_user, 0);
    EXPECT_EQ(guest.portal().client.requests_in_flight(), 0u) << "a guest's start asks nothing of the server";
}

}  // namespace
}  // namespace batu
