// Where the server keeps its accounts and sessions: the only code that sees
// SQL. Every call is one prepared statement or one transaction of them, so a
// failed call changes nothing; failures come back as values, never as
// exceptions. "Not found" and "the database failed" are told apart, because a
// lost database must never read as a signed-out player.
//
// The schema grows by numbered migrations kept in each store's code; opening
// a store brings its database up to the newest one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace batu::server {

enum class StoreStatus { done, not_found, exists, failed };

template <typename T>
struct StoreResult {
    StoreStatus status = StoreStatus::failed;
    T value{};

    bool done() const { return status == StoreStatus::done; }
};

// An account as stored. The keys are the lower-case forms the name and the
// e-mail address are unique and found by; the shown forms keep their case.
struct StoredAccount {
    std::int64_t id = 0;
    std::string username;
    std::string email;
    std::string country;
    std::string password_hash;
    std::vector<int> completed_chapters;  // ascending
};

struct NewAccount {
    std::string username;
    std::string username_key;
    std::string email;
    std::string email_key;
    std::string country;
    std::string password_hash;
    std::int64_t created_at = 0;  // seconds since 1970
};

struct NewSession {
    std::string token_hash;
    std::int64_t account_id = 0;
    std::int64_t created_at = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // The new account's id; `exists` when its name or e-mail key is taken.
    virtual StoreResult<std::int64_t> create_account(const NewAccount& account) = 0;
    // By either key: a login text is matched against names and e-mail addresses alike.
    virtual StoreResult<StoredAccount> find_account_by_key(const std::string& key) = 0;
    // The account a session token hash belongs to.
    virtual StoreResult<StoredAccount> find_account_by_session(const std::string& token_hash) = 0;

    virtual StoreResult<bool> add_session(const NewSession& session) = 0;
    // Done whether or not the session was there.
    virtual StoreResult<bool> remove_session(const std::string& token_hash) = 0;
    // In one transaction: the new password hash, every session of the account
    // ended, and `session` begun in their place.
    virtual StoreResult<bool> replace_password(std::int64_t account_id, const std::string& password_hash,
                                               const NewSession& session) = 0;

    // The newest migration the database has.
    virtual int schema_version() = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL with a pool of
// `connections`; an empty setting opens the SQLite file batu.sqlite3 in
// data_dir. On failure returns null and says why in `error` (never the
// setting itself, which may hold a password).
std::unique_ptr<Store> open_store(const std::string& database, const std::string& data_dir, int connections,
                                  std::string& error);

}  // namespace batu::server
