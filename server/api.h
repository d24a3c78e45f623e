// The game's endpoint, /api/index.php?action=<name>: turns a request into a
// call of the account rules and their outcome into the reply the game reads,
// a JSON object {"ok": true, ...} or {"ok": false, "error": code}. Nothing
// here decides anything about accounts.
//
// The session comes from "Authorization: Bearer", "X-PG-Session" or the
// HttpOnly cookie the browser build signs in with. Every POST must carry
// "X-PG-Client: batu" and a JSON body type, which a page of another site
// cannot send without the browser asking us first (and we never agree), so a
// cookie cannot be ridden into a change from elsewhere.
#pragma once

#include <httplib.h>

#include <string>

#include "server/accounts.h"
#include "server/progress.h"
#include "server/runs.h"

namespace batu::server {

struct ApiSettings {
    // The address of a reverse proxy in front of us, whose X-Forwarded-For
    // and X-Forwarded-Proto are believed; empty when clients come directly.
    std::string trusted_proxy;
};

constexpr const char* API_PATH = "/api/index.php";
constexpr const char* SESSION_COOKIE = "batu_session";

// The rules the actions hand their requests to.
struct Rules {
    Accounts& accounts;
    Progress& progress;
    Runs& runs;
};

class Api {
public:
    Api(Rules rules, ApiSettings settings);

    void handle(const httplib::Request& request, httplib::Response& response);
    // The reply for a request refused before it reached us (too large, malformed).
    static void refuse(Error error, httplib::Response& response);
    // The address a request came from, looking through a trusted proxy.
    std::string client_address(const httplib::Request& request) const;

private:
    Rules rules_;
    ApiSettings settings_;
};

}  // namespace batu::server
