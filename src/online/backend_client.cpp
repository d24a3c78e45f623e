/*
 * Sends the game's requests to the backend and keeps the signed-in account, both in memory and in
 * a session file. A call passes through _request, which builds address, headers and body, and
 * _finish, which turns whatever comes back into a reply object before `done` sees it. Token and
 * user together form the session: read at construction, replaced through set_session, which also
 * rewrites the file. Before a 401 or a "me" answer may change it, it is compared with the session
 * the request left with. The remaining functions translate JSON into accounts and error codes into
 * messages.
 */
#include "online/backend_client.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <memory>

#include "core/json_file.h"

namespace batu {

namespace {

constexpr int UNAUTHORIZED = 401;
// Completed chapters outside this range are dropped when an account is read.
constexpr int FIRST_CHAPTER = 1;
constexpr int LAST_CHAPTER = 5;
constexpr const char* API_PATH = "/api/index.php";
constexpr const char* CONNECTION_ERROR = "connection";

struct ErrorMessage {
    const char* code;
    const char* turkish;
    const char* english;
};

constexpr ErrorMessage ERROR_MESSAGES[] = {
    {"invalid_username", "Kullanıcı adı: 3–24 harf, rakam veya alt çizgi.",
     "Username: 3–24 letters, numbers or underscores."},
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
};
// Also the text for the "connection" code, which has no entry in the table above.
constexpr ErrorMessage UNKNOWN_ERROR = {"", "Bağlantı kurulamadı. Daha sonra yeniden dene.",
                                        "Could not connect. Please try again later."};

// Has the shape of a refusal from the backend, so callers handle a lost connection and a refused
// request with the same code.
nlohmann::json connection_failure() { return {{"ok", false}, {"error", CONNECTION_ERROR}}; }

// Text the player typed may hold broken UTF-8; it is mended, never thrown over.
std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
// A separate overload because the ordered type keeps members in the order they were added, which
// fixes the layout of the session file.
std::string json_text(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Unsigned numbers are tested first because the library's integer test accepts them too, and a
// value above the signed 64-bit range would not survive the second branch. 3000000000 gives
// nothing, as it exceeds INT_MAX, and so does 5.0, which is no integer.
std::optional<int> whole_number(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number <= uint64_t(INT_MAX)) return int(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number >= INT_MIN && number <= INT_MAX) return int(number);
    }
    return std::nullopt;
}

// Leaves the unreserved characters of a URL as they are and writes other bytes as "%" and two
// digits, high half first: a space, 0x20, becomes "%20". Working byte by byte, it turns a two-byte
// UTF-8 letter such as "ü" into "%C3%BC".
std::string percent_encoded(const std::string& text) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += DIGITS[c >> 4];
            out += DIGITS[c & 15];
        }
    }
    return out;
}

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The host of "scheme://user@host:port/path", lower case, without brackets.
std::string host_of(const std::string& url) {
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string::npos) return "";
    const size_t start = scheme_end + 3;
    // The authority ends at the first "/", "?" or "#". Without one, find_first_of gives npos and
    // substr takes the rest of the text.
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // An IPv6 host is full of colons, so it is cut at its bracket and not at the port:
    // "[::1]:8080" gives "::1".
    if (authority.starts_with("[")) return lower(authority.substr(1, authority.find(']') - 1));
    return lower(authority.substr(0, authority.find(':')));
}

bool loopback_host(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    // The digits-and-dots test keeps out names that merely begin like a loopback address, such as
    // "127.example.com".
    return host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string::npos;
}

// Passwords and session tokens travel encrypted, or stay on this machine.
bool keeps_secrets(const std::string& address) {
    const std::string scheme = lower(address.substr(0, address.find(':')));
    return scheme == "https" || (scheme == "http" && loopback_host(host_of(address)));
}

bool empty_body(const nlohmann::json& body) { return body.is_null() || (body.is_object() && body.empty()); }

// Only signing in and registering may answer 401 without ending the session:
// there it means the name or password was wrong.
bool keeps_session_on_401(const std::string& action) { return action == "login" || action == "register"; }

}  // namespace

