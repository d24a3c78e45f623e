// The backend client's own rules, against a scripted peer on this machine:
// headers, the method, the address, the 401 rule (stale sessions included),
// every way a reply can fail, the session file and the start-up check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/json_file.h"
#include "online/backend_client.h"
#include "platform/headless.h"
#include "support/loopback_responder.h"

namespace batu {
namespace {

using platform::HttpHeader;
using testing::Answer;
using testing::http_answer;
using testing::http_reply;
using testing::LoopbackResponder;
using testing::raw_answer;
using testing::ReceivedRequest;
using Json = nlohmann::json;

constexpr auto GIVE_UP = std::chrono::seconds(20);
// What the client hands back when an exchange gives no usable reply. Tests compare the whole
// object, so an extra member would fail them too.
const Json CONNECTION = {{"ok", false}, {"error", "connection"}};
const Account BATU{7, "batu", "TR", {1, 2}};
const Account GULFEM{8, "gulfem", "DE", {}};

// Takes the text after "action=" up to the next "&", so "?action=leaderboard&platform=web" gives
// "leaderboard". Without an "&" find returns npos, and substr cuts the huge count down to the end
// of the string. A target with no action gives an empty string.
std::string action_of(const ReceivedRequest& request) {
    const std::string key = "action=";
    const size_t at = request.target.find(key);
    if (at == std::string::npos) return "";
    const size_t start = at + key.size();
    return request.target.substr(start, request.target.find('&', start) - start);
}

// The peer answers every action "ok" unless a test says otherwise.
Answer ok_answer(const ReceivedRequest&) { return http_answer(200, R"({"ok": true})"); }

// The variable that moves the desktop client to another backend, set or
// cleared for one test (each test runs as a process of its own).
struct ApiOverride {
    // Null and empty differ. Null clears the variable, so that one set in the developer's shell
    // cannot leak into a test; "" sets it to an empty value, which the address test needs as a
    // case of its own.
    explicit ApiOverride(const char* value) {
        if (value)
            ::setenv(BackendClient::API_OVERRIDE, value, 1);
        else
            ::unsetenv(BackendClient::API_OVERRIDE);
    }
    ~ApiOverride() { ::unsetenv(BackendClient::API_OVERRIDE); }
};

struct ClientOptions {
    std::string address;  // the build's backend address; empty: the peer's
    platform::Features features;
    platform::PageAddress page;
    std::map<std::string, std::string> files;  // in the data folder before start-up
    BackendLimits limits;
    const char* api_override = nullptr;
};

// A backend client on a headless platform, as the hub will own it.
class Client {
public:
    Client(const LoopbackResponder& peer, ClientOptions options = {}) : api_(options.api_override) {
        platform::HeadlessOptions headless;
        headless.features = options.features;
        headless.page = options.page;
        headless.settings.backend_address =
            options.address.empty() ? peer.url("/api/index.php") : options.address;
        platform_ = std::make_unique<platform::Headless>(headless);
        // The files have to be on disk before the next line builds the client, which reads its
        // session file while starting; written later, a stored token would go unnoticed.
        for (const auto& [name, text] : options.files) platform_->files().write_text(name, text);
        client_ = std::make_unique<BackendClient>(platform_->platform(), options.limits);
    }

    BackendClient* operator->() { return client_.get(); }
    BackendClient& client() { return *client_; }
    platform::Files& files() { return platform_->files(); }
    void drop() { client_.reset(); }

    // One request, answered as the app loop would let it be.
    BackendReply call(const std::string& action, const Json& body = Json::object(), const QueryParameters& query = {}) {
        // Replies are delivered while polling, so the call waits that way. The ASSERT in
        // poll_until returns from that function alone: after a time-out the failure is recorded
        // and call() still goes on to return an empty reply.
        std::optional<BackendReply> reply;
        client_->_request(action, body, [&](const BackendReply& r) { reply = r; }, query);
        poll_until([&] { return reply.has_value(); });
        return reply.value_or(BackendReply{});
    }

    // Reaches the platform directly and not through the client, so it still works after drop().
    void poll() { platform_->http().poll(); }

    template <typename Done>
    void poll_until(Done done) {
        const auto until = std::chrono::steady_clock::now() + GIVE_UP;
        while (!done() && std::chrono::steady_clock::now() < until) {
            poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done()) << "no answer in time";
    }

