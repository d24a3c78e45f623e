#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <mutex>
#include <vector>

namespace batu::server {

namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;

struct Migration {
    int version;
    std::vector<const char*> statements;
};

// Never edit a migration that has shipped: add the next one.
const std::vector<Migration> MIGRATIONS = {
    {1,
     {"CREATE TABLE accounts ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " username TEXT NOT NULL, username_key TEXT NOT NULL UNIQUE,"
      " email TEXT NOT NULL, email_key TEXT NOT NULL UNIQUE,"
      " country TEXT NOT NULL, password_hash TEXT NOT NULL, created_at INTEGER NOT NULL)",
      "CREATE TABLE sessions ("
      " token_hash TEXT PRIMARY KEY,"
      " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " created_at INTEGER NOT NULL)",
      "CREATE INDEX sessions_by_account ON sessions(account_id)",
      "CREATE TABLE completed_chapters ("
      " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " chapter INTEGER NOT NULL CHECK (chapter BETWEEN 1 AND 5),"
      " completed_at INTEGER NOT NULL,"
      " PRIMARY KEY (account_id, chapter))"}},
};

constexpr const char* ACCOUNT_COLUMNS = "a.id, a.username, a.email, a.country, a.password_hash";

// One compiled statement, kept for the life of the store.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// One use of a statement: bind, step, read; the statement is reset for its
// next use however this one ends.
class Query {
public:
    explicit Query(const Statement& statement) : stmt_(statement.get()) {}
    ~Query() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, const std::string& text) {
        bound_ = bound_ && sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Query& bind(int index, std::int64_t number) {
        bound_ = bound_ && sqlite3_bind_int64(stmt_, index, number) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return bound_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
    std::int64_t number(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return bytes ? std::string(bytes, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    sqlite3_stmt* stmt_;
    bool bound_ = true;
};

// A statement written here, run once to its end.
bool run(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    if (!statement.get()) return false;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

int newest_migration() { return MIGRATIONS.back().version; }

class SqliteStore final : public Store {
public:
    explicit SqliteStore(sqlite3* db)
        : db_(db),
          insert_account_(db, "INSERT INTO accounts (username, username_key, email, email_key, country, password_hash,"
                              " created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id"),
          account_by_key_(db, std::string("SELECT ") + ACCOUNT_COLUMNS +
                                  " FROM accounts a WHERE a.username_key = ?1 OR a.email_key = ?1"),
          account_by_session_(db, std::string("SELECT ") + ACCOUNT_COLUMNS +
                                      " FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ?1"),
          chapters_of_(db, "SELECT chapter FROM completed_chapters WHERE account_id = ?1 ORDER BY chapter"),
          insert_session_(db, "INSERT INTO sessions (token_hash, account_id, created_at) VALUES (?1, ?2, ?3)"),
          delete_session_(db, "DELETE FROM sessions WHERE token_hash = ?1"),
          delete_sessions_of_(db, "DELETE FROM sessions WHERE account_id = ?1"),
          update_password_(db, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1"),
          begin_(db, "BEGIN IMMEDIATE"),
          commit_(db, "COMMIT"),
          rollback_(db, "ROLLBACK"),
          version_(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations") {}

    bool ready() const {
        for (const Statement* s : {&insert_account_, &account_by_key_, &account_by_session_, &chapters_of_,
                                   &insert_session_, &delete_session_, &delete_sessions_of_, &update_password_,
                                   &begin_, &commit_, &rollback_, &version_})
            if (!s->get()) return false;
        return true;
    }

    StoreResult<std::int64_t> create_account(const NewAccount& account) override {
        std::lock_guard lock(mutex_);
        Query q(insert_account_);
        q.bind(1, account.username).bind(2, account.username_key).bind(3, account.email).bind(4, account.email_key);
        q.bind(5, account.country).bind(6, account.password_hash).bind(7, account.created_at);
        const int rc = q.step();
        if (rc == SQLITE_ROW) {
            const std::int64_t id = q.number(0);
            if (q.step() == SQLITE_DONE) return {StoreStatus::done, id};
            return {};
        }
        if (taken(rc)) return {StoreStatus::exists};
        return {};
    }

    StoreResult<StoredAccount> find_account_by_key(const std::string& key) override {
        std::lock_guard lock(mutex_);
        return find_account(account_by_key_, key);
    }

    StoreResult<StoredAccount> find_account_by_session(const std::string& token_hash) override {
        std::lock_guard lock(mutex_);
        return find_account(account_by_session_, token_hash);
    }

    StoreResult<bool> add_session(const NewSession& session) override {
        std::lock_guard lock(mutex_);
        return finished(insert_session(session));
    }

    StoreResult<bool> remove_session(const std::string& token_hash) override {
        std::lock_guard lock(mutex_);
        Query q(delete_session_);
        return finished(q.bind(1, token_hash).step());
    }

    StoreResult<bool> replace_password(std::int64_t account_id, const std::string& password_hash,
                                       const NewSession& session) override {
        std::lock_guard lock(mutex_);
        if (Query(begin_).step() != SQLITE_DONE) return {};
        StoreStatus status = StoreStatus::failed;
        {
            Query update(update_password_);
            if (update.bind(1, account_id).bind(2, password_hash).step() == SQLITE_DONE)
                status = sqlite3_changes(db_) == 1 ? StoreStatus::done : StoreStatus::not_found;
        }
        if (status == StoreStatus::done) {
            Query ended(delete_sessions_of_);
            if (ended.bind(1, account_id).step() != SQLITE_DONE) status = StoreStatus::failed;
        }
        if (status == StoreStatus::done && insert_session(session) != SQLITE_DONE) status = StoreStatus::failed;
        if (status == StoreStatus::done && Query(commit_).step() == SQLITE_DONE) return {StoreStatus::done, true};
        Query(rollback_).step();
        return {status == StoreStatus::done ? StoreStatus::failed : status};
    }

    int schema_version() override {
        std::lock_guard lock(mutex_);
        Query q(version_);
        return q.step() == SQLITE_ROW ? int(q.number(0)) : 0;
    }

private:
    // Another row already holds the key; any other broken rule is a failure.
    static bool taken(int rc) { return rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY; }

    static StoreResult<bool> finished(int rc) {
        if (rc == SQLITE_DONE) return {StoreStatus::done, true};
        if (taken(rc)) return {StoreStatus::exists};
        return {};
    }

    int insert_session(const NewSession& session) {
        Query q(insert_session_);
        return q.bind(1, session.token_hash).bind(2, session.account_id).bind(3, session.created_at).step();
    }

    StoreResult<StoredAccount> find_account(const Statement& statement, const std::string& value) {
        StoredAccount account;
        {
            Query q(statement);
            const int rc = q.bind(1, value).step();
            if (rc == SQLITE_DONE) return {StoreStatus::not_found};
            if (rc != SQLITE_ROW) return {};
            account.id = q.number(0);
            account.username = q.text(1);
            account.email = q.text(2);
            account.country = q.text(3);
            account.password_hash = q.text(4);
        }
        Query chapters(chapters_of_);
        chapters.bind(1, account.id);
        int rc;
        while ((rc = chapters.step()) == SQLITE_ROW) account.completed_chapters.push_back(int(chapters.number(0)));
        if (rc != SQLITE_DONE) return {};
        return {StoreStatus::done, std::move(account)};
    }

    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    };

    sqlite3* db_;
    Closer closer_{db_};  // declared before the statements, so it runs after them
    std::mutex mutex_;
    Statement insert_account_, account_by_key_, account_by_session_, chapters_of_, insert_session_, delete_session_,
        delete_sessions_of_, update_password_, begin_, commit_, rollback_, version_;
};

// Brings the file up to the newest migration in one transaction, so two
// servers starting on one file cannot both apply it.
bool migrate(sqlite3* db, std::string& error) {
    if (!run(db, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,"
                 " applied_at INTEGER NOT NULL)") ||
        !run(db, "BEGIN IMMEDIATE")) {
        error = std::string("cannot read the schema version: ") + sqlite3_errmsg(db);
        return false;
    }
    int current = 0;
    {
        Statement version(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        Query q(version);
        if (version.get() && q.step() == SQLITE_ROW) current = int(q.number(0));
    }
    if (current > newest_migration()) {
        run(db, "ROLLBACK");
        error = "the database was made by a newer server (schema " + std::to_string(current) + ")";
        return false;
    }
    Statement record(db, "INSERT INTO schema_migrations (version, applied_at) VALUES (?1, strftime('%s', 'now'))");
    for (const Migration& migration : MIGRATIONS) {
        if (migration.version <= current) continue;
        bool ok = record.get() != nullptr;
        for (const char* sql : migration.statements) ok = ok && run(db, sql);
        ok = ok && Query(record).bind(1, std::int64_t(migration.version)).step() == SQLITE_DONE;
        if (!ok) {
            error = "migration " + std::to_string(migration.version) + " failed: " + sqlite3_errmsg(db);
            run(db, "ROLLBACK");
            return false;
        }
    }
    if (!run(db, "COMMIT")) {
        error = std::string("cannot commit the schema: ") + sqlite3_errmsg(db);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(db, 1);
    // A commit is on disk before its reply goes out: a crash loses no account.
    const bool configured = run(db, "PRAGMA journal_mode = WAL") && run(db, "PRAGMA synchronous = FULL") &&
                            run(db, "PRAGMA foreign_keys = ON");
    if (!configured || !migrate(db, error)) {
        if (!configured) error = std::string("cannot set up ") + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    auto store = std::make_unique<SqliteStore>(db);
    if (!store->ready()) {
        error = "cannot prepare the store's statements";
        return nullptr;
    }
    return store;
}

}  // namespace batu::server
