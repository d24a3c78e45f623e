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
#include <optional>
#include <string>
#include <vector>

namespace batu::server {

// conflict: a write made on top of a state that is no longer the stored one.
enum class StoreStatus { done, not_found, exists, conflict, failed };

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

// One chapter's cloud record. The state and the purchases are JSON texts the
// rules have checked; the store keeps them as they came.
struct ChapterProgress {
    int chapter = 0;
    std::int64_t revision = 0;
    std::string state;
    std::string purchases;
};

struct StoredProgress {
    std::vector<ChapterProgress> chapters;  // by chapter, ascending; none for a chapter never stored
    std::vector<int> completed_chapters;    // ascending
    int active_chapter = 1;
};

struct ProgressUpload {
    std::int64_t account_id = 0;
    int chapter = 0;
    std::int64_t base_revision = 0;  // 0: the first state of the chapter
    std::string state;
    std::string purchases;
    bool finishes_chapter = false;
    std::int64_t at = 0;  // seconds since 1970
};

// A run's reported counts, with its time in hundredths of a second and the
// points the rules gave it.
struct RunResult {
    int gold = 0;
    int kills = 0;
    int hits = 0;
    int deaths = 0;
    std::int64_t centiseconds = 0;
    std::int64_t score = 0;

    bool operator==(const RunResult&) const = default;
};

struct NewRun {
    std::string id;
    std::int64_t account_id = 0;
    std::string platform;
    int chapter = 0;
    std::int64_t begun_at_ms = 0;
};

struct StoredRun {
    NewRun run;
    std::optional<RunResult> result;  // once finished
};

struct FinishedRun {
    std::string run_id;
    std::int64_t account_id = 0;
    std::string platform;
    int chapter = 0;
    RunResult result;
    std::int64_t at_ms = 0;
};

// A ranking holds each player's best per platform ("all" among them) and
// chapter; chapter 0 is the sum of one player's bests of every chapter,
// there once every chapter has one.
// The platform key of the rankings across every platform.
constexpr const char* ALL_PLATFORMS = "all";

struct RankingKey {
    std::string platform;
    int chapter = 0;
};

struct RankedRow {
    std::string username;
    std::string country;
    RunResult result;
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

    // Every cloud record of the account, its completions and its chapter last played.
    virtual StoreResult<StoredProgress> progress_of(std::int64_t account_id) = 0;
    // In one transaction: the state stored as the chapter's next revision
    // when `base_revision` is the stored one (0 when none is), the chapter
    // made the active one and, when the state finishes it, recorded as
    // completed. Either way the account's progress after it comes back:
    // `done` when this state won, `conflict` when another had been stored.
    virtual StoreResult<StoredProgress> save_progress(const ProgressUpload& upload) = 0;

    // Also makes the run's chapter the account's active one.
    virtual StoreResult<bool> add_run(const NewRun& run) = 0;
    virtual StoreResult<StoredRun> find_run(const std::string& id) = 0;
    // In one transaction: the result kept with the run, unless it has one
    // already (`conflict`), the chapter recorded as completed, and the
    // player's bests of the run's platform and of "all" raised where it beats them.
    virtual StoreResult<bool> finish_run(const FinishedRun& run) = 0;
    // The best rows first: by score, then the shorter time, then whoever
    // reached it first, then the older account; at most `limit`.
    virtual StoreResult<std::vector<RankedRow>> ranking(const RankingKey& key, int limit) = 0;
    // The database's own account of how it finds a ranking, for the operator
    // and the tests: it must walk the ranking's index, never the whole table.
    virtual StoreResult<std::string> ranking_plan(const RankingKey& key, int limit) = 0;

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