    // Reads from disk on each call, so it shows what was really stored, not what the client
    // remembers. A missing file, or one that is not a JSON object, gives null.
    Json session_file() { return read_json_object(files(), BackendClient::SESSION_FILE).value_or(Json()); }

private:
    // The order matters: the variable is set before the client is built, and the platform comes
    // before the client that uses it. Destruction runs backwards, so the client goes first.
    ApiOverride api_;
    std::unique_ptr<platform::Headless> platform_;
    std::unique_ptr<BackendClient> client_;
};

TEST(BackendHeaders, TheSessionTravelsInHeadersOnlyOffTheWeb) {
    const std::vector<HttpHeader> common = {{"Content-Type", "application/json"}, {"X-PG-Client", "batu"}};
    std::vector<HttpHeader> with_session = common;
    with_session.push_back({"Authorization", "Bearer tok-1"});
    with_session.push_back({"X-PG-Session", "tok-1"});
    struct Case {
        bool for_web;
        const char* token;
        std::vector<HttpHeader> expected;
    };
    // A web client adds no session header even when it has a token; off the web an empty token
    // adds none either. Vectors compare in order, so the two session headers must follow the
    // common ones.
    const Case cases[] = {
        {false, "", common},
        {false, "tok-1", with_session},
        {true, "", common},
        {true, "tok-1", common},
    };
    LoopbackResponder peer(ok_answer);
    Client client(peer);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.for_web ? "web" : "native") + " with token '" + c.token + "'");
        client->token = c.token;
        EXPECT_EQ(client->_session_headers(c.for_web), c.expected);
    }
}

TEST(BackendRequests, MethodBodyAndHeadersOnTheWire) {
    struct Case {
        const char* action;
        Json body;
        const char* method;
        const char* sent;
    };
    // The action takes part in choosing the method: "me" and "logout" both get an empty object,
    // yet one is a GET with nothing sent and the other a POST carrying "{}". Bodies are expected
    // with their keys in alphabetical order, because nlohmann's default object sorts them.
    const Case cases[] = {
        {"me", Json::object(), "GET", ""},
        {"progress", Json(), "GET", ""},
        {"logout", Json::object(), "POST", "{}"},
        {"login", {{"username", "batu"}, {"password", "çok gizli"}}, "POST", R"({"password":"çok gizli","username":"batu"})"},
        {"finish", {{"run_id", "r1"}, {"gold", 40}}, "POST", R"({"gold":40,"run_id":"r1"})"},
    };
    LoopbackResponder peer(ok_answer);
    Client client(peer);
    client->set_session(BATU, "tok-1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_TRUE(client.call(c.action, c.body).ok());
        const ReceivedRequest got = peer.requests().back();
        EXPECT_EQ(got.method, c.method);
        EXPECT_EQ(got.target, std::string("/api/index.php?action=") + c.action);
        EXPECT_EQ(got.body, c.sent);
        std::vector<std::string> ours;
        // The request also carries headers the HTTP library needs, so just the client's own are
        // picked out. The comparison below fixes their order as well.
        for (const std::string& name : got.header_names())
            if (name == "Content-Type" || name.starts_with("X-PG-") || name == "Authorization") ours.push_back(name);
        EXPECT_EQ(ours, (std::vector<std::string>{"Content-Type", "X-PG-Client", "Authorization", "X-PG-Session"}));
        EXPECT_EQ(got.header("Content-Type").value_or(""), "application/json") << "GET included";
        EXPECT_EQ(got.header("Authorization").value_or(""), "Bearer tok-1");
    }
}

TEST(BackendRequests, QueryParametersFollowTheActionEscaped) {
    LoopbackResponder peer(ok_answer);
    Client client(peer);
    // The chapter value tries to bring in a second action. Its "&" and "=" must arrive as %26 and
    // %3D, or the backend would read action=logout as a parameter of its own.
    client.call("leaderboard", Json::object(), {{"platform", "web"}, {"chapter", "1&action=logout"}});
    EXPECT_EQ(peer.requests().back().target, "/api/index.php?action=leaderboard&platform=web&chapter=1%26action%3Dlogout");
}

