/*
 * Answers the game's HTTP requests with JSON. Api::handle finds the action named in the request,
 * checks method, client and body, gathers what the action needs into a Call and runs it. An action
 * reads members leniently, a missing or mistyped one becoming empty, and leaves most judging to
 * the rules in Rules; it then replies through send_ok or send_error, so replies share one shape
 * with "ok" first. The session token comes from a header or a cookie, and actions that need an
 * account turn it into one with signed_in before doing anything else.
 */
#include "server/api.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "src/core/json_parse.h"

namespace batu::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* CLIENT_HEADER = "X-PG-Client";
constexpr const char* CLIENT_NAME = "batu";
constexpr const char* SESSION_HEADER = "X-PG-Session";
constexpr const char* BEARER = "Bearer ";
constexpr const char* JSON_TYPE = "application/json";
// 31,536,000 seconds, which fits an int.
constexpr int COOKIE_MAX_AGE_SECONDS = 365 * 24 * 60 * 60;

enum class Method { read, change };  // read: GET or POST; change: POST only

// Where the token came from matters to the me action, which clears a stale cookie only if the
// request used one.
struct Session {
    std::string token;
    bool from_cookie = false;
};

// What one request brings to an action.
struct Call {
    // The body and the query are references into what handle holds, so a Call must not be kept
    // after the action returns.
    const Json& body;
    const httplib::Params& query;
    Session session;
    std::string client;
    bool secure = false;  // it reached our proxy over HTTPS
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return text;
}