// Only a usable id is essential. A missing name or country becomes empty text, and chapter entries
// that are not whole numbers in range are skipped while the rest keep their order.
std::optional<Account> account_from_json(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    auto id = value.find("id");
    if (id == value.end()) return std::nullopt;
    const std::optional<int> number = whole_number(*id);
    if (!number || *number <= 0) return std::nullopt;
    Account account;
    account.id = *number;
    account.username = text_member(value, "username", "");
    account.country = text_member(value, "country", "");
    auto chapters = value.find("completed_chapters");
    if (chapters != value.end() && chapters->is_array()) {
        for (const auto& item : *chapters) {
            const std::optional<int> chapter = whole_number(item);
            if (chapter && *chapter >= FIRST_CHAPTER && *chapter <= LAST_CHAPTER)
                account.completed_chapters.push_back(*chapter);
        }
    }
    return account;
}

nlohmann::ordered_json account_json(const Account& account) {
    nlohmann::ordered_json record;
    record["id"] = account.id;
    record["username"] = account.username;
    record["country"] = account.country;
    record["completed_chapters"] = account.completed_chapters;
    return record;
}

bool BackendReply::ok() const { return bool_member(object, "ok", false); }

// A failed reply without an "error" member gives "" as well, so an empty code does not prove
// success; ok() does.
std::string BackendReply::error() const { return ok() ? "" : text_member(object, "error", ""); }

std::optional<Account> BackendReply::user() const {
    auto it = object.find("user");
    if (it == object.end()) return std::nullopt;
    return account_from_json(*it);
}

std::string BackendReply::token() const { return text_member(object, "token", ""); }

BackendClient::BackendClient(platform::Platform platform, BackendLimits limits)
    : platform_(platform), limits_(limits) {
    _read_session();
}

// The callbacks hold `this`, so the transfers must be cancelled before the members go away.
BackendClient::~BackendClient() {
    for (platform::HttpId id : in_flight_) platform_.http.cancel(id);
}

// Token and account are read independently: a file whose user record is unusable still yields its
// token. On the web a stored token is ignored.
void BackendClient::_read_session() {
    auto session = read_json_object(platform_.files, SESSION_FILE);
    if (!session) return;
    token = web() ? "" : text_member(*session, "token", "");
    auto stored_user = session->find("user");
    if (stored_user != session->end()) user = account_from_json(*stored_user);
}

// A web page served from this machine talks to its own origin, and a desktop build obeys a
// non-empty environment override. Phones, other pages and builds without an override use the
// address in the settings.
std::string BackendClient::api_address() const {
    const platform::Process& process = platform_.process;
    const platform::Features& features = process.features();
    if (features.web) {
        const platform::PageAddress& page = process.page();
        if ((page.host == "localhost" || page.host == "127.0.0.1") && !page.origin.empty())
            return page.origin + API_PATH;
    } else if (!features.android && !features.ios) {
        auto chosen = process.environment(API_OVERRIDE);
        if (chosen && !chosen->empty()) return *chosen;
    }
    return process.settings().backend_address;
}

std::vector<platform::HttpHeader> BackendClient::_session_headers(bool for_web) const {
    std::vector<platform::HttpHeader> headers = {{"Content-Type", "application/json"}, {"X-PG-Client", "batu"}};
    if (!for_web && !token.empty()) {
        headers.push_back({"Authorization", "Bearer " + token});
        headers.push_back({"X-PG-Session", token});
    }
    return headers;
}

