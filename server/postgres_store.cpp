#include "server/postgres_store.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

namespace batu::server {

namespace {

// Any number of our servers may start together; this lock lets one migrate at a time.
constexpr const char* MIGRATION_LOCK = "SELECT pg_advisory_xact_lock(7271190515)";
constexpr const char* UNIQUE_VIOLATION = "23505";
// No statement of ours takes long; one that does holds a worker thread hostage.
constexpr const char* SESSION_SETUP = "SET statement_timeout = '10s'";

struct Migration {
    int version;
    std::vector<const char*> statements;
};

// Never edit a migration that has shipped: add the next one.
const std::vector<Migration> MIGRATIONS = {
    {1,
     {"CREATE TABLE accounts ("
      " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
      " username TEXT NOT NULL, username_key TEXT NOT NULL UNIQUE,"
      " email TEXT NOT NULL, email_key TEXT NOT NULL UNIQUE,"
      " country TEXT NOT NULL, password_hash TEXT NOT NULL, created_at BIGINT NOT NULL)",
      "CREATE TABLE sessions ("
      " token_hash TEXT PRIMARY KEY,"
      " account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " created_at BIGINT NOT NULL)",
      "CREATE INDEX sessions_by_account ON sessions(account_id)",
      "CREATE TABLE completed_chapters ("
      " account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " chapter INTEGER NOT NULL CHECK (chapter BETWEEN 1 AND 5),"
      " completed_at BIGINT NOT NULL,"
      " PRIMARY KEY (account_id, chapter))"}},
};

#define ACCOUNT_COLUMNS "a.id, a.username, a.email, a.country, a.password_hash"

struct Prepared {
    const char* name;
    const char* sql;
    int parameters;
};

const std::vector<Prepared> STATEMENTS = {
    {"insert_account",
     "INSERT INTO accounts (username, username_key, email, email_key, country, password_hash, created_at)"
     " VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
     7},
    {"account_by_key", "SELECT " ACCOUNT_COLUMNS " FROM accounts a WHERE a.username_key = $1 OR a.email_key = $1", 1},
    {"account_by_session",
     "SELECT " ACCOUNT_COLUMNS " FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = $1", 1},
    {"chapters_of", "SELECT chapter FROM completed_chapters WHERE account_id = $1 ORDER BY chapter", 1},
    {"insert_session", "INSERT INTO sessions (token_hash, account_id, created_at) VALUES ($1, $2, $3)", 3},
    {"delete_session", "DELETE FROM sessions WHERE token_hash = $1", 1},
    {"delete_sessions_of", "DELETE FROM sessions WHERE account_id = $1", 1},
    {"update_password", "UPDATE accounts SET password_hash = $2 WHERE id = $1", 2},
    {"schema_version", "SELECT COALESCE(MAX(version), 0) FROM schema_migrations", 0},
};

#undef ACCOUNT_COLUMNS

// A result that frees itself.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    bool ok() const {
        const ExecStatusType status = PQresultStatus(result_);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    bool unique_violation() const {
        const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
        return state && std::string(state) == UNIQUE_VIOLATION;
    }
    int rows() const { return PQntuples(result_); }
    int affected() const { return std::atoi(PQcmdTuples(result_)); }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column), size_t(PQgetlength(result_, row, column)));
    }
    std::int64_t number(int row, int column) const { return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10); }

private:
    PGresult* result_;
};

// Values handed to the database beside the statement, never spliced into it.
class Parameters {
public:
    explicit Parameters(const std::vector<std::string>& values) {
        for (const std::string& value : values) {
            pointers_.push_back(value.c_str());
            lengths_.push_back(int(value.size()));
        }
    }
    int count() const { return int(pointers_.size()); }
    const char* const* values() const { return pointers_.data(); }
    const int* lengths() const { return lengths_.data(); }

private:
    std::vector<const char*> pointers_;
    std::vector<int> lengths_;
};

