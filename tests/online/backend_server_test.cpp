// The backend client against our real server on a loopback port: every
// account action as the hub will send it, the codes the player reads, and a
// server that dies in the middle of a request.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "online/backend_client.h"
#include "platform/headless.h"
#include "support/local_server.h"

namespace batu {
namespace {

using Json = nlohmann::json;
using testing::LocalServer;

// One player's device: a headless platform and a backend client on it. Nothing arrives by itself,
// as replies come in while poll_until polls, so a test that starts a request must keep polling
// until its callback has run.
class OnlineGame {
public:
    explicit OnlineGame(const std::string& address) {
        platform::HeadlessOptions options;
        // Must be set before the platform is built from these options, since the client is given
        // no address of its own.
        options.settings.backend_address = address;
        platform_ = std::make_unique<platform::Headless>(options);
        client_ = std::make_unique<BackendClient>(platform_->platform());
    }

    BackendClient& client() { return *client_; }
    platform::Files& files() { return platform_->files(); }

    // Polls as the game loop does, once a frame, until `done` or 30 s.
    template <class Done>
    void poll_until(Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is tested before the first poll, so one that already holds costs nothing.
        // Running out of time is not reported here; callers check afterwards whether they got what
        // they waited for.
        while (!done() && std::chrono::steady_clock::now() < give_up) {
            platform_->platform().http.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Sends one request and waits for its reply.
    BackendReply send(const std::string& action, const Json& body = Json::object()) {
        // Filled by the callback during poll_until, so the asynchronous request reads like a plain
        // call in the tests.
        std::optional<BackendReply> reply;
        client_->_request(action, body, [&](const BackendReply& r) { reply = r; });
        poll_until([&] { return reply.has_value(); });
        EXPECT_TRUE(reply) << action << " never answered";
        // With no reply the test goes on with a refusal made up here, so the caller's checks fail
        // in the usual way instead of reading an empty optional.
        return reply.value_or(BackendReply{{{"ok", false}, {"error", "no reply"}}});
    }

    // The start-up check of a stored session.
    void validate() {
        bool finished = false;
        client_->_validate([&] { finished = true; });
        // Nothing left in flight also ends the wait, so a check that finishes without calling back
        // does not cost the full 30 s.
        poll_until([&] { return finished || client_->requests_in_flight() == 0; });
    }

    // As the hub does on a successful sign-in.
    void take_session(const BackendReply& reply) { client_->set_session(reply.user(), reply.token()); }

private:
    // Declared before the client because members are destroyed in reverse order: the client, built
    // on this platform, must go first.
    std::unique_ptr<platform::Headless> platform_;
    std::unique_ptr<BackendClient> client_;
};

Json registration(const std::string& name, const std::string& email, const std::string& password,
                  const std::string& country = "TR") {
    return {{"username", name}, {"password", password}, {"email", email}, {"country", country}};
}

TEST(OnlineAccounts, RegistrationRefusalsReachThePlayerInBothLanguages) {
    LocalServer server;
    ASSERT_TRUE(server.running());
    OnlineGame game(server.api_address());
    // This account has to exist before the cases run: the last two are refused because they repeat
    // its name or its email.
    ASSERT_TRUE(game.send("register", registration("batu", "batu@example.org", "kuzey-yildizi")).ok());
    struct Case {
        Json body;
        const char* code;
        const char* english;
    };
    const Case cases[] = {
        {registration("ab", "a@example.org", "kuzey-yildizi"), "invalid_username",
         "Username: 3–24 letters, numbers or underscores."},
        {registration("gulfem", "g@example.org", "short"), "invalid_password",
         "Password needs at least 8 characters (up to 72 bytes)."},
        {registration("gulfem", "not an address", "kuzey-yildizi"), "invalid_email", "Enter a valid email address."},
        {registration("gulfem", "g@example.org", "kuzey-yildizi", ""), "invalid_country", "Choose your country."},
        {registration("BATU", "other@example.org", "kuzey-yildizi"), "account_exists",
         "This username or email is already registered."},
        {registration("gulfem", "Batu@Example.org", "kuzey-yildizi"), "account_exists",
         "This username or email is already registered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const BackendReply reply = game.send("register", c.body);
        EXPECT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), c.code);
        EXPECT_EQ(BackendClient::_error(reply.error(), "en"), c.english);
        // The Turkish text is not spelled out; it is enough that the code does not end up with the
        // message for a lost connection.
        EXPECT_NE(BackendClient::_error(reply.error(), "tr"), BackendClient::_error("connection", "tr"));
    }
}

TEST(OnlineAccounts, SignInByNameOrEmailThenMePasswordAndLogout) {
    LocalServer server;
    ASSERT_TRUE(server.running());
    // Two clients of one server, each with a session of its own, so that what one does to the
    // account can be seen from the other.
    OnlineGame phone(server.api_address()), laptop(server.api_address());
    const BackendReply made = phone.send("register", registration("batu", "batu@example.org", "kuzey-yildizi"));
    ASSERT_TRUE(made.ok());
    phone.take_session(made);
    ASSERT_TRUE(phone.client().user);
    EXPECT_EQ(phone.client().user->username, "batu");
    EXPECT_EQ(phone.client().user->country, "TR");

    EXPECT_EQ(laptop.send("login", {{"username", "batu"}, {"password", "wrong password"}}).error(), "invalid_login");
    const BackendReply by_email = laptop.send("login", {{"username", "batu@example.org"}, {"password", "kuzey-yildizi"}});
    ASSERT_TRUE(by_email.ok());
    laptop.take_session(by_email);
    const BackendReply me = laptop.send("me");
    ASSERT_TRUE(me.user());
    // The phone registered and the laptop signed in by email; equal ids show that both reached the
    // same account.
    EXPECT_EQ(me.user()->id, phone.client().user->id);

    // A new password on the laptop signs the phone out: its next request is refused and drops its session.
    const BackendReply changed =
        laptop.send("password", {{"current_password", "kuzey-yildizi"}, {"new_password", "guney-yildizi"}});
    ASSERT_TRUE(changed.ok());
    // The reply to a password change brings a session too, and the laptop takes it before its next
    // request. The phone is told nothing and still holds its old token, which the check below
    // sends.
    laptop.take_session(changed);
    EXPECT_TRUE(laptop.send("me").user());
    phone.validate();
    EXPECT_FALSE(phone.client().user) << "the phone's old session ended with the password";
    EXPECT_EQ(phone.client().token, "");
    // The reply is not passed to take_session, so this shows that the new password works without
    // signing the phone in again.
    EXPECT_TRUE(phone.send("login", {{"username", "batu"}, {"password", "guney-yildizi"}}).ok());

    laptop.send("logout");
    EXPECT_FALSE(laptop.send("me").user()) << "after logout the session is gone on the server too";
}

TEST(OnlineAccounts, AServerKilledMidRequestIsAConnectionErrorAndKeepsTheAccount) {
    // Held by pointer so that a second server can take its place later in the test.
    auto server = std::make_unique<LocalServer>();
    ASSERT_TRUE(server->running());
    // Copied now, because the second server needs the folder after this object has been replaced.
    const std::string data = server->data_dir();
    OnlineGame game(server->api_address());
    const BackendReply made = game.send("register", registration("batu", "batu@example.org", "kuzey-yildizi"));
    ASSERT_TRUE(made.ok());
    game.take_session(made);

    // A sign-in is hashing its password when the server dies.
    std::optional<BackendReply> reply;
    game.client()._request("login", {{"username", "batu"}, {"password", "kuzey-yildizi"}},
                           [&](const BackendReply& r) { reply = r; });
    const auto sent = std::chrono::steady_clock::now();
    // Polling goes on for 25 ms to let the request leave and reach the server. The test relies on
    // the login taking longer than that: a reply inside this time would carry the login's own
    // result, and the check for "connection" would fail.
    game.poll_until([&] { return reply.has_value() || std::chrono::steady_clock::now() - sent > std::chrono::milliseconds(25); });
    server->kill_now();
    game.poll_until([&] { return reply.has_value(); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error(), "connection");
    EXPECT_EQ(BackendClient::_error(reply->error(), "tr"), "Bağlantı kurulamadı. Daha sonra yeniden dene.");
    EXPECT_EQ(BackendClient::_error(reply->error(), "en"), "Could not connect. Please try again later.");
    // The first request was cut off under way; this one starts with the server already gone and
    // must give the same code.
    EXPECT_EQ(game.send("me").error(), "connection");
    EXPECT_TRUE(game.client().user) << "a lost connection signs nobody out";

    // Opens the same data folder, so the account can come only from what the first server had
    // written before it was killed. A new game is needed as well, since a client keeps the address
    // it was built with.
    server = std::make_unique<LocalServer>(data);
    ASSERT_TRUE(server->running());
    OnlineGame again(server->api_address());
    EXPECT_TRUE(again.send("login", {{"username", "batu"}, {"password", "kuzey-yildizi"}}).ok())
        << "the account outlived the crash";
}

}  // namespace
}  // namespace batu
