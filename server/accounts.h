// The account rules: registering, signing in by name or e-mail, the session
// behind a token, signing out and changing the password. Plain C++ over a
// Store, with no HTTP in sight; every input is checked here, whatever the
// client claims to have checked already.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/countries.h"
#include "server/errors.h"
#include "server/passwords.h"
#include "server/rate_limiter.h"
#include "server/store.h"

namespace batu::server {

// How many attempts at signing in, registering or changing a password one
// client address and one account name get per window.
struct RateLimits {
    int per_address = 60;
    int per_account = 10;
    std::chrono::seconds window{600};
    std::size_t max_keys = 100000;
};

// The account record the game sees.
struct Account {
    std::int64_t id = 0;
    std::string username;
    std::string country;
    std::vector<int> completed_chapters;
};

struct SignedIn {
    Account account;
    std::string token;
};

template <typename T>
struct Outcome {
    Error error = Error::none;
    T value{};

    bool ok() const { return error == Error::none; }
};

struct Registration {
    std::string username;
    std::string password;
    std::string email;
    std::string country;
};

// The checks, on texts already trimmed.
bool valid_username(const std::string& name);
bool valid_password(const std::string& password);
bool valid_email(const std::string& email);
std::string trimmed(const std::string& text);

class Accounts {
public:
    Accounts(Store& store, const Countries& countries, Passwords& passwords, const RateLimits& limits);

    // `client` is the address the request came from, for the rate limits.
    Outcome<SignedIn> register_account(const Registration& registration, const std::string& client);
    // `login` is a user name or an e-mail address, in any case.
    Outcome<SignedIn> login(const std::string& login, const std::string& password, const std::string& client);
    // The signed-in account, or none when the token is no session (any more).
    Outcome<std::optional<Account>> me(const std::string& token);
    // The signed-in account; login_required when the token is no session.
    Outcome<Account> signed_in(const std::string& token);
    // Ends the token's session, if it is one.
    Outcome<bool> logout(const std::string& token);
    // Ends every session of the account, the token's too, and begins a new one.
    Outcome<SignedIn> change_password(const std::string& token, const std::string& current_password,
                                      const std::string& new_password, const std::string& client);

private:
    Error over_limit(const std::string& client, const std::string& account_key);
    Outcome<SignedIn> begin_session(const StoredAccount& account);

    Store& store_;
    const Countries& countries_;
    Passwords& passwords_;
    RateLimiter per_address_;
    RateLimiter per_account_;
};

}  // namespace batu::server
