#include "server/api.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

namespace batu::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* CLIENT_HEADER = "X-PG-Client";
constexpr const char* CLIENT_NAME = "batu";
constexpr const char* SESSION_HEADER = "X-PG-Session";
constexpr const char* BEARER = "Bearer ";
constexpr const char* JSON_TYPE = "application/json";
constexpr int COOKIE_MAX_AGE_SECONDS = 365 * 24 * 60 * 60;

enum class Method { read, change };  // read: GET or POST; change: POST only

struct Session {
    std::string token;
    bool from_cookie = false;
};

// What one request brings to an action.
struct Call {
    const Json& body;
    Session session;
    std::string client;
    bool secure = false;  // it reached our proxy over HTTPS
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return text;
}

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
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(reply.dump(-1, ' ', false, Json::error_handler_t::replace), JSON_TYPE);
}

void send_ok(httplib::Response& response, Json reply = Json::object()) {
    Json whole{{"ok", true}};
    for (auto& [key, value] : reply.items()) whole[key] = std::move(value);
    send(response, whole, 200);
}

void send_error(httplib::Response& response, Error error) {
    send(response, Json{{"ok", false}, {"error", error_code(error)}}, http_status(error));
}

std::string session_cookie(const std::string& token, bool secure) {
    const int max_age = token.empty() ? 0 : COOKIE_MAX_AGE_SECONDS;
    return std::string(SESSION_COOKIE) + "=" + token + "; Path=/; Max-Age=" + std::to_string(max_age) +
           "; HttpOnly; SameSite=Lax" + (secure ? "; Secure" : "");
}

void send_signed_in(httplib::Response& response, const SignedIn& signed_in, const Call& call) {
    response.set_header("Set-Cookie", session_cookie(signed_in.token, call.secure));
    send_ok(response, Json{{"user", account_json(signed_in.account)}, {"token", signed_in.token}});
}

std::string cookie_value(const std::string& header, const std::string& name) {
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        const std::string pair = trimmed(header.substr(start, end - start));
        if (pair.size() > name.size() && pair.compare(0, name.size(), name) == 0 && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
        start = end + 1;
    }
    return "";
}

Session session_of(const httplib::Request& request) {
    const std::string authorization = request.get_header_value("Authorization");
    if (authorization.starts_with(BEARER)) return {trimmed(authorization.substr(std::strlen(BEARER))), false};
    if (request.has_header(SESSION_HEADER)) return {trimmed(request.get_header_value(SESSION_HEADER)), false};
    return {cookie_value(request.get_header_value("Cookie"), SESSION_COOKIE), true};
}

bool sent_by_our_client(const httplib::Request& request) {
    const std::string type = lower(request.get_header_value("Content-Type"));
    const bool json = type.starts_with(JSON_TYPE) &&
                      (type.size() == std::strlen(JSON_TYPE) || type[std::strlen(JSON_TYPE)] == ';' ||
                       type[std::strlen(JSON_TYPE)] == ' ');
    return json && request.get_header_value(CLIENT_HEADER) == CLIENT_NAME;
}

// --- the actions -----------------------------------------------------------

void me(Accounts& accounts, const Call& call, httplib::Response& response) {
    const auto outcome = accounts.me(call.session.token);
    if (!outcome.ok()) return send_error(response, outcome.error);
    // A browser holding an ended session's cookie is told to drop it.
    if (!outcome.value && call.session.from_cookie && !call.session.token.empty())
        response.set_header("Set-Cookie", session_cookie("", call.secure));
    send_ok(response, Json{{"user", outcome.value ? account_json(*outcome.value) : Json()}});
}

void login(Accounts& accounts, const Call& call, httplib::Response& response) {
    const auto outcome =
        accounts.login(text_member(call.body, "username"), text_member(call.body, "password"), call.client);
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_signed_in(response, outcome.value, call);
}

void register_account(Accounts& accounts, const Call& call, httplib::Response& response) {
    const Registration registration{text_member(call.body, "username"), text_member(call.body, "password"),
                                    text_member(call.body, "email"), text_member(call.body, "country")};
    const auto outcome = accounts.register_account(registration, call.client);
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_signed_in(response, outcome.value, call);
}

void logout(Accounts& accounts, const Call& call, httplib::Response& response) {
    const auto outcome = accounts.logout(call.session.token);
    response.set_header("Set-Cookie", session_cookie("", call.secure));
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_ok(response);
}

void change_password(Accounts& accounts, const Call& call, httplib::Response& response) {
    const auto outcome = accounts.change_password(call.session.token, text_member(call.body, "current_password"),
                                                  text_member(call.body, "new_password"), call.client);
    if (!outcome.ok()) return send_error(response, outcome.error);
    send_signed_in(response, outcome.value, call);
}

struct Action {
    const char* name;
    Method method;
    void (*run)(Accounts&, const Call&, httplib::Response&);
};

constexpr Action ACTIONS[] = {
    {"me", Method::read, me},
    {"login", Method::change, login},
    {"register", Method::change, register_account},
    {"logout", Method::change, logout},
    {"password", Method::change, change_password},
};

const Action* find_action(const std::string& name) {
    for (const Action& action : ACTIONS)
        if (name == action.name) return &action;
    return nullptr;
}

}  // namespace

Api::Api(Accounts& accounts, ApiSettings settings) : accounts_(accounts), settings_(std::move(settings)) {}

void Api::refuse(Error error, httplib::Response& response) { send_error(response, error); }

std::string Api::client_address(const httplib::Request& request) const {
    if (settings_.trusted_proxy.empty() || request.remote_addr != settings_.trusted_proxy) return request.remote_addr;
    // The proxy appends the address it saw; anything before it the client may have made up.
    const std::string forwarded = request.get_header_value("X-Forwarded-For");
    const std::size_t comma = forwarded.rfind(',');
    const std::string last = trimmed(comma == std::string::npos ? forwarded : forwarded.substr(comma + 1));
    return last.empty() ? request.remote_addr : last;
}

void Api::handle(const httplib::Request& request, httplib::Response& response) {
    const Action* action = find_action(request.get_param_value("action"));
    if (!action) return send_error(response, Error::unknown_action);
    const bool post = request.method == "POST";
    if (action->method == Method::change && !post) return send_error(response, Error::method_not_allowed);
    if (post && !sent_by_our_client(request)) return send_error(response, Error::forbidden);

    Json body = Json::object();
    if (post) {
        body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) return send_error(response, Error::bad_request);
    }
    const bool through_proxy = !settings_.trusted_proxy.empty() && request.remote_addr == settings_.trusted_proxy;
    const Call call{body, session_of(request), client_address(request),
                    through_proxy && lower(request.get_header_value("X-Forwarded-Proto")) == "https"};
    action->run(accounts_, call, response);
}

}  // namespace batu::server