// A missing member and one of another type both give an empty string, so the rules see one case to
// refuse instead of two.
std::string text_member(const Json& body, const char* name) {
    const auto found = body.find(name);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

Json account_json(const Account& account) {
    return Json{{"id", account.id},
                {"username", account.username},
                {"country", account.country},
                {"completed_chapters", account.completed_chapters}};
}

void send(httplib::Response& response, const Json& reply, int status) {
    response.status = status;
    // Replies can carry a session token and personal progress, so no cache may keep them.
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Content-Type-Options", "nosniff");
    // The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw
    // while the reply is being written.
    response.set_content(reply.dump(-1, ' ', false, Json::error_handler_t::replace), JSON_TYPE);
}

void send_ok(httplib::Response& response, Json reply = Json::object()) {
    Json whole{{"ok", true}};
    // The members follow "ok" in the order given, because ordered_json keeps insertion order. A
    // member named "ok" would overwrite the first one.
    for (auto& [key, value] : reply.items()) whole[key] = std::move(value);
    send(response, whole, 200);
}

// The HTTP status and the "error" text both derive from the same Error; the extra members let a
// refusal carry data, as save_progress does on a conflict.
void send_error(httplib::Response& response, Error error, Json members = Json::object()) {
    Json whole{{"ok", false}, {"error", error_code(error)}};
    for (auto& [key, value] : members.items()) whole[key] = std::move(value);
    send(response, whole, http_status(error));
}

// A whole number, also when written with a fraction of zero; empty for anything else.
std::optional<std::int64_t> whole_member(const Json& body, const char* name) {
    constexpr double LARGEST_WHOLE = 9.0e15;  // where doubles still hold every whole number
    const auto found = body.find(name);
    if (found == body.end()) return std::nullopt;
    if (found->is_number_integer()) {
        // Larger unsigned values would turn negative when read as a signed 64-bit number.
        if (found->is_number_unsigned() && found->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return std::nullopt;
        return found->get<std::int64_t>();
    }
    if (found->is_number_float()) {
        const double value = found->get<double>();
        // 3.0 gives 3, while 3.5 differs from its floor and gives nothing. The size check also
        // keeps the cast below within the range of int64.
        if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < LARGEST_WHOLE)
            return std::int64_t(value);
    }
    return std::nullopt;
}

std::optional<double> number_member(const Json& body, const char* name) {
    const auto found = body.find(name);
    if (found == body.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

// The default applies only when the parameter is absent: "chapter=" gives an empty string, not the
// default.
std::string query_value(const httplib::Params& query, const char* name, const char* otherwise) {
    const auto found = query.find(name);
    return found == query.end() ? otherwise : found->second;
}

// The records come back as the game stored them; a text the store holds is
// always an object the rules took as one.
Json stored_json(const std::string& text) {
    auto parsed = parse_json(text);
    // Text that does not parse to an object is shown as an empty one, so one bad record does not
    // fail the whole reply.
    if (!parsed || !parsed->is_object()) return Json::object();
    return Json(std::move(*parsed));
}

Json progress_json(const StoredProgress& progress) {
    // Chapters form an object keyed by number as text, chapter 2 under "2", because JSON keys are
    // strings. With no chapters it stays {} and does not become null.
    Json chapters = Json::object();
    for (const ChapterProgress& chapter : progress.chapters)
        chapters[std::to_string(chapter.chapter)] = Json{{"revision", chapter.revision},
                                                         {"state", stored_json(chapter.state)},
                                                         {"purchases", stored_json(chapter.purchases)}};
    return Json{{"completed_chapters", progress.completed_chapters},
                {"chapters", std::move(chapters)},
                {"active_chapter", progress.active_chapter}};
}

// An empty token makes the cookie that deletes the session cookie, as Max-Age=0 expires it at
// once. Name and Path must stay the same in both forms, or the browser would keep the old cookie
// beside the new one.
std::string session_cookie(const std::string& token, bool secure) {
    const int max_age = token.empty() ? 0 : COOKIE_MAX_AGE_SECONDS;
    // HttpOnly hides the token from page scripts, and SameSite=Lax keeps it off cross-site POSTs.
    // Secure is added only for HTTPS requests, since browsers generally drop a Secure cookie set
    // over plain HTTP.
    return std::string(SESSION_COOKIE) + "=" + token + "; Path=/; Max-Age=" + std::to_string(max_age) +
           "; HttpOnly; SameSite=Lax" + (secure ? "; Secure" : "");
}

// The token goes out twice: as a cookie for browsers and in the body for clients that send it back
// in a header.
void send_signed_in(httplib::Response& response, const SignedIn& signed_in, const Call& call) {
    response.set_header("Set-Cookie", session_cookie(signed_in.token, call.secure));
    send_ok(response, Json{{"user", account_json(signed_in.account)}, {"token", signed_in.token}});
}

// For the name "sid" and the header "a=1; sid=xyz", the first piece "a=1" does not match, start
// moves to 4, and " sid=xyz" is trimmed and gives "xyz". The first match wins.
std::string cookie_value(const std::string& header, const std::string& name) {
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        const std::string pair = trimmed(header.substr(start, end - start));
        // The '=' has to follow the name directly, so looking for "sid" does not match "sid2=xyz".
        // The size test comes first because it makes the index valid.
        if (pair.size() > name.size() && pair.compare(0, name.size(), name) == 0 && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
        start = end + 1;
    }
    return "";
}

// A Bearer token wins over the session header, and both win over the cookie. An Authorization
// header of another scheme is passed over, and a request without any of them gets an empty token.
Session session_of(const httplib::Request& request) {
    const std::string authorization = request.get_header_value("Authorization");
    if (authorization.starts_with(BEARER)) return {trimmed(authorization.substr(std::strlen(BEARER))), false};
    if (request.has_header(SESSION_HEADER)) return {trimmed(request.get_header_value(SESSION_HEADER)), false};
    return {cookie_value(request.get_header_value("Cookie"), SESSION_COOKIE), true};
}

bool sent_by_our_client(const httplib::Request& request) {
    const std::string type = lower(request.get_header_value("Content-Type"));
    // After the type there must be nothing, a ';' or a space: "application/json; charset=utf-8"
    // passes, "application/jsonp" does not.
    const bool json =
        type.starts_with(JSON_TYPE) && (type.size() == std::strlen(JSON_TYPE) || type[std::strlen(JSON_TYPE)] == ';' ||
                                        type[std::strlen(JSON_TYPE)] == ' ');
    // An HTML form can set neither this header nor a JSON content type, so a foreign page cannot
    // post here with a plain form and ride on the user's cookie.
    return json && request.get_header_value(CLIENT_HEADER) == CLIENT_NAME;
}

// --- the actions -----------------------------------------------------------

void me(Rules& rules, const Call& call, httplib::Response& response) {
    const auto outcome = rules.accounts.me(call.session.token);
    // Being signed out is no error here: the reply is then ok with a null user, and only a failing
    // look-up ends in this branch.
    if (!outcome.ok()) return send_error(response, outcome.error);
    // A browser holding an ended session's cookie is told to drop it.
    if (!outcome.value && call.session.from_cookie && !call.session.token.empty())
        response.set_header("Set-Cookie", session_cookie("", call.secure));
    send_ok(response, Json{{"user", outcome.value ? account_json(*outcome.value) : Json()}});
}

void login(Rules& rules, const Call& call, httplib::Response& response) {
    const auto outcome =
        rules.accounts.login(text_member(call.body, "username"), text_member(call.body, "password"), call.client);
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_signed_in(response, outcome.value, call);
}

void register_account(Rules& rules, const Call& call, httplib::Response& response) {
    const Registration registration{text_member(call.body, "username"), text_member(call.body, "password"),
                                    text_member(call.body, "email"), text_member(call.body, "country")};
    const auto outcome = rules.accounts.register_account(registration, call.client);
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_signed_in(response, outcome.value, call);
}

void logout(Rules& rules, const Call& call, httplib::Response& response) {
    const auto outcome = rules.accounts.logout(call.session.token);
    // Set before the outcome is checked, so the browser drops its cookie even when the store could
    // not remove the session.
    response.set_header("Set-Cookie", session_cookie("", call.secure));
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_ok(response);
}

void change_password(Rules& rules, const Call& call, httplib::Response& response) {
    const auto outcome = rules.accounts.change_password(call.session.token, text_member(call.body, "current_password"),
                                                  text_member(call.body, "new_password"), call.client);
    if (!outcome.ok()) return send_error(response, outcome.error);
    // The rules have replaced the session, so the new token must reach the client; the old one no
    // longer works.
    send_signed_in(response, outcome.value, call);
}

void progress(Rules& rules, const Call& call, httplib::Response& response) {
    // The account comes from the token alone; nothing in the request can name another player's
    // progress.
    const auto account = rules.accounts.signed_in(call.session.token);
    if (!account.ok()) return send_error(response, account.error);
    const auto outcome = rules.progress.progress(account.value);
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_ok(response, progress_json(outcome.value));
}

void save_progress(Rules& rules, const Call& call, httplib::Response& response) {
    const auto account = rules.accounts.signed_in(call.session.token);
    if (!account.ok()) return send_error(response, account.error);
    const auto state = call.body.find("state");
    const auto purchases = call.body.find("purchases");
    const auto chapter = whole_member(call.body, "chapter");
    const auto revision = whole_member(call.body, "revision");
    // Absent and null purchases mean the same and are saved as {}; any other value that is not an
    // object is refused.
    const bool no_purchases = purchases == call.body.end() || purchases->is_null();
    // Judged here and not in the rules because a ProgressSave needs plain values: the dereferences
    // below rely on this test.
    if (state == call.body.end() || !state->is_object() || !chapter || !revision ||
        !(no_purchases || purchases->is_object()))
        return send_error(response, Error::bad_request);
    const auto finished = state->find("chapter_finished");
    // The finished flag is read from inside the state and counts only as a real true; the text
    // "true" or the number 1 leaves it false.
    const ProgressSave save{*chapter, *revision, state->dump(),
                            no_purchases ? std::string("{}") : purchases->dump(),
                            finished != state->end() && finished->is_boolean() && finished->get<bool>()};
    const auto outcome = rules.progress.save(account.value, save);
    // This error comes with a value, the progress to show the client, so it must be caught before
    // the general check, which would send the error alone.
    if (outcome.error == Error::progress_conflict)
        return send_error(response, outcome.error, progress_json(outcome.value));
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_ok(response, progress_json(outcome.value));
}

void begin(Rules& rules, const Call& call, httplib::Response& response) {
    const auto account = rules.accounts.signed_in(call.session.token);
    if (!account.ok()) return send_error(response, account.error);
    // The chapter is passed on as an optional, so runs.begin can tell a missing or fractional
    // chapter from a number.
    const auto outcome = rules.runs.begin(account.value, text_member(call.body, "platform"),
                                          whole_member(call.body, "chapter"), text_member(call.body, "run_id"));
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_ok(response, Json{{"run_id", outcome.value}});
}

void finish(Rules& rules, const Call& call, httplib::Response& response) {
    const auto account = rules.accounts.signed_in(call.session.token);
    if (!account.ok()) return send_error(response, account.error);
    // Members that are absent or not numbers stay empty instead of becoming 0, which leaves it to
    // the rules to judge an incomplete report.
    const RunReport report{text_member(call.body, "run_id"),  whole_member(call.body, "gold"),
                           whole_member(call.body, "kills"),   whole_member(call.body, "hits"),
                           whole_member(call.body, "deaths"), number_member(call.body, "seconds")};
    const auto outcome = rules.runs.finish(account.value, report);
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_ok(response);
}

// Needs no session. The chapter goes on as the text of the query, so checking that it is a number
// is up to the rules.
void leaderboard(Rules& rules, const Call& call, httplib::Response& response) {
    const auto outcome = rules.runs.leaderboard(query_value(call.query, "platform", ALL_PLATFORMS),
                                                query_value(call.query, "chapter", "1"));
    if (!outcome.ok()) return send_error(response, outcome.error);
    Json rows = Json::array();
    for (const RankingEntry& entry : outcome.value) {
        const RunResult& result = entry.row.result;
        // Rows keep the order the rules return. Centiseconds become seconds in floating point,
        // 12345 giving 123.45; dividing as integers would lose the fraction.
        rows.push_back(Json{{"rank", entry.rank},
                            {"username", entry.row.username},
                            {"country", entry.row.country},
                            {"score", result.score},
                            {"gold", result.gold},
                            {"kills", result.kills},
                            {"hits", result.hits},
                            {"seconds", double(result.centiseconds) / 100}});
    }
    send_ok(response, Json{{"rows", std::move(rows)}});
}

struct Action {
    const char* name;
    Method method;
    void (*run)(Rules&, const Call&, httplib::Response&);
};

// The single list of what clients can call. An action that alters anything must be marked change,
// since a read also runs on GET, where the client check in handle is skipped.
constexpr Action ACTIONS[] = {
    {"me", Method::read, me},
    {"login", Method::change, login},
    {"register", Method::change, register_account},
    {"logout", Method::change, logout},
    {"password", Method::change, change_password},
    {"progress", Method::read, progress},
    {"save_progress", Method::change, save_progress},
    {"begin", Method::change, begin},
    {"finish", Method::change, finish},
    {"leaderboard", Method::read, leaderboard},
};

// The result points into the static table, so it stays valid; an unknown or empty name gives null.
// Names match by exact case.
const Action* find_action(const std::string& name) {
    for (const Action& action : ACTIONS)
        if (name == action.name) return &action;
    return nullptr;
}

}  // namespace

Api::Api(Rules rules, ApiSettings settings) : rules_(rules), settings_(std::move(settings)) {}

// Gives code outside the actions the same form of error reply that the actions send.
void Api::refuse(Error error, httplib::Response& response) { send_error(response, error); }

// This address is the key of the per-address rate limit. Forwarding headers are read only when the
// connection comes from the configured proxy; with no proxy set, the peer's own address is used.
std::string Api::client_address(const httplib::Request& request) const {
    if (settings_.trusted_proxy.empty() || request.remote_addr != settings_.trusted_proxy) return request.remote_addr;
    // The proxy appends the address it saw; anything before it the client may have made up.
    const std::string forwarded = request.get_header_value("X-Forwarded-For");
    const std::size_t comma = forwarded.rfind(',');
    // "a, b" gives "b" once the space is trimmed; a header without a comma is taken whole.
    const std::string last = trimmed(comma == std::string::npos ? forwarded : forwarded.substr(comma + 1));
    return last.empty() ? request.remote_addr : last;
}

// The checks run from cheap to costly, and the body is parsed only after the method and the client
// headers have passed. Each refusal ends the request before an action runs.
void Api::handle(const httplib::Request& request, httplib::Response& response) {
    const Action* action = find_action(request.get_param_value("action"));
    if (!action) return send_error(response, Error::unknown_action);
    const bool post = request.method == "POST";
    if (action->method == Method::change && !post) return send_error(response, Error::method_not_allowed);
    if (post && !sent_by_our_client(request)) return send_error(response, Error::forbidden);

    // Stays an empty object for a GET, so actions can look members up without asking how they were
    // called.
    Json body = Json::object();
    if (post) {
        auto parsed = parse_json(request.body);
        if (!parsed || !parsed->is_object()) return send_error(response, Error::bad_request);
        body = std::move(*parsed);
    }
    // Without this test any client could claim HTTPS through X-Forwarded-Proto, which decides
    // whether cookies are marked Secure.
    const bool through_proxy = !settings_.trusted_proxy.empty() && request.remote_addr == settings_.trusted_proxy;
    const Call call{body, request.params, session_of(request), client_address(request),
                    through_proxy && lower(request.get_header_value("X-Forwarded-Proto")) == "https"};
    action->run(rules_, call, response);
}

}  // namespace batu::server
