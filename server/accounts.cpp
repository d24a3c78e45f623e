/*
 * Turns what a user types into accounts and sessions: names and e-mail addresses are trimmed,
 * checked and lowered to a key under which the store keeps or finds the account. Registering and
 * signing in both end in begin_session, which stores the token's hash and hands the plain token to
 * the caller; later calls hash the token they get and look the session up by that. Results travel
 * as an Outcome, whose error has to be read before its value. Registering, signing in and changing
 * a password share two rate limiters and ask them before a password is hashed or verified.
 */
#include "server/accounts.h"

#include <algorithm>
#include <cstring>

namespace batu::server {

namespace {

// Both bounds count bytes, which equal characters here because valid_username takes ASCII only.
constexpr std::size_t USERNAME_MIN = 3;
constexpr std::size_t USERNAME_MAX = 24;
constexpr std::size_t PASSWORD_MIN_CHARACTERS = 8;
// Unlike the minimum, this counts bytes: 18 four-byte characters (72 bytes) pass, 19 (76 bytes) do
// not.
constexpr std::size_t PASSWORD_MAX_BYTES = 72;
constexpr std::size_t EMAIL_MAX = 254;
constexpr std::size_t EMAIL_LOCAL_MAX = 64;
constexpr std::size_t DOMAIN_LABEL_MAX = 63;
constexpr const char* WHITE_SPACE = " \t\r\n\f\v";

// Plain ranges instead of isalnum keep the answer independent of the locale, and bytes of
// multi-byte UTF-8 characters are refused.
bool ascii_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Names and addresses are unique and found whatever their case.
std::string key_of(const std::string& text) {
    std::string key = text;
    // Only A to Z change ('A' 65 + 32 is 'a' 97); other bytes stay as they are, so the key is as
    // long as the text.
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return key;
}

std::size_t characters(const std::string& utf8) {
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped: of the two bytes C3 A9 only C3
    // counts, giving one character.
    return std::size_t(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The unquoted local part of an address: letters, digits and these marks, in
// dot-separated runs.
bool valid_local_part(const std::string& local) {
    static constexpr const char* MARKS = "!#$%&'*+-/=?^_`{|}~";
    if (local.empty() || local.size() > EMAIL_LOCAL_MAX || local.front() == '.' || local.back() == '.' ||
        local.find("..") != std::string::npos)
        return false;
    return std::all_of(local.begin(), local.end(),
                       [](char c) { return ascii_letter_or_digit(c) || c == '.' || std::strchr(MARKS, c) != nullptr; });
}

// Walks the labels between dots. A leading, trailing or doubled dot gives an empty label and is
// refused, as is an empty domain.
bool valid_domain(const std::string& domain) {
    std::size_t labels = 0;
    std::size_t start = 0;
    std::string last;
    while (true) {
        const std::size_t dot = domain.find('.', start);
        const std::string label = domain.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (label.empty() || label.size() > DOMAIN_LABEL_MAX || label.front() == '-' || label.back() == '-')
            return false;
        if (!std::all_of(label.begin(), label.end(), [](char c) { return ascii_letter_or_digit(c) || c == '-'; }))
            return false;
        ++labels;
        last = label;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // "a.b1" passes with two labels; "a.1" fails on its all-digit last label, which also rules out
    // dotted IPv4 addresses.
    const bool numeric_top = std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
    return labels >= 2 && !numeric_top;
}

std::int64_t seconds_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Leaves out the e-mail address and the password hash, so neither reaches callers through an
// Account.
Account record_of(const StoredAccount& stored) {
    return {stored.id, stored.username, stored.country, stored.completed_chapters};
}

template <typename T>
Outcome<T> failure(Error error) {
    return {error, T{}};
}

}  // namespace

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(WHITE_SPACE);
    // Without this return, text of white space only would go on to do arithmetic with npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(WHITE_SPACE) - first + 1);
}

// Since '@' is not allowed here and valid_email demands one, a name's key can never equal an
// e-mail key; login relies on this to take either.
bool valid_username(const std::string& name) {
    return name.size() >= USERNAME_MIN && name.size() <= USERNAME_MAX &&
           std::all_of(name.begin(), name.end(), [](char c) { return ascii_letter_or_digit(c) || c == '_'; });
}

bool valid_password(const std::string& password) {
    return characters(password) >= PASSWORD_MIN_CHARACTERS && password.size() <= PASSWORD_MAX_BYTES;
}

bool valid_email(const std::string& email) {
    const std::size_t at = email.find('@');
    if (email.size() > EMAIL_MAX || at == std::string::npos || email.find('@', at + 1) != std::string::npos)
        return false;
    // With '@' first or last, one part is empty and its check refuses it.
    return valid_local_part(email.substr(0, at)) && valid_domain(email.substr(at + 1));
}

// The store, countries and passwords are held by reference and must outlive this object; the two
// limiters are its own and differ only in their count.
Accounts::Accounts(Store& store, const Countries& countries, Passwords& passwords, const RateLimits& limits)
    : store_(store),
      countries_(countries),
      passwords_(passwords),
      per_address_(limits.per_address, limits.window, limits.max_keys),
      per_account_(limits.per_account, limits.window, limits.max_keys) {}

// The address is asked first, and when it is refused the account's limiter is not asked at all.
Error Accounts::over_limit(const std::string& client, const std::string& account_key) {
    const auto now = RateLimiter::Clock::now();
    // No name of ours is longer than an e-mail address: longer texts would only fill the limiter's memory.
    if (!per_address_.allow(client, now) || !per_account_.allow(account_key.substr(0, EMAIL_MAX), now))
        return Error::too_many_requests;
    return Error::none;
}

Outcome<SignedIn> Accounts::begin_session(const StoredAccount& account) {
    SignedIn signed_in{record_of(account), new_session_token()};
    // Only the hash is stored, so the token returned here cannot be read back from the store
    // later.
    if (!store_.add_session({session_token_hash(signed_in.token), account.id, seconds_now()}).done())
        return failure<SignedIn>(Error::server_error);
    return {Error::none, std::move(signed_in)};
}

Outcome<SignedIn> Accounts::register_account(const Registration& registration, const std::string& client) {
    const std::string username = trimmed(registration.username);
    const std::string email = trimmed(registration.email);
    // Comes before the checks, so attempts with invalid input go through the limiters too.
    if (Error refused = over_limit(client, key_of(username)); refused != Error::none) return failure<SignedIn>(refused);
    if (!valid_username(username)) return failure<SignedIn>(Error::invalid_username);
    if (!valid_password(registration.password)) return failure<SignedIn>(Error::invalid_password);
    if (!valid_email(email)) return failure<SignedIn>(Error::invalid_email);
    if (!countries_.contains(registration.country)) return failure<SignedIn>(Error::invalid_country);

    const auto hash = passwords_.hash(registration.password);
    if (!hash) return failure<SignedIn>(Error::server_error);
    NewAccount account{username, key_of(username), email, key_of(email), registration.country, *hash, seconds_now()};
    const auto created = store_.create_account(account);
    // There is no look-up beforehand: the store alone decides on duplicates, also when two
    // registrations of one name arrive together.
    if (created.status == StoreStatus::exists) return failure<SignedIn>(Error::account_exists);
    if (!created.done()) return failure<SignedIn>(Error::server_error);
    return begin_session({created.value, username, email, registration.country, *hash, {}});
}

Outcome<SignedIn> Accounts::login(const std::string& login, const std::string& password, const std::string& client) {
    const std::string key = key_of(trimmed(login));
    if (Error refused = over_limit(client, key); refused != Error::none) return failure<SignedIn>(refused);
    // Nothing that long can be a name or a password of ours: no look-up or hashing for it.
    if (key.empty() || key.size() > EMAIL_MAX || password.empty() || password.size() > PASSWORD_MAX_BYTES)
        return failure<SignedIn>(Error::invalid_login);
    const auto found = store_.find_account_by_key(key);
    if (found.status == StoreStatus::not_found) {
        // An unknown name and a wrong password get the same error, and the password is handed to
        // passwords_ in both cases.
        passwords_.verify_nothing(password);
        return failure<SignedIn>(Error::invalid_login);
    }
    if (!found.done()) return failure<SignedIn>(Error::server_error);
    if (!passwords_.verify(password, found.value.password_hash)) return failure<SignedIn>(Error::invalid_login);
    return begin_session(found.value);
}

Outcome<std::optional<Account>> Accounts::me(const std::string& token) {
    // An empty Outcome means no error and no account, which callers can tell apart from a failing
    // store.
    if (!looks_like_session_token(token)) return {};
    const auto found = store_.find_account_by_session(session_token_hash(token));
    if (found.status == StoreStatus::not_found) return {};
    if (!found.done()) return failure<std::optional<Account>>(Error::server_error);
    return {Error::none, record_of(found.value)};
}

Outcome<Account> Accounts::signed_in(const std::string& token) {
    auto found = me(token);
    if (!found.ok()) return failure<Account>(found.error);
    if (!found.value) return failure<Account>(Error::login_required);
    return {Error::none, std::move(*found.value)};
}

Outcome<bool> Accounts::logout(const std::string& token) {
    // Text that cannot be a token has no session to end, so this counts as success without asking
    // the store.
    if (!looks_like_session_token(token)) return {Error::none, true};
    if (!store_.remove_session(session_token_hash(token)).done()) return failure<bool>(Error::server_error);
    return {Error::none, true};
}

Outcome<SignedIn> Accounts::change_password(const std::string& token, const std::string& current_password,
                                            const std::string& new_password, const std::string& client) {
    if (!looks_like_session_token(token)) return failure<SignedIn>(Error::login_required);
    const auto found = store_.find_account_by_session(session_token_hash(token));
    if (found.status == StoreStatus::not_found) return failure<SignedIn>(Error::login_required);
    if (!found.done()) return failure<SignedIn>(Error::server_error);
    const StoredAccount& account = found.value;
    // The limiter's key is the account's name, known only after the session look-up; attempts to
    // log in by that name count under the same key.
    if (Error refused = over_limit(client, key_of(account.username)); refused != Error::none)
        return failure<SignedIn>(refused);
    if (!valid_password(new_password)) return failure<SignedIn>(Error::invalid_password);
    if (current_password.size() > PASSWORD_MAX_BYTES || !passwords_.verify(current_password, account.password_hash))
        return failure<SignedIn>(Error::invalid_login);

    const auto hash = passwords_.hash(new_password);
    if (!hash) return failure<SignedIn>(Error::server_error);
    SignedIn signed_in{record_of(account), new_session_token()};
    // The new hash and the new session go to the store in one call, which is why begin_session is
    // not used here.
    const auto replaced =
        store_.replace_password(account.id, *hash, {session_token_hash(signed_in.token), account.id, seconds_now()});
    // The account was found above but is gone by now, so the caller is treated as signed out.
    if (replaced.status == StoreStatus::not_found) return failure<SignedIn>(Error::login_required);
    if (!replaced.done()) return failure<SignedIn>(Error::server_error);
    return {Error::none, std::move(signed_in)};
}

}  // namespace batu::server