TEST(BackendRequests, ThePageOnThisMachineIsAskedAtItsOwnOriginWithItsCookieAlone) {
    LoopbackResponder peer(ok_answer);
    ClientOptions web;
    // Names under .invalid do not resolve, so a request that reaches the peer proves the client
    // used the page's origin instead of this setting.
    web.address = "https://backend.invalid/api/index.php";
    web.features.web = true;
    web.page = {"127.0.0.1", peer.origin()};
    // One token is stored before start-up and a second is offered through set_session. The web
    // client must drop both, leaving an empty token in memory and in the file.
    web.files = {{BackendClient::SESSION_FILE, R"({"token": "stored", "user": {"id": 7}})"}};
    Client client(peer, web);
    EXPECT_EQ(client->token, "") << "the web build holds no token";
    client->set_session(BATU, "from-a-reply");
    EXPECT_EQ(client->token, "");
    EXPECT_TRUE(client.call("me").ok());
    const ReceivedRequest got = peer.requests().back();
    EXPECT_EQ(got.target, "/api/index.php?action=me");
    EXPECT_FALSE(got.header("Authorization"));
    EXPECT_FALSE(got.header("X-PG-Session"));
    EXPECT_EQ(client.session_file()["token"], "") << "nor does its storage";
}

TEST(BackendAddress, BuildSettingOverrideAndThePagesOwnOrigin) {
    const std::string build = "https://maker.invalid/api/index.php";
    platform::Features desktop, web, android;
    web.web = true;
    android.android = true;
    struct Case {
        const char* name;
        platform::Features features;
        platform::PageAddress page;
        const char* api_override;
        std::string expected;
    };
    const Case cases[] = {
        {"desktop", desktop, {}, nullptr, build},
        {"desktop with BATU_API", desktop, {}, "http://127.0.0.1:9000/api/index.php", "http://127.0.0.1:9000/api/index.php"},
        {"desktop with an empty BATU_API", desktop, {}, "", build},
        {"android ignores BATU_API", android, {}, "http://127.0.0.1:9000/api/index.php", build},
        {"page on localhost", web, {"localhost", "http://localhost:8000"}, nullptr, "http://localhost:8000/api/index.php"},
        {"page on 127.0.0.1", web, {"127.0.0.1", "http://127.0.0.1:8000"}, nullptr, "http://127.0.0.1:8000/api/index.php"},
        {"page elsewhere", web, {"games.invalid", "https://games.invalid"}, nullptr, build},
        {"page elsewhere ignores BATU_API", web, {"games.invalid", "https://games.invalid"}, "http://127.0.0.1:1/", build},
    };
    LoopbackResponder peer(ok_answer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(peer, {.address = build, .features = c.features, .page = c.page, .api_override = c.api_override});
        EXPECT_EQ(client->api_address(), c.expected);
    }
}

TEST(BackendAddress, SecretsNeverTravelUnencryptedOffThisMachine) {
    struct Case {
        const char* address;
        bool sent;
    };
    const Case cases[] = {
        {"http://backend.invalid/api/index.php", false},
        {"http://192.0.2.1:8000/api/index.php", false},
        {"http://127.0.0.1.backend.invalid/api/index.php", false},
        {"http://localhost@backend.invalid/api/index.php", false},
        {"ftp://127.0.0.1/api/index.php", false},
        {"not an address", false},
    };
    LoopbackResponder peer(ok_answer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        Client client(peer, {.address = c.address});
        client->set_session(BATU, "tok-1");
        std::optional<BackendReply> reply;
        client->_request("login", {{"password", "secret"}}, [&](const BackendReply& r) { reply = r; });
        // No poll has run, so the refusal was answered inside _request itself. A caller must be
        // ready for its callback to run before _request returns.
        ASSERT_TRUE(reply) << "refused at once";
        EXPECT_EQ(reply->object, CONNECTION);
        EXPECT_EQ(client->requests_in_flight(), 0u);
    }
    EXPECT_TRUE(peer.requests().empty());
    Client loopback(peer, {.address = "http://localhost:" + std::to_string(peer.port()) + "/api/index.php"});
    EXPECT_TRUE(loopback.call("me").ok()) << "plain http stays allowed on this machine";
}

