// The game's endpoint over loopback, as the game and the browser build call
// it: replies, statuses, headers and cookies, the cross-site guard, what the
// log and the database file hold, and a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <sstream>

#include "server_fixture.h"

namespace batu::server {
namespace {

using nlohmann::json;
using namespace testing;

// Starts a real server on a temporary data folder and talks to it over loopback HTTP, comparing
// statuses, headers and whole JSON bodies. Most tests register a player, take the token from the
// body or the cookie from the headers, and send it back with later calls to see which session the
// server finds. The fixture gives each test its own server with the standard test options. Tests
// that need other limits, a proxy, a log or a second start build their own server instead.
class ApiTest : public ::testing::Test {
protected:
    // data is declared before server, so the folder exists when the server starts and is removed
    // after the server has gone.
    ApiTest() : server(test_options(data.str())) {}

    int port() const { return server.port(); }

    TempDir data;
    RunningServer server;
};

TEST_F(ApiTest, RegisterAnswersEachRefusalWithItsCode) {
    struct Case {
        json body;
        const char* error;
    };
    // This account has to exist first, because the last two cases clash with it: one by name, the
    // other by e-mail, both in different capitals.
    ASSERT_EQ(register_player(port(), "taken").status, 200);
    // A field that is missing or of the wrong type gets that field's own code, not a general one:
    // the number 42 is an invalid_username and an absent country an invalid_country.
    const Case cases[] = {
        {{{"username", "ab"}, {"password", "correct horse"}, {"email", "ab@example.com"}, {"country", "TR"}},
         "invalid_username"},
        {{{"username", 42}, {"password", "correct horse"}, {"email", "ab@example.com"}, {"country", "TR"}},
         "invalid_username"},
        {{{"username", "ada"}, {"password", "1234567"}, {"email", "ada@example.com"}, {"country", "TR"}},
         "invalid_password"},
        {{{"username", "ada"}, {"password", "correct horse"}, {"email", "ada@"}, {"country", "TR"}}, "invalid_email"},
        {{{"username", "ada"}, {"password", "correct horse"}, {"email", "ada@example.com"}, {"country", ""}},
         "invalid_country"},
        {{{"username", "ada"}, {"password", "correct horse"}, {"email", "ada@example.com"}}, "invalid_country"},
        {{{"username", "TAKEN"}, {"password", "correct horse"}, {"email", "ada@example.com"}, {"country", "TR"}},
         "account_exists"},
        {{{"username", "ada"}, {"password", "correct horse"}, {"email", "Taken@example.com"}, {"country", "TR"}},
         "account_exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        const Reply reply = post(port(), "register", c.body);
        // The whole body is compared, so an extra field in a refusal would fail here too.
        EXPECT_EQ(reply.body, (json{{"ok", false}, {"error", c.error}}));
        EXPECT_NE(reply.status, 401) << "a refusal never signs the game out";
        EXPECT_EQ(reply.header("Set-Cookie"), "");
    }
}

TEST_F(ApiTest, RegisteringSignsInAndGivesTheAccountRecord) {
    const Reply reply = register_player(port(), "Batu_1", "correct horse", "batu@example.com", "AZ");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["ok"], true);
    const json& user = reply.body["user"];
    // The id is copied from the reply because its value is not known beforehand; it is checked
    // separately below. Comparing the full record also shows that the e-mail is not sent back.
    EXPECT_EQ(
        user,
        (json{{"id", user["id"]}, {"username", "Batu_1"}, {"country", "AZ"}, {"completed_chapters", json::array()}}));
    EXPECT_TRUE(user["id"].is_number_integer() && user["id"].get<int>() > 0);
    const std::string token = reply.body["token"];
    EXPECT_TRUE(looks_like_session_token(token));
    // Max-Age is 365 days: 365 * 24 * 3600 = 31536000 seconds. HttpOnly keeps the token from the
    // page's scripts. Secure is absent because this connection is plain HTTP.
    EXPECT_EQ(reply.header("Set-Cookie"),
              "batu_session=" + token + "; Path=/; Max-Age=31536000; HttpOnly; SameSite=Lax");
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");
}

TEST_F(ApiTest, SignsInByNameAndByEmail) {
    const json user = register_player(port(), "ada", "correct horse", "Ada.Lovelace@example.com").body["user"];
    for (const char* login : {"ada", "  Ada  ", "ada.lovelace@example.com"}) {
        SCOPED_TRACE(login);
        const Reply reply = login_player(port(), login);
        ASSERT_EQ(reply.status, 200);
        // Signing in gives the same record as registering, whichever form of the login was used.
        EXPECT_EQ(reply.body["user"], user);
        EXPECT_TRUE(looks_like_session_token(reply.body["token"]));
    }
    for (auto [login, password] : {std::pair{"ada", "wrong horse"}, {"nobody", "correct horse"}}) {
        const Reply refused = login_player(port(), login, password);
        EXPECT_EQ(refused.error(), "invalid_login") << login;
        // 401 is kept for a missing session, so a wrong password must come with another status.
        EXPECT_NE(refused.status, 401);
    }
}

TEST_F(ApiTest, MeFindsTheSessionInAnyOfItsThreePlaces) {
    const Reply ada = register_player(port(), "ada");
    const std::string token = ada.body["token"];
    const json user = ada.body["user"];
    // The token may travel as a bearer token, in X-PG-Session or in the cookie. The last entry
    // puts the cookie between two others, so it has to be found by its name and not by its
    // position.
    const httplib::Headers carriers[] = {
        game_headers(token),
        {{"Content-Type", "application/json"}, {"X-PG-Client", "batu"}, {"Authorization", "Bearer " + token}},
        {{"Content-Type", "application/json"}, {"X-PG-Client", "batu"}, {"X-PG-Session", token}},
        browser_headers(cookie_of(ada)),
        browser_headers("theme=dark; " + cookie_of(ada) + "; lang=en"),
    };
    for (const auto& headers : carriers) {
        const Reply me = get(port(), "me", headers);
        EXPECT_EQ(me.status, 200);
        EXPECT_EQ(me.body, (json{{"ok", true}, {"user", user}}));
    }
    // No token, an unknown one of 64 characters and a malformed cookie all get the same answer: a
    // success with a null user.
    for (const auto& headers :
         {game_headers(), game_headers(std::string(64, 'a')), browser_headers("batu_session=x")}) {
        const Reply nobody = get(port(), "me", headers);
        EXPECT_EQ(nobody.status, 200) << "asking costs no session";
        EXPECT_EQ(nobody.body, (json{{"ok", true}, {"user", nullptr}}));
    }
}

TEST_F(ApiTest, LogoutEndsTheSessionAndClearsTheCookie) {
    const std::string token = register_player(port(), "ada").body["token"];
    const Reply out = post(port(), "logout", json::object(), game_headers(token));
    EXPECT_EQ(out.body, (json{{"ok", true}}));
    // An empty value with Max-Age=0 makes the browser drop its cookie. The path must be the one
    // the cookie was set with, or the browser would keep the old one.
    EXPECT_EQ(out.header("Set-Cookie"), "batu_session=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
    // Clearing the cookie affects the browser alone; this shows that the server has ended the
    // session as well.
    EXPECT_EQ(get(port(), "me", game_headers(token)).body["user"], nullptr);
    EXPECT_EQ(post(port(), "logout", json::object()).body, (json{{"ok", true}})) << "without a session too";
}

TEST_F(ApiTest, APasswordChangeSignsOutEveryOtherDevice) {
    // Three sessions: two for ada, where the phone will make the change and the laptop should lose
    // its place, and one for bob, who should notice nothing.
    const std::string phone = register_player(port(), "ada", "first password").body["token"];
    const std::string laptop = login_player(port(), "ada", "first password").body["token"];
    const std::string bob = register_player(port(), "bob").body["token"];

    const json change{{"current_password", "first password"}, {"new_password", "second password"}};
    // Sent without a token. The current password in the body is right, but it does not stand in
    // for a session.
    const Reply unsigned_in = post(port(), "password", change);
    EXPECT_EQ(unsigned_in.status, 401);
    EXPECT_EQ(unsigned_in.body, (json{{"ok", false}, {"error", "login_required"}}));

    const Reply wrong = post(port(), "password", {{"current_password", "nope"}, {"new_password", "second password"}},
                             game_headers(phone));
    EXPECT_EQ(wrong.error(), "invalid_login");
    EXPECT_NE(wrong.status, 401) << "a mistyped password is not a lost session";

    const Reply changed = post(port(), "password", change, game_headers(phone));
    ASSERT_EQ(changed.status, 200);
    const std::string renewed = changed.body["token"];
    EXPECT_EQ(changed.body["user"]["username"], "ada");
    // The new token goes out in the body and in the cookie, so a client that relies on either
    // stays signed in.
    EXPECT_EQ(cookie_of(changed), "batu_session=" + renewed);
    EXPECT_EQ(get(port(), "me", game_headers(renewed)).body["user"]["username"], "ada");
    EXPECT_EQ(get(port(), "me", game_headers(phone)).body["user"], nullptr);
    EXPECT_EQ(get(port(), "me", game_headers(laptop)).body["user"], nullptr);
    EXPECT_EQ(get(port(), "me", game_headers(bob)).body["user"]["username"], "bob");
    // The status tells the reason: a wrong current password would not give 401, so it is the
    // laptop's session that is missing.
    EXPECT_EQ(post(port(), "password", change, game_headers(laptop)).status, 401);
    EXPECT_EQ(login_player(port(), "ada", "second password").status, 200);
}

// A browser attaches the cookie by itself, even to a post another site has started, so the cookie
// alone does not show that the game sent it. A post must also carry the X-PG-Client value batu and
// a JSON content type.
TEST_F(ApiTest, ACookiePostMustComeFromTheGame) {
    const Reply ada = register_player(port(), "ada");
    const std::string cookie = cookie_of(ada);
    const json change{{"current_password", "correct horse"}, {"new_password", "hijacked password"}};
    struct Case {
        const char* what;
        httplib::Headers headers;
    };
    // Each entry gets one thing wrong and keeps the rest right, so both conditions are tested on
    // their own. application/jsonp begins with the accepted type, which a plain prefix comparison
    // would let through.
    const Case forged[] = {
        {"no client header", {{"Content-Type", "application/json"}, {"Cookie", cookie}}},
        {"another client", {{"Content-Type", "application/json"}, {"X-PG-Client", "evil"}, {"Cookie", cookie}}},
        {"a form's body type", {{"Content-Type", "text/plain"}, {"X-PG-Client", "batu"}, {"Cookie", cookie}}},
        {"a look-alike type", {{"Content-Type", "application/jsonp"}, {"X-PG-Client", "batu"}, {"Cookie", cookie}}},
    };
    for (const Case& c : forged) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(post(port(), "password", change, c.headers).body, (json{{"ok", false}, {"error", "forbidden"}}));
        EXPECT_EQ(post(port(), "logout", json::object(), c.headers).error(), "forbidden");
    }
    // The forged posts included a logout, so a live session shows that the refusals came before
    // anything was done.
    EXPECT_EQ(get(port(), "me", browser_headers(cookie)).body["user"]["username"], "ada") << "still signed in";
    // The password from the forged change does not work, so the old one was not replaced.
    EXPECT_EQ(login_player(port(), "ada", "hijacked password").error(), "invalid_login");

    httplib::Headers with_charset = browser_headers(cookie);
    // A parameter after the type is accepted. The existing entry is overwritten because Headers is
    // a multimap, where emplace would add a second Content-Type beside the first.
    with_charset.find("Content-Type")->second = "application/json; charset=utf-8";
    EXPECT_EQ(post(port(), "logout", json::object(), with_charset).body, (json{{"ok", true}}));
    EXPECT_EQ(get(port(), "me", browser_headers(cookie)).body["user"], nullptr);
}

TEST_F(ApiTest, RequestsOutsideTheProtocolGetACodeNotASurprise) {
    httplib::Client client("127.0.0.1", port());
    struct Case {
        const char* what;
        httplib::Result result;
        int status;
        const char* error;
    };
    const std::string huge(300 * 1024, 'x');
    // The brackets come to about 200 KB, less than the 300 KB body that is refused as too large.
    // This body therefore passes the size check and is refused for its nesting, with 400 instead
    // of 413.
    const std::string deep = "{\"username\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    // The requests are sent while this table is being filled, one after another on the same
    // client; the loop below just reads the results.
    Case cases[] = {
        {"unknown action", client.Get(api_path("update&platform=web"), game_headers()), 404, "unknown_action"},
        {"no action", client.Get("/api/index.php", game_headers()), 404, "unknown_action"},
        {"a change by GET", client.Get(api_path("logout"), game_headers()), 405, "method_not_allowed"},
        {"not JSON", client.Post(api_path("login"), game_headers(), "{\"username\":", "application/json"), 400,
         "bad_request"},
        {"not an object", client.Post(api_path("login"), game_headers(), "[1, 2]", "application/json"), 400,
         "bad_request"},
        {"nested past any real body", client.Post(api_path("login"), game_headers(), deep, "application/json"), 400,
         "bad_request"},
        {"too large", client.Post(api_path("login"), game_headers(), huge, "application/json"), 413, "too_large"},
        {"another method", client.Put(api_path("login"), game_headers(), "{}", "application/json"), 404,
         "unknown_action"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A result is empty when no HTTP reply arrived, so a dropped connection fails here before
        // the result is used.
        ASSERT_TRUE(c.result);
        EXPECT_EQ(c.result->status, c.status);
        // With exceptions turned off, parse returns a discarded value for a body that is not JSON,
        // and the comparison fails instead of the test throwing.
        EXPECT_EQ(json::parse(c.result->body, nullptr, false), (json{{"ok", false}, {"error", c.error}}));
    }
    const auto page = client.Get("/batu.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 404) << "no web folder, no files";
}

TEST_F(ApiTest, NamesFullOfQuotesAndSqlAreRefusedOrKeptVerbatim) {
    // Quotes are legal in this part of an e-mail, so the address is stored as it is and must still
    // match when it comes back as a login.
    const std::string email = "x'or'1'='1--@example.com";
    ASSERT_EQ(register_player(port(), "plain_name", "correct horse", email).status, 200);
    const Reply by_email = login_player(port(), email);
    ASSERT_EQ(by_email.status, 200);
    EXPECT_EQ(by_email.body["user"]["username"], "plain_name");

    // The same texts are tried as a new name, as a login and as login and password together.
    // Registration refuses their characters, while signing in treats them as a name nobody has.
    for (const char* name : {"x' OR '1'='1", "robert'); DROP TABLE accounts;--", "\"; SELECT 1; --"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(register_player(port(), name, "correct horse", "r@example.com").error(), "invalid_username");
        EXPECT_EQ(login_player(port(), name).error(), "invalid_login");
        EXPECT_EQ(login_player(port(), name, name).error(), "invalid_login");
    }
    EXPECT_EQ(login_player(port(), "plain_name").status, 200) << "the accounts table is still there";
}

TEST(ApiRateLimit, TooManyAttemptsAreTurnedAway) {
    TempDir data;
    ServerOptions options = test_options(data.str());
    // Five attempts per address and three per account name. Registering ada and two wrong
    // passwords spend the name's three.
    options.rate_limits = {5, 3};
    RunningServer server(options);
    register_player(server.port(), "ada");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(login_player(server.port(), "ada", "wrong horse").error(), "invalid_login");
    // The password is right, but this is the name's fourth attempt. It still counts as the
    // address's fourth, so bob takes the fifth and carol is refused; had it been free, carol would
    // have got invalid_login.
    const Reply held = login_player(server.port(), "ada");
    EXPECT_EQ(held.status, 429);
    EXPECT_EQ(held.body, (json{{"ok", false}, {"error", "too_many_requests"}}));
    EXPECT_EQ(login_player(server.port(), "bob").error(), "invalid_login") << "another name, the same address";
    EXPECT_EQ(login_player(server.port(), "carol").error(), "too_many_requests") << "the address's five are spent";
}

TEST(ApiRateLimit, OnlyATrustedProxyNamesTheClient) {
    // The list has a fixed first address and a last one that varies. A client can write the front
    // of this header itself, whereas the nearest proxy appends the address it saw.
    auto forwarded_for = [](const std::string& address) {
        httplib::Headers headers = game_headers();
        headers.emplace("X-Forwarded-For", "198.51.100.9, " + address);
        headers.emplace("X-Forwarded-Proto", "https");
        return headers;
    };
    for (bool behind_proxy : {false, true}) {
        SCOPED_TRACE(behind_proxy ? "behind a trusted proxy" : "reached directly");
        TempDir data;
        ServerOptions options = test_options(data.str());
        // The name limit is set far out of reach because all the logins use ada; what remains is
        // the limit of three per address.
        options.rate_limits = {3, 1000};
        if (behind_proxy) options.api.trusted_proxy = "127.0.0.1";
        RunningServer server(options);

        const Reply ada =
            post(server.port(), "register",
                 {{"username", "ada"}, {"password", "correct horse"}, {"email", "ada@example.com"}, {"country", "TR"}},
                 forwarded_for("203.0.113.4"));
        ASSERT_EQ(ada.status, 200) << ada.error();
        EXPECT_EQ(ada.header("Set-Cookie").ends_with("; Secure"), behind_proxy)
            << "the cookie is kept to HTTPS when the proxy says the player came by it";

        std::vector<std::string> errors;
        for (const char* address : {"203.0.113.1", "203.0.113.2", "203.0.113.3"})
            errors.push_back(
                post(server.port(), "login", {{"username", "ada"}, {"password", "x"}}, forwarded_for(address)).error());
        // Reached directly, all four requests count for the loopback address: the registration,
        // two logins, and a third login over the limit. Behind the proxy each has an address of
        // its own. If the fixed first address were used instead of the last, the third login would
        // be refused there too.
        const std::string third = behind_proxy ? "invalid_login" : "too_many_requests";
        EXPECT_EQ(errors, (std::vector<std::string>{"invalid_login", "invalid_login", third}))
            << "a client's own forwarding header must not spread it over many addresses";
    }
}

// Reads in binary mode, so the search sees the bytes exactly as they are stored.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ApiSecrets, NeitherTheLogNorTheDatabaseHoldsAPasswordOrAToken) {
    TempDir data;
    // Starts with the two passwords and gains each token as it is issued, five secrets in the end.
    std::vector<std::string> secrets{"first secret password", "second secret password"};
    auto lines = std::make_shared<LogLines>();
    ServerOptions options = test_options(data.str());
    // The callback holds its own share of the lines, so they stay valid for as long as the server
    // may log and can still be read after it has gone.
    options.log = [lines](const std::string& line) { lines->add(line); };
    {
        // The server's scope ends before the log and the files are examined, so neither is read
        // while it is still running.
        RunningServer server(options);
        const Reply ada = register_player(server.port(), "ada", secrets[0]);
        secrets.push_back(ada.body["token"]);
        const Reply again = login_player(server.port(), "ada", secrets[0]);
        secrets.push_back(again.body["token"]);
        get(server.port(), "me", browser_headers(cookie_of(again)));
        const Reply changed =
            post(server.port(), "password", {{"current_password", secrets[0]}, {"new_password", secrets[1]}},
                 game_headers(again.body["token"]));
        secrets.push_back(changed.body["token"]);
        post(server.port(), "logout", json::object(), game_headers(changed.body["token"]));
    }
    const std::vector<std::string> log = lines->lines();
    // One line for each request: register, login, me, password and logout.
    ASSERT_EQ(log.size(), 5u);
    // Each request is logged by the worker that answered it, so lines may come in any order.
    const auto logged = [&log](const std::string& entry) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.find(entry) != std::string::npos; });
    };
    EXPECT_TRUE(logged("\"POST /api/index.php?action=register\" 200"));
    EXPECT_TRUE(logged("127.0.0.1 \"GET /api/index.php?action=me\" 200"));