// One connection of the pool, with every statement prepared on it.
class Connection {
public:
    explicit Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) { set_up(); }
    ~Connection() { PQfinish(conn_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ready() const { return ready_; }
    std::string error() const { return conn_ ? PQerrorMessage(conn_) : "out of memory"; }

    // A connection that broke (the database restarted, say) is made again
    // before its next use; prepared statements die with the old session.
    bool usable() {
        if (!conn_) return false;
        if (PQstatus(conn_) != CONNECTION_OK || !ready_) {
            PQreset(conn_);
            set_up();
        }
        return ready_ && (prepared_ || prepare_statements());
    }

    // Prepared after the schema exists: the statements name its tables.
    bool prepare_statements() {
        prepared_ = true;
        for (const Prepared& statement : STATEMENTS)
            prepared_ = prepared_ && Result(PQprepare(conn_, statement.name, statement.sql, statement.parameters,
                                                      nullptr)).ok();
        return prepared_;
    }

    // A statement written here and used once (transactions, the schema).
    Result run(const char* sql, const std::vector<std::string>& values = {}) {
        const Parameters p(values);
        return Result(PQexecParams(conn_, sql, p.count(), nullptr, p.values(), p.lengths(), nullptr, 0));
    }

    Result call(const char* name, const std::vector<std::string>& values) {
        const Parameters p(values);
        return Result(PQexecPrepared(conn_, name, p.count(), p.values(), p.lengths(), nullptr, 0));
    }

private:
    void set_up() {
        prepared_ = false;
        // Notices ("already exists, skipping") are the database talking to itself.
        if (conn_) PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
        ready_ = conn_ && PQstatus(conn_) == CONNECTION_OK && PQsetClientEncoding(conn_, "UTF8") == 0 &&
                 run(SESSION_SETUP).ok();
    }

    PGconn* conn_;
    bool ready_ = false;
    bool prepared_ = false;
};

class PostgresStore final : public Store {
public:
    explicit PostgresStore(std::vector<std::unique_ptr<Connection>> connections)
        : all_(std::move(connections)) {
        for (auto& connection : all_) idle_.push_back(connection.get());
    }

    StoreResult<std::int64_t> create_account(const NewAccount& a) override {
        Lease lease(*this);
        if (!lease) return {};
        Result r = lease->call("insert_account", {a.username, a.username_key, a.email, a.email_key, a.country,
                                                  a.password_hash, std::to_string(a.created_at)});
        if (r.ok() && r.rows() == 1) return {StoreStatus::done, r.number(0, 0)};
        if (r.unique_violation()) return {StoreStatus::exists};
        return {};
    }

    StoreResult<StoredAccount> find_account_by_key(const std::string& key) override {
        Lease lease(*this);
        if (!lease) return {};
        return find_account(*lease, "account_by_key", key);
    }

    StoreResult<StoredAccount> find_account_by_session(const std::string& token_hash) override {
        Lease lease(*this);
        if (!lease) return {};
        return find_account(*lease, "account_by_session", token_hash);
    }

    StoreResult<bool> add_session(const NewSession& session) override {
        Lease lease(*this);
        if (!lease) return {};
        return finished(insert_session(*lease, session));
    }

    StoreResult<bool> remove_session(const std::string& token_hash) override {
        Lease lease(*this);
        if (!lease) return {};
        return finished(lease->call("delete_session", {token_hash}));
    }

    StoreResult<bool> replace_password(std::int64_t account_id, const std::string& password_hash,
                                       const NewSession& session) override {
        Lease lease(*this);
        if (!lease || !lease->run("BEGIN").ok()) return {};
        const std::string id = std::to_string(account_id);
        StoreStatus status = StoreStatus::failed;
        {
            Result update = lease->call("update_password", {id, password_hash});
            if (update.ok()) status = update.affected() == 1 ? StoreStatus::done : StoreStatus::not_found;
        }
        if (status == StoreStatus::done && !lease->call("delete_sessions_of", {id}).ok()) status = StoreStatus::failed;
        if (status == StoreStatus::done && !insert_session(*lease, session).ok()) status = StoreStatus::failed;
        if (status == StoreStatus::done && lease->run("COMMIT").ok()) return {StoreStatus::done, true};
        lease->run("ROLLBACK");
        return {status == StoreStatus::done ? StoreStatus::failed : status};
    }

    int schema_version() override {
        Lease lease(*this);
        if (!lease) return 0;
        Result r = lease->call("schema_version", {});
        return r.ok() && r.rows() == 1 ? int(r.number(0, 0)) : 0;
    }

private:
    // A connection borrowed from the pool for one call.
    class Lease {
    public:
        explicit Lease(PostgresStore& store)
            : store_(store), connection_(store.acquire()), usable_(connection_->usable()) {}
        ~Lease() { store_.release(connection_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        explicit operator bool() const { return usable_; }
        Connection* operator->() const { return connection_; }
        Connection& operator*() const { return *connection_; }

    private:
        PostgresStore& store_;
        Connection* connection_;
        bool usable_;
    };

    Connection* acquire() {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [this] { return !idle_.empty(); });
        Connection* connection = idle_.back();
        idle_.pop_back();
        return connection;
    }

    void release(Connection* connection) {
        {
            std::lock_guard lock(mutex_);
            idle_.push_back(connection);
        }
        returned_.notify_one();
    }

    static StoreResult<bool> finished(const Result& r) {
        if (r.ok()) return {StoreStatus::done, true};
        if (r.unique_violation()) return {StoreStatus::exists};
        return {};
    }

    static Result insert_session(Connection& connection, const NewSession& session) {
        return connection.call("insert_session", {session.token_hash, std::to_string(session.account_id),
                                                  std::to_string(session.created_at)});
    }

    static StoreResult<StoredAccount> find_account(Connection& connection, const char* statement,
                                                   const std::string& value) {
        Result found = connection.call(statement, {value});
        if (!found.ok()) return {};
        if (found.rows() == 0) return {StoreStatus::not_found};
        StoredAccount account;
        account.id = found.number(0, 0);
        account.username = found.text(0, 1);
        account.email = found.text(0, 2);
        account.country = found.text(0, 3);
        account.password_hash = found.text(0, 4);
        Result chapters = connection.call("chapters_of", {std::to_string(account.id)});
        if (!chapters.ok()) return {};
        for (int row = 0; row < chapters.rows(); ++row) account.completed_chapters.push_back(int(chapters.number(row, 0)));
        return {StoreStatus::done, std::move(account)};
    }

    std::vector<std::unique_ptr<Connection>> all_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<Connection*> idle_;
};

int newest_migration() { return MIGRATIONS.back().version; }

// Brings the database up to the newest migration in one transaction.
bool migrate(Connection& connection, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = what + ": " + connection.error();
        connection.run("ROLLBACK");
        return false;
    };
    if (!connection.run("BEGIN").ok() || !connection.run(MIGRATION_LOCK).ok()) return fail("cannot lock the schema");
    if (!connection.run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,"
                        " applied_at BIGINT NOT NULL)")
             .ok())
        return fail("cannot make the schema table");
    Result version = connection.run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    if (!version.ok() || version.rows() != 1) return fail("cannot read the schema version");
    const int current = int(version.number(0, 0));
    if (current > newest_migration()) {
        connection.run("ROLLBACK");
        error = "the database was made by a newer server (schema " + std::to_string(current) + ")";
        return false;
    }
    for (const Migration& migration : MIGRATIONS) {
        if (migration.version <= current) continue;
        for (const char* sql : migration.statements)
            if (!connection.run(sql).ok()) return fail("migration " + std::to_string(migration.version) + " failed");
        const std::string number = std::to_string(migration.version);
        if (!connection.run("INSERT INTO schema_migrations (version, applied_at)"
                            " VALUES ($1, EXTRACT(EPOCH FROM now())::BIGINT)",
                            {number})
                 .ok())
            return fail("cannot record migration " + number);
    }
    if (!connection.run("COMMIT").ok()) return fail("cannot commit the schema");
    return true;
}

}  // namespace

std::unique_ptr<Store> open_postgres_store(const std::string& url, int connections, std::string& error) {
    std::vector<std::unique_ptr<Connection>> pool;
    for (int i = 0; i < std::max(1, connections); ++i) {
        auto connection = std::make_unique<Connection>(url);
        if (!connection->ready()) {
            error = "cannot connect to PostgreSQL: " + connection->error();
            return nullptr;
        }
        if (i == 0 && !migrate(*connection, error)) return nullptr;
        if (!connection->prepare_statements()) {
            error = "cannot prepare the store's statements: " + connection->error();
            return nullptr;
        }
        pool.push_back(std::move(connection));
    }
    return std::make_unique<PostgresStore>(std::move(pool));
}

}  // namespace batu::server