TEST(BackendReplies, EveryBrokenExchangeAnswersConnection) {
    // The frame without padding is 20 bytes, so 131052 letters fill the reply to exactly 131072,
    // the largest size accepted.
    const std::string limit_padding(131072 - std::string(R"({"ok":true,"pad":""})").size(), 'x');
    const std::string exactly_the_limit = R"({"ok":true,"pad":")" + limit_padding + R"("})";
    struct Case {
        const char* name;
        Answer answer;
        bool ok;
    };
    // The extra bytes are spaces, which JSON allows at the end, so size alone is at fault. The
    // reply with no announced length can be stopped just by counting what arrives. The bytes ff fe
    // cannot occur in UTF-8. The stalled reply is complete and correct but comes after 3 seconds,
    // against a time-out of 0.5.
    const Case cases[] = {
        {"a reply of exactly 131072 bytes", http_answer(200, exactly_the_limit), true},
        {"one byte over 131072", http_answer(200, exactly_the_limit + " "), false},
        {"over the limit with no length announced",
         raw_answer("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + exactly_the_limit + "  "), false},
        {"not JSON", http_answer(200, "<html>Service Unavailable</html>", "text/html"), false},
        {"a JSON array", http_answer(200, R"([{"ok": true}])"), false},
        {"a JSON string", http_answer(200, R"("ok")"), false},
        {"JSON that is not UTF-8", http_answer(200, "{\"ok\": true, \"user\": \"\xff\xfe\"}"), false},
        {"an empty body", http_answer(200, ""), false},
        {"the peer hangs up mid-reply", raw_answer("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"ok\": tr"), false},
        {"the peer answers garbage", raw_answer("\x16\x03\x01 hello"), false},
        {"the peer stalls past the time-out", raw_answer(http_reply(200, R"({"ok": true})"), 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackResponder peer([answer = c.answer](const ReceivedRequest&) { return answer; });
        Client client(peer, {.limits = {.timeout_seconds = 0.5}});
        const BackendReply reply = client.call("progress");
        EXPECT_EQ(reply.ok(), c.ok);
        EXPECT_EQ(reply.object == CONNECTION, !c.ok);
    }
    LoopbackResponder unused(ok_answer);
    Client nobody(unused, {.address = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/api/index.php"});
    EXPECT_EQ(nobody.call("me").object, CONNECTION) << "nobody listening";
}

TEST(BackendReplies, A401EndsTheSessionItCarriedExceptForSigningIn) {
    struct Case {
        const char* action;
        bool signs_out;
    };
    // Login and register send credentials instead of relying on the session held, so a 401 to them
    // leaves that session alone. The other actions in the table, logout included, clear both
    // account and token.
    const Case cases[] = {
        {"me", true}, {"progress", true}, {"save_progress", true}, {"begin", true}, {"finish", true},
        {"password", true}, {"logout", true}, {"login", false}, {"register", false},
    };
    LoopbackResponder peer(
        [](const ReceivedRequest&) { return http_answer(401, R"({"ok": false, "error": "login_required"})"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Client client(peer);
        client->set_session(BATU, "tok-1");
        const BackendReply reply = client.call(c.action, Json::object());
        EXPECT_EQ(reply.error(), "login_required") << "the caller still sees the reply";
        EXPECT_EQ(client->user.has_value(), !c.signs_out);
        EXPECT_EQ(client->token, c.signs_out ? "" : "tok-1");
        EXPECT_EQ(client.session_file()["token"], client->token) << "the change is written at once";
        EXPECT_EQ(client.session_file()["user"].empty(), c.signs_out);
    }
}

TEST(BackendReplies, A401ToAnOlderSessionLeavesTheNewOneSignedIn) {
    LoopbackResponder peer(
        [](const ReceivedRequest&) { return http_answer(401, R"({"ok": false, "error": "login_required"})"); });
    Client client(peer);
    client->set_session(BATU, "old-token");
    std::optional<BackendReply> reply;
    // The request takes its headers when it is made. No poll comes before the second sign-in, so
    // the 401 is handled with the new session in place, and the client has to tell the session the
    // request carried from the one it now holds.
    client->_request("progress", Json(), [&](const BackendReply& r) { reply = r; });
    // The player signs in again while the old request is out.
    client->set_session(GULFEM, "new-token");
    client.poll_until([&] { return reply.has_value(); });
    EXPECT_EQ(peer.requests().back().header("X-PG-Session").value_or(""), "old-token");
    EXPECT_EQ(client->user, GULFEM);
    EXPECT_EQ(client->token, "new-token");
    EXPECT_EQ(client.session_file()["token"], "new-token");

    client.call("progress");
    EXPECT_FALSE(client->user) << "a 401 to the session now held ends it";
}

TEST(BackendSession, DamagedSessionFilesSignNobodyIn) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<Account> user;
        std::string token;
    };
    // Token and account are judged apart: a bad account leaves the token "t" in place. 4294967303
    // is 2^32 + 7, so cut to 32 bits it would pass for account 7. From [1, "3", 9, 2, 0, 2.5] just
    // 1 and 2 survive; the string, the fraction and the numbers out of range are dropped.
    const Case cases[] = {
        {"no file", std::nullopt, std::nullopt, ""},
        {"empty", "", std::nullopt, ""},
        {"garbage", "{\"token\": \"t\", \"user\": {", std::nullopt, ""},
        {"an array", R"([{"token": "t"}])", std::nullopt, ""},
        {"null", "null", std::nullopt, ""},
        {"members of the wrong kind", R"({"token": 5, "user": "batu"})", std::nullopt, ""},
        {"an account without a number", R"({"token": "t", "user": {"id": "7", "username": "batu"}})", std::nullopt, "t"},
        {"an account numbered 0", R"({"token": "t", "user": {"id": 0}})", std::nullopt, "t"},
        {"an account numbered past any int", R"({"token": "t", "user": {"id": 4294967303}})", std::nullopt, "t"},
        {"signed out", R"({"token": "", "user": {}})", std::nullopt, ""},
        {"whole", R"({"token": "t", "user": {"id": 7, "username": "batu", "country": "TR", "completed_chapters": [1, 2]}})",
         BATU, "t"},
        {"chapters out of range dropped",
         R"({"token": "t", "user": {"id": 7, "username": "batu", "country": "TR", "completed_chapters": [1, "3", 9, 2, 0, 2.5]}})",
         BATU, "t"},
    };
    LoopbackResponder peer(ok_answer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientOptions options;
        // An absent file and an empty one are different rows: nullopt writes nothing, while ""
        // creates a file of no bytes.
        if (c.file) options.files[BackendClient::SESSION_FILE] = *c.file;
        Client client(peer, options);
        EXPECT_EQ(client->user, c.user);
        EXPECT_EQ(client->token, c.token);
        // 0 stands for nobody signed in, so an account numbered 0 in the file could not be told
        // from that and is rejected on reading.
        EXPECT_EQ(client->owner_id(), c.user ? c.user->id : 0);
    }
}

TEST(BackendSession, TheSessionFileIsWholeAndPrivate) {
    LoopbackResponder peer(ok_answer);
    Client client(peer);
    // The name holds a double quote and an apostrophe: the first must be escaped in the file and
    // the second left alone. Comparing the raw text also pins the member order, token first, and
    // id ahead of username, country and completed_chapters.
    client->set_session(Account{7, "bat\"u'; DROP", "TR", {1}}, "tok-1");
    const auto text = client.files().read_text(BackendClient::SESSION_FILE).value_or("");
    EXPECT_EQ(text, R"({"token":"tok-1","user":{"id":7,"username":"bat\"u'; DROP","country":"TR","completed_chapters":[1]}})");
    struct stat info {};
    ASSERT_EQ(::stat(client.files().path(BackendClient::SESSION_FILE).c_str(), &info), 0);
    // The mask drops the file-type bits that st_mode also carries; 0600 is read and write for the
    // owner and nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the token is for the player's eyes only";

    // Signing out rewrites the file with empty values and does not remove it, so both members stay
    // present.
    client->set_session(std::nullopt, "");
    EXPECT_EQ(client.files().read_text(BackendClient::SESSION_FILE).value_or(""), R"({"token":"","user":{}})");
}

TEST(BackendSession, ValidationTakesInTheAccountTheBackendKnows) {
    // The same number as BATU, with a new name and one chapter more, so the comparison shows
    // whether the reply replaced the stored account.
    const Json renamed = {{"id", 7}, {"username", "batu_han"}, {"country", "TR"}, {"completed_chapters", {1, 2, 3}}};
    struct Case {
        const char* name;
        Answer answer;
        std::optional<Account> user;
        std::string token;
        bool validated;
    };
    // A definite answer without an account signs the player out and counts as validated. An error
    // or an outage says nothing about the session, so it is kept and the callback stays silent.
    // The 401 lies between: the general rule ends the session, yet no validation is reported.
    const Case cases[] = {
        {"the account as it is now", http_answer(200, Json{{"ok", true}, {"user", renamed}}.dump()),
         Account{7, "batu_han", "TR", {1, 2, 3}}, "tok-1", true},
        {"no valid session", http_answer(200, R"({"ok": true, "user": null})"), std::nullopt, "", true},
        {"a user that is not an account", http_answer(200, R"({"ok": true, "user": {"name": "x"}})"), std::nullopt, "", true},
        {"an error", http_answer(200, R"({"ok": false, "error": "too_many_requests"})"), BATU, "tok-1", false},
        {"the backend is down", http_answer(503, "<html>down</html>", "text/html"), BATU, "tok-1", false},
        {"a 401", http_answer(401, R"({"ok": false, "error": "login_required"})"), std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackResponder peer([answer = c.answer](const ReceivedRequest&) { return answer; });
        Client client(peer);
        client->set_session(BATU, "tok-1");
        bool validated = false;
        client->_validate([&] { validated = true; });
        // Waits for the request and not for the flag, since three of the rows leave the flag false
        // and would run into the time limit.
        client.poll_until([&] { return client->requests_in_flight() == 0; });
        EXPECT_EQ(action_of(peer.requests().back()), "me");
        EXPECT_EQ(client->user, c.user);
        EXPECT_EQ(client->token, c.token);
        EXPECT_EQ(validated, c.validated);
        EXPECT_EQ(client.session_file()["token"], c.token);
    }
}

TEST(BackendSession, AValidationOvertakenByASignInChangesNothing) {
    // This reply alone would sign the player out. The second sign-in comes before the first poll,
    // so the answer belongs to tok-1 while tok-2 is held; it has to be dropped whole, and the
    // callback with it.
    LoopbackResponder peer([](const ReceivedRequest&) { return http_answer(200, R"({"ok": true, "user": null})"); });
    Client client(peer);
    client->set_session(BATU, "tok-1");
    bool validated = false;
    client->_validate([&] { validated = true; });
    client->set_session(GULFEM, "tok-2");
    client.poll_until([&] { return client->requests_in_flight() == 0; });
    EXPECT_EQ(client->user, GULFEM);
    EXPECT_EQ(client->token, "tok-2");
    EXPECT_FALSE(validated);
}

TEST(BackendRequests, NothingAnswersAfterTheClientIsGone) {
    // The reply comes after 0.3 seconds and polling goes on for 0.6, so it arrives when the client
    // is already gone, and a callback that was still connected would have time to run.
    LoopbackResponder peer([](const ReceivedRequest&) { return raw_answer(http_reply(200, R"({"ok": true})"), 0.3); });
    Client client(peer);
    bool answered = false;
    client->_request("me", Json::object(), [&](const BackendReply&) { answered = true; });
    client.drop();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < until) client.poll();
    EXPECT_FALSE(answered);
}

TEST(BackendErrors, MessagesInBothLanguages) {
    struct Case {
        const char* code;
        const char* turkish;
        const char* english;
    };
    // The last three rows share one text: a code without a message of its own, such as
    // progress_conflict or the empty one, is shown as a connection problem.
    const Case cases[] = {
        {"invalid_username", "Kullanıcı adı: 3–24 harf, rakam veya alt çizgi.", "Username: 3–24 letters, numbers or underscores."},
        {"invalid_password", "Şifre en az 8 karakter olmalı (en fazla 72 bayt).",
         "Password needs at least 8 characters (up to 72 bytes)."},
        {"invalid_email", "Geçerli bir e-posta adresi yaz.", "Enter a valid email address."},
        {"invalid_country", "Ülkeni seç.", "Choose your country."},
        {"account_exists", "Bu kullanıcı adı veya e-posta zaten kayıtlı.", "This username or email is already registered."},
        {"invalid_login", "Kullanıcı adı/e-posta veya şifre hatalı.", "Incorrect username/email or password."},
        {"too_many_requests", "Çok fazla deneme. Biraz sonra tekrar dene.", "Too many attempts. Try again later."},
        {"login_required", "Lütfen yeniden giriş yap.", "Please sign in again."},
        {"chapter_locked", "Bu bölüm kilitli. Önceki bölümlerin hepsini bu hesapla tamamla.",
         "This chapter is locked. Complete every earlier chapter with this account."},
        {"connection", "Bağlantı kurulamadı. Daha sonra yeniden dene.", "Could not connect. Please try again later."},
        {"progress_conflict", "Bağlantı kurulamadı. Daha sonra yeniden dene.", "Could not connect. Please try again later."},
        {"", "Bağlantı kurulamadı. Daha sonra yeniden dene.", "Could not connect. Please try again later."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(BackendClient::_error(c.code, "tr"), c.turkish);
        EXPECT_EQ(BackendClient::_error(c.code, "en"), c.english);
    }
}

}  // namespace
}  // namespace batu