    std::string stored;
    // Reads each file in the folder, not just one database file, so text left in a file beside it
    // would be found as well.
    for (const auto& entry : fs::directory_iterator(data.path())) stored += file_bytes(entry.path());
    // This also proves that the search reaches the stored passwords. Without it, the checks below
    // would pass on an empty or unrelated file.
    EXPECT_NE(stored.find("$argon2id$"), std::string::npos) << "the passwords are there, hashed";
    for (const std::string& secret : secrets) {
        for (const std::string& line : log) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
    }
}

TEST(ApiRestart, EveryAccountAndSessionOutlivesTheServer) {
    TempDir data;
    std::vector<std::string> tokens;
    {
        // The first server is destroyed at the end of this block, before another opens the same
        // folder, so whatever the second one knows has to come from the files.
        RunningServer server(test_options(data.str()));
        for (const char* name : {"ada", "bob", "carol"})
            tokens.push_back(register_player(server.port(), name).body["token"]);
    }
    RunningServer again(test_options(data.str()));
    for (const char* name : {"ada", "bob", "carol"}) EXPECT_EQ(login_player(again.port(), name).status, 200) << name;
    // These tokens were issued by the first server. The sign-ins just above made new sessions and
    // left the old ones working.
    for (const std::string& token : tokens)
        EXPECT_TRUE(get(again.port(), "me", game_headers(token)).body["user"].is_object());
}

}  // namespace
}  // namespace batu::server