// Fills in the request and hands it to the platform. If it cannot start, `done` runs before this
// method returns, so callers must be ready for an answer inside the call.
void BackendClient::_request(const std::string& action, const nlohmann::json& body, Done done,
                             const QueryParameters& query) {
    const std::string address = api_address();
    platform::HttpRequest request;
    request.url = address + "?action=" + percent_encoded(action);
    for (const auto& [name, value] : query) request.url += "&" + percent_encoded(name) + "=" + percent_encoded(value);
    request.headers = _session_headers(web());
    // An empty body leaves the method at its default. Logging out is the exception: it is a POST
    // even with nothing to say, and then carries "{}".
    if (action == "logout" || !empty_body(body)) {
        request.method = "POST";
        request.body = empty_body(body) ? "{}" : json_text(body);
    }
    request.timeout_seconds = limits_.timeout_seconds;
    request.max_reply_bytes = limits_.max_reply_bytes;

    // Copied now because the player may sign in or out before the answer arrives; _finish compares
    // this copy with the session of that moment.
    const SentSession sent = current_session();
    // The transfer's id is known only once it has started; its answer never comes sooner.
    auto id = std::make_shared<platform::HttpId>(0);
    // For an address that would expose secrets nothing is sent: the id stays 0 and the caller gets
    // the same connection failure as for a transfer that did not start.
    if (keeps_secrets(address)) {
        *id = platform_.http.send(std::move(request), [this, id, action, sent, done](const platform::HttpResult& result) {
            _finish(*id, action, sent, result, done);
        });
    }
    if (*id == 0) {
        if (done) done({connection_failure()});
        return;
    }
    in_flight_.insert(*id);
}

void BackendClient::_finish(platform::HttpId id, const std::string& action, const SentSession& sent,
                            const platform::HttpResult& result, const Done& done) {
    // Forgotten first, so requests_in_flight no longer counts this request when `done` runs.
    in_flight_.erase(id);
    std::optional<nlohmann::json> object;
    // A reply that arrived but holds no JSON object is treated like one that never arrived.
    if (result.ok()) object = parse_json_object(result.body);
    BackendReply reply{object ? std::move(*object) : connection_failure()};
    // A 401 ends the session the request carried, never one that replaced it meanwhile.
    if (result.status == UNAUTHORIZED && !keeps_session_on_401(action) && current_session() == sent)
        set_session(std::nullopt, "");
    if (done) done(reply);
}

// The single path for signing in and out: no account and an empty token sign out. The file is
// rewritten each time, so the next start reads the same state.
void BackendClient::set_session(std::optional<Account> account, const std::string& session_token) {
    user = std::move(account);
    token = web() ? "" : session_token;
    _store_session();
}

void BackendClient::_store_session() const {
    nlohmann::ordered_json session;
    session["token"] = token;
    // With nobody signed in, "user" is an empty object, which account_from_json reads back as no
    // account because it has no id.
    session["user"] = user ? account_json(*user) : nlohmann::ordered_json::object();
    // The token lets anyone act as the player: only the player's own account may read it.
    platform_.files.write_text(SESSION_FILE, json_text(session), platform::FileAccess::owner_only);
}

// An "ok" reply without a valid user signs the player out, token included, and `validated` still
// runs. A 401 has already been dealt with by _finish before this callback is reached.
void BackendClient::_validate(std::function<void()> validated) {
    const SentSession sent = current_session();
    _request("me", nlohmann::json::object(), [this, sent, validated](const BackendReply& reply) {
        // Unreachable backend: a stored account stays signed in.
        if (!reply.ok()) return;
        // Signed in or out while the check was out: its answer is about a session that is gone.
        if (current_session() != sent) return;
        std::optional<Account> account = reply.user();
        // Decided before the account is moved away on the next line. "me" brings no new token, so
        // the present one is kept as long as an account came back.
        const std::string kept_token = account ? token : "";
        set_session(std::move(account), kept_token);
        if (validated) validated();
    });
}

bool BackendClient::_knows_error(const std::string& code) {
    for (const ErrorMessage& known : ERROR_MESSAGES)
        if (code == known.code) return true;
    return false;
}

// Begins with the general message and replaces it if the code is in the table. Any language other
// than "en" gets Turkish.
std::string BackendClient::_error(const std::string& code, const std::string& language) {
    const ErrorMessage* message = &UNKNOWN_ERROR;
    for (const ErrorMessage& known : ERROR_MESSAGES)
        if (code == known.code) message = &known;
    return language == "en" ? message->english : message->turkish;
}

}  // namespace batu
