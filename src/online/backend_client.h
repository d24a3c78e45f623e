// The game's one client of the backend: the signed-in account and its
// session token, every request through `_request`, the session file, the
// start-up check of a stored session and the messages of error codes. The
// player hub owns it; its panels, the cloud saves and the timed runs call it.
//
// Its promise: every request that is sent answers once, with a reply object
// (a failed or garbled exchange answers {"ok": false, "error": "connection"}),
// on the game's thread; a request that cannot start answers at once. Nothing
// answers after the client is gone.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform.h"

namespace batu {

// The account as the backend knows it.
struct Account {
    int id = 0;
    std::string username;
    std::string country;
    std::vector<int> completed_chapters;  // chapters 1-5 finished with this account
    bool operator==(const Account&) const = default;
};

// An account record read from the network or the session file: an object
// with an "id" above 0; nothing otherwise.
std::optional<Account> account_from_json(const nlohmann::json& value);
nlohmann::ordered_json account_json(const Account& account);

// One reply of the backend, always an object with "ok".
struct BackendReply {
    nlohmann::json object;

    bool ok() const;
    std::string error() const;             // the error code; "" when ok
    std::optional<Account> user() const;   // the "user" member as an account
    std::string token() const;             // the "token" member, "" when absent
};

struct BackendLimits {
    double timeout_seconds = 15;
    size_t max_reply_bytes = 131072;
};

using QueryParameters = std::vector<std::pair<std::string, std::string>>;

class BackendClient {
public:
    using Done = std::function<void(const BackendReply& reply)>;

    static constexpr const char* SESSION_FILE = "player-session.json";
    static constexpr const char* API_OVERRIDE = "BATU_API";

    // Reads the stored session; a missing or damaged session file signs nobody in.
    explicit BackendClient(platform::Platform platform, BackendLimits limits = {});
    // Requests still in flight are dropped: their done never runs.
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    std::optional<Account> user;
    std::string token;  // always "" on the web build, whose session is the site's cookie

    // The signed-in account's id, 0 for nobody: the owner of saves and runs.
    int owner_id() const { return user ? user->id : 0; }
    // Where requests go, up to "?action=".
    std::string api_address() const;

    // Sends one request; done(reply) runs exactly once. `query` follows the
    // action name in the address (the ranking's platform and chapter).
    void _request(const std::string& action, const nlohmann::json& body, Done done, const QueryParameters& query = {});
    std::vector<platform::HttpHeader> _session_headers(bool for_web) const;
    // Replaces the session and writes the session file at once.
    void set_session(std::optional<Account> account, const std::string& session_token);
    void _store_session() const;
    // Checks the stored session with "me"; `validated` runs after a reply with
    // "ok" has been taken in, so the owner can reread its save and sync.
    void _validate(std::function<void()> validated);
    // The message of an error code in "tr" or "en".
    static std::string _error(const std::string& code, const std::string& language);
    // Whether `code` has a message of its own (else _error gives the general one).
    static bool _knows_error(const std::string& code);

    size_t requests_in_flight() const { return in_flight_.size(); }

private:
    // Which session a request went out with: a reply may only change that session.
    struct SentSession {
        std::string token;
        int owner = 0;
        bool operator==(const SentSession&) const = default;
    };
    SentSession current_session() const { return {token, owner_id()}; }
    bool web() const { return platform_.process.features().web; }
    void _read_session();
    void _finish(platform::HttpId id, const std::string& action, const SentSession& sent,
                 const platform::HttpResult& result, const Done& done);

    platform::Platform platform_;
    BackendLimits limits_;
    std::set<platform::HttpId> in_flight_;
};

}  // namespace batu
