/*
 * Keeps accounts, sessions, chapter progress, runs and best scores in PostgreSQL. Opening the
 * store fills the pool, migrates the schema through the first connection and prepares the named
 * statements on each one. A public call borrows a connection through a Lease, which repairs it if
 * needed, sends its values as text parameters and turns the Result into a StoreResult. Calls that
 * change several tables work between BEGIN and COMMIT, so a failed step leaves nothing half done.
 * Threads share the list of idle connections, guarded by one mutex.
 */
#include "server/postgres_store.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace batu::server {

namespace {

// Any number of our servers may start together; this lock lets one migrate at a time.
constexpr const char* MIGRATION_LOCK = "SELECT pg_advisory_xact_lock(7271190515)";
// The SQLSTATE for a broken UNIQUE or PRIMARY KEY constraint; callers report it as
// StoreStatus::exists rather than as a failure.
constexpr const char* UNIQUE_VIOLATION = "23505";
// No statement of ours takes long; one that does holds a worker thread hostage.
constexpr const char* SESSION_SETUP = "SET statement_timeout = '10s'";

// One step of the schema. Each string holds a single command, because PQexecParams, which runs
// them, takes no more than one per call.
struct Migration {
    // Must rise from entry to entry: newest_migration reads the last one, and migrate skips those
    // at or below the recorded version.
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
    {2,
     {"ALTER TABLE accounts ADD COLUMN active_chapter INTEGER NOT NULL DEFAULT 1",
      "CREATE TABLE progress ("
      " account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " chapter INTEGER NOT NULL CHECK (chapter BETWEEN 1 AND 5),"
      " revision BIGINT NOT NULL, state TEXT NOT NULL, purchases TEXT NOT NULL, updated_at BIGINT NOT NULL,"
      " PRIMARY KEY (account_id, chapter))",
      "CREATE TABLE runs ("
      " id TEXT PRIMARY KEY,"
      " account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " platform TEXT NOT NULL, chapter INTEGER NOT NULL, begun_at_ms BIGINT NOT NULL, finished_at_ms BIGINT,"
      " gold INTEGER, kills INTEGER, hits INTEGER, deaths INTEGER, centiseconds BIGINT, score BIGINT)",
      "CREATE INDEX runs_by_account ON runs(account_id)",
      "CREATE TABLE bests ("
      " account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " platform TEXT NOT NULL, chapter INTEGER NOT NULL CHECK (chapter BETWEEN 0 AND 5),"
      " score BIGINT NOT NULL, gold BIGINT NOT NULL, kills BIGINT NOT NULL, hits BIGINT NOT NULL,"
      " centiseconds BIGINT NOT NULL, achieved_at_ms BIGINT NOT NULL,"
      " PRIMARY KEY (account_id, platform, chapter))",
      "CREATE INDEX bests_ranking ON bests(platform, chapter, score DESC, centiseconds, achieved_at_ms, account_id)"}},
};

// A macro, so that the same text can be joined at compile time into the prepared statement and
// into its EXPLAIN. WHERE and ORDER BY follow the columns of the bests_ranking index, so the index
// can deliver rows already sorted. Equal scores are ordered by shorter time, then earlier
// achievement, then lower account id, which leaves no ties.
#define RANKING_QUERY                                                                                 \
    "SELECT a.username, a.country, b.score, b.gold, b.kills, b.hits, b.centiseconds"                  \
    " FROM bests b JOIN accounts a ON a.id = b.account_id WHERE b.platform = $1 AND b.chapter = $2" \
    " ORDER BY b.score DESC, b.centiseconds, b.achieved_at_ms, b.account_id LIMIT $3"
// raise_best and total_best each add their own source of rows, which must yield these nine values
// in this order.
#define BEST_INSERT \
    "INSERT INTO bests (account_id, platform, chapter, score, gold, kills, hits, centiseconds, achieved_at_ms)"
// Overwrites the row already held for the same account, platform and chapter; "excluded" is the
// row that was to be inserted. raise_best appends a WHERE to this, while total_best replaces its
// row each time.
#define BEST_UPDATE                                                                                          \
    " ON CONFLICT (account_id, platform, chapter) DO UPDATE SET score = excluded.score, gold = excluded.gold," \
    " kills = excluded.kills, hits = excluded.hits, centiseconds = excluded.centiseconds,"                   \
    " achieved_at_ms = excluded.achieved_at_ms"

// Has to stand before the #undef of RANKING_QUERY further down.
constexpr const char* RANKING_PLAN = "EXPLAIN " RANKING_QUERY;

// find_account reads these by position, 0 to 4, so this order and its column numbers must change
// together. A query using them must name the accounts table "a".
#define ACCOUNT_COLUMNS "a.id, a.username, a.email, a.country, a.password_hash"

struct Prepared {
    const char* name;
    const char* sql;
    // The number of $n placeholders in sql. No types are given to PQprepare, so the server infers
    // each from where the placeholder stands and reads the text value as that type.
    int parameters;
};

// insert_progress, update_progress and finish_run succeed with zero rows affected when the row
// exists, has another revision or is already finished, so callers must look at affected().
// raise_best keeps the old row unless the score is higher or equal in less time: 500 in 8000
// centiseconds replaces 500 in 9000, not the reverse. total_best sums chapters 1 to 5 into a row
// for chapter 0, and HAVING COUNT(*) = 5 yields nothing until all five have a best.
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
    {"progress_rows", "SELECT chapter, revision, state, purchases FROM progress WHERE account_id = $1 ORDER BY chapter",
     1},
    {"active_of", "SELECT active_chapter FROM accounts WHERE id = $1", 1},
    // Taking the account's row first lets one change of its progress or bests through at a time.
    {"lock_account", "SELECT id FROM accounts WHERE id = $1 FOR UPDATE", 1},
    {"insert_progress",
     "INSERT INTO progress (account_id, chapter, revision, state, purchases, updated_at)"
     " VALUES ($1, $2, 1, $3, $4, $5) ON CONFLICT (account_id, chapter) DO NOTHING",
     5},
    {"update_progress",
     "UPDATE progress SET revision = revision + 1, state = $4, purchases = $5, updated_at = $6"
     " WHERE account_id = $1 AND chapter = $2 AND revision = $3",
     6},
    {"complete_chapter",
     "INSERT INTO completed_chapters (account_id, chapter, completed_at) VALUES ($1, $2, $3)"
     " ON CONFLICT (account_id, chapter) DO NOTHING",
     3},
    {"set_active", "UPDATE accounts SET active_chapter = $2 WHERE id = $1", 2},
    {"insert_run", "INSERT INTO runs (id, account_id, platform, chapter, begun_at_ms) VALUES ($1, $2, $3, $4, $5)", 5},
    {"run_by_id",
     "SELECT account_id, platform, chapter, begun_at_ms, finished_at_ms IS NOT NULL, gold, kills, hits, deaths,"
     " centiseconds, score FROM runs WHERE id = $1",
     1},
    {"finish_run",
     "UPDATE runs SET finished_at_ms = $2, gold = $3, kills = $4, hits = $5, deaths = $6, centiseconds = $7,"
     " score = $8 WHERE id = $1 AND finished_at_ms IS NULL",
     8},
    {"raise_best",
     BEST_INSERT " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)" BEST_UPDATE
                 " WHERE excluded.score > bests.score OR"
                 " (excluded.score = bests.score AND excluded.centiseconds < bests.centiseconds)",
     9},
    {"total_best",
     BEST_INSERT " SELECT account_id, platform, 0, SUM(score), SUM(gold), SUM(kills), SUM(hits), SUM(centiseconds),"
                 " MAX(achieved_at_ms) FROM bests WHERE account_id = $1 AND platform = $2 AND chapter BETWEEN 1 AND 5"
                 " GROUP BY account_id, platform HAVING COUNT(*) = 5" BEST_UPDATE,
     2},
    {"ranking", RANKING_QUERY, 3},
};

#undef BEST_UPDATE
#undef BEST_INSERT
#undef RANKING_QUERY

#undef ACCOUNT_COLUMNS

// A result that frees itself.
class Result {
public:
    // Takes ownership. A null result, which libpq gives when memory runs out, is allowed: its
    // status reads as a fatal error, so ok() is false, and PQclear ignores it.
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    // The source is emptied so that its destructor does not clear the same PGresult a second time.
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    // True means the statement ran, not that it found or changed anything: a SELECT without
    // matches still ends in PGRES_TUPLES_OK. Callers check rows() or affected() as well.
    bool ok() const {
        const ExecStatusType status = PQresultStatus(result_);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    // The field is null when the result carries no SQLSTATE, hence the test before the comparison.
    bool unique_violation() const {
        const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
        return state && std::string(state) == UNIQUE_VIOLATION;
    }
    int rows() const { return PQntuples(result_); }
    // libpq gives the count as text, empty for commands that have none, which atoi turns into 0.
    int affected() const { return std::atoi(PQcmdTuples(result_)); }
    // Copies the bytes, so the string outlives the Result. A NULL column comes back empty.
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column), size_t(PQgetlength(result_, row, column)));
    }
    // Parses the text form that run and call ask for. A NULL column reads as 0, so a query must
    // say separately whether a value is there, as run_by_id does with IS NOT NULL.
    std::int64_t number(int row, int column) const {
        return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
    }

private:
    PGresult* result_;
};

// Values handed to the database beside the statement, never spliced into it.
class Parameters {
public:
    // Keeps pointers into the caller's strings, not copies, so values must stay alive and
    // unchanged until the libpq call returns. run and call manage this by building it from their
    // own argument.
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
    // PQconnectdb blocks until the attempt has succeeded or failed, and a failure still yields a
    // PGconn unless memory ran out. Whoever makes a Connection must therefore ask ready().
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
        // libpq notices a lost connection only when it is used, so the call that meets the break
        // still fails and a later Lease repairs it here. Testing ready_ too retries a session
        // whose setup failed although the connection stood.
        if (PQstatus(conn_) != CONNECTION_OK || !ready_) {
            PQreset(conn_);
            set_up();
        }
        // Normally prepared_ is already true and nothing is sent. After a reset set_up has cleared
        // it, so the statements are prepared again in the new session.
        return ready_ && (prepared_ || prepare_statements());
    }

    // Prepared after the schema exists: the statements name its tables.
    bool prepare_statements() {
        // Starts true so that the && in the loop can carry it; after the first failure no further
        // statement is sent.
        prepared_ = true;
        for (const Prepared& statement : STATEMENTS)
            prepared_ = prepared_ &&
                        Result(PQprepare(conn_, statement.name, statement.sql, statement.parameters, nullptr)).ok();
        return prepared_;
    }

    // A statement written here and used once (transactions, the schema).
    Result run(const char* sql, const std::vector<std::string>& values = {}) {
        // The values become $1, $2 and so on in order. The final 0 asks for results as text, which
        // Result's readers depend on.
        const Parameters p(values);
        return Result(PQexecParams(conn_, sql, p.count(), nullptr, p.values(), p.lengths(), nullptr, 0));
    }

    // name must be one from STATEMENTS, and values must match its placeholders in number and
    // order; the server refuses a wrong count.
    Result call(const char* name, const std::vector<std::string>& values) {
        const Parameters p(values);
        return Result(PQexecPrepared(conn_, name, p.count(), p.values(), p.lengths(), nullptr, 0));
    }

private:
    // Runs after the first connect and again after each reset, because the encoding, the timeout
    // and the prepared statements belong to the session that was lost.
    void set_up() {
        prepared_ = false;
        // Notices ("already exists, skipping") are the database talking to itself.
        if (conn_)
            PQsetNoticeProcessor(
                conn_, [](void*, const char*) {}, nullptr);
        // The steps run in this order and stop at the first that fails, so ready_ is true only
        // when all have worked. PQsetClientEncoding returns 0 on success.
        ready_ = conn_ && PQstatus(conn_) == CONNECTION_OK && PQsetClientEncoding(conn_, "UTF8") == 0 &&
                 run(SESSION_SETUP).ok();
    }

    PGconn* conn_;
    bool ready_ = false;
    bool prepared_ = false;
};

// Several threads may call this at once: each call has a connection to itself and waits while none
// is idle. A method takes one Lease and passes the connection on to its helpers, since a second
// Lease within the same call would wait forever on a pool of one.
class PostgresStore final : public Store {
public:
    // all_ owns the connections for as long as the store lives; idle_ only points at those not on
    // loan.
    explicit PostgresStore(std::vector<std::unique_ptr<Connection>> connections) : all_(std::move(connections)) {
        for (auto& connection : all_) idle_.push_back(connection.get());
    }

    // The id is the one the database generated, handed back by RETURNING. A taken username_key and
    // a taken email_key both give exists, without telling which it was.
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

    // Removing a session that is not there also counts as done, since finished() does not look at
    // the number of rows.
    StoreResult<bool> remove_session(const std::string& token_hash) override {
        Lease lease(*this);
        if (!lease) return {};
        return finished(lease->call("delete_session", {token_hash}));
    }

    // Changes the hash, drops all the account's sessions and adds the new one as a unit, so the
    // old sessions cannot outlive the old password. An unknown account changes no row and gives
    // not_found.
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
        // The old sessions must go before the new one is added, or this DELETE would take it as
        // well.
        if (status == StoreStatus::done && !lease->call("delete_sessions_of", {id}).ok()) status = StoreStatus::failed;
        if (status == StoreStatus::done && !insert_session(*lease, session).ok()) status = StoreStatus::failed;
        if (status == StoreStatus::done && lease->run("COMMIT").ok()) return {StoreStatus::done, true};
        lease->run("ROLLBACK");
        // Reaching this with done means that the COMMIT failed, so it becomes failed; not_found
        // passes through unchanged.
        return {status == StoreStatus::done ? StoreStatus::failed : status};
    }

    StoreResult<StoredProgress> progress_of(std::int64_t account_id) override {
        Lease lease(*this);
        if (!lease) return {};
        return read_progress(*lease, std::to_string(account_id));
    }

    // Writes only if the caller built on the revision now stored. Two devices both at revision 3
    // show how: the first upload matches and makes it 4, the second finds no row with revision 3,
    // changes nothing and gets conflict together with the stored progress.
    StoreResult<StoredProgress> save_progress(const ProgressUpload& u) override {
        Lease lease(*this);
        if (!lease || !lease->run("BEGIN").ok()) return {};
        const std::string id = std::to_string(u.account_id);
        const std::string chapter = std::to_string(u.chapter);
        const std::string at = std::to_string(u.at);
        bool ok = lease->call("lock_account", {id}).ok();
        bool won = false;
        if (ok) {
            // Base revision 0 stands for a chapter without a saved row: the insert makes revision
            // 1, or does nothing when a row is already there. Any other base must equal the stored
            // revision.
            Result written = u.base_revision == 0
                                 ? lease->call("insert_progress", {id, chapter, u.state, u.purchases, at})
                                 : lease->call("update_progress", {id, chapter, std::to_string(u.base_revision),
                                                                   u.state, u.purchases, at});
            ok = written.ok();
            won = ok && written.affected() == 1;
        }
        // A lost upload must not move the active chapter or complete anything, so both steps
        // depend on won.
        if (won) ok = lease->call("set_active", {id, chapter}).ok();
        if (won && ok && u.finishes_chapter) ok = lease->call("complete_chapter", {id, chapter, at}).ok();
        // Read inside the transaction, so the answer already includes this write. After a failed
        // statement PostgreSQL refuses the rest of the transaction, so the read is skipped.
        StoreResult<StoredProgress> after = ok ? read_progress(*lease, id) : StoreResult<StoredProgress>{};
        // A conflict is committed too: it wrote nothing, and COMMIT releases the account's row.
        // The status is set only afterwards, because done() is what lets the commit go ahead.
        if (after.done() && lease->run("COMMIT").ok()) {
            after.status = won ? StoreStatus::done : StoreStatus::conflict;
            return after;
        }
        lease->run("ROLLBACK");
        return {};
    }

    // Records the run and makes its chapter the active one, both or neither.
    StoreResult<bool> add_run(const NewRun& run) override {
        Lease lease(*this);
        if (!lease || !lease->run("BEGIN").ok()) return {};
        const std::string id = std::to_string(run.account_id);
        const std::string chapter = std::to_string(run.chapter);
        Result inserted =
            lease->call("insert_run", {run.id, id, run.platform, chapter, std::to_string(run.begun_at_ms)});
        if (inserted.ok() && lease->call("set_active", {id, chapter}).ok() && lease->run("COMMIT").ok())
            return {StoreStatus::done, true};
        lease->run("ROLLBACK");
        // The insert's own result tells a run id already in use from other failures; it is still
        // readable after the ROLLBACK.
        return inserted.unique_violation() ? StoreResult<bool>{StoreStatus::exists} : StoreResult<bool>{};
    }

    StoreResult<StoredRun> find_run(const std::string& id) override {
        Lease lease(*this);
        if (!lease) return {};
        Result r = lease->call("run_by_id", {id});
        if (!r.ok()) return {};
        if (r.rows() == 0) return {StoreStatus::not_found};
        StoredRun found{{id, r.number(0, 0), r.text(0, 1), int(r.number(0, 2)), r.number(0, 3)}, std::nullopt};
        // Booleans arrive as "t" or "f". Without this test the NULL columns of an unfinished run
        // would be read as a result full of zeros.
        if (r.text(0, 4) == "t")
            found.result = RunResult{int(r.number(0, 5)), int(r.number(0, 6)), int(r.number(0, 7)),
                                     int(r.number(0, 8)), r.number(0, 9), r.number(0, 10)};
        return {StoreStatus::done, std::move(found)};
    }

    // Closes a run once. The UPDATE matches only while finished_at_ms is NULL, so a second report
    // of the same run affects no row, leaves completions and bests alone and returns conflict.
    StoreResult<bool> finish_run(const FinishedRun& f) override {
        Lease lease(*this);
        if (!lease || !lease->run("BEGIN").ok()) return {};
        const std::string id = std::to_string(f.account_id);
        const std::string chapter = std::to_string(f.chapter);
        const RunResult& r = f.result;
        // Taken before the bests are touched, so two runs of one account finishing together cannot
        // both sum its chapters from outdated rows.
        bool ok = lease->call("lock_account", {id}).ok();
        bool first = false;
        if (ok) {
            Result updated = lease->call(
                "finish_run", {f.run_id, std::to_string(f.at_ms), std::to_string(r.gold), std::to_string(r.kills),
                               std::to_string(r.hits), std::to_string(r.deaths), std::to_string(r.centiseconds),
                               std::to_string(r.score)});
            ok = updated.ok();
            first = ok && updated.affected() == 1;
        }
        // completed_at is kept in seconds while runs use milliseconds: 1700000000123 is stored as
        // 1700000000.
        if (first && ok) ok = lease->call("complete_chapter", {id, chapter, std::to_string(f.at_ms / 1000)}).ok();
        // The result counts for its own platform and for the one covering all platforms.
        // raise_best comes before total_best, whose sum has to include the row just raised.
        for (const std::string& platform : {f.platform, std::string(ALL_PLATFORMS)}) {
            if (!first || !ok) break;
            ok = lease->call("raise_best", {id, platform, chapter, std::to_string(r.score), std::to_string(r.gold),
                                            std::to_string(r.kills), std::to_string(r.hits),
                                            std::to_string(r.centiseconds), std::to_string(f.at_ms)})
                     .ok() &&
                 lease->call("total_best", {id, platform}).ok();
        }
        // COMMIT is sent only when each step worked. After a failed statement PostgreSQL would
        // answer it by rolling back without reporting an error, which would look like success
        // here.
        if (ok && lease->run("COMMIT").ok()) return {first ? StoreStatus::done : StoreStatus::conflict, first};
        lease->run("ROLLBACK");
        return {};
    }

    StoreResult<std::vector<RankedRow>> ranking(const RankingKey& key, int limit) override {
        Lease lease(*this);
        if (!lease) return {};
        Result r = lease->call("ranking", {key.platform, std::to_string(key.chapter), std::to_string(limit)});
        if (!r.ok()) return {};
        std::vector<RankedRow> rows;
        // The query puts the score in column 2, but RunResult takes it last, hence the order of
        // the numbers. bests keeps no deaths, so that field is 0.
        for (int row = 0; row < r.rows(); ++row)
            rows.push_back({r.text(row, 0), r.text(row, 1),
                            RunResult{int(r.number(row, 3)), int(r.number(row, 4)), int(r.number(row, 5)), 0,
                                      r.number(row, 6), r.number(row, 2)}});
        return {StoreStatus::done, std::move(rows)};
    }

    // EXPLAIN returns the plan as one row of text per line. It plans the ranking with real values
    // and does not execute it.
    StoreResult<std::string> ranking_plan(const RankingKey& key, int limit) override {
        Lease lease(*this);
        if (!lease) return {};
        Result r = lease->run(RANKING_PLAN, {key.platform, std::to_string(key.chapter), std::to_string(limit)});
        if (!r.ok()) return {};
        std::string plan;
        for (int row = 0; row < r.rows(); ++row) plan += r.text(row, 0) + "\n";
        return {StoreStatus::done, plan};
    }

    // Gives 0 both when no migration is recorded and when the database cannot be asked.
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
        // May block in acquire(). usable_ is computed from connection_, so the members must stay
        // declared in this order.
        explicit Lease(PostgresStore& store)
            : store_(store), connection_(store.acquire()), usable_(connection_->usable()) {}
        // Returns the connection even when it is unusable, so the pool never shrinks and a later
        // Lease can try the repair again.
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

    // Waits without a time limit until a connection is idle. The one returned last is handed out
    // first.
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
        // One connection came back, so one waiter is enough to wake; the mutex is already free, so
        // it need not wait for that.
        returned_.notify_one();
    }

    // For statements where having run is all that matters; a unique violation is kept apart from
    // other failures.
    static StoreResult<bool> finished(const Result& r) {
        if (r.ok()) return {StoreStatus::done, true};
        if (r.unique_violation()) return {StoreStatus::exists};
        return {};
    }

    static Result insert_session(Connection& connection, const NewSession& session) {
        return connection.call("insert_session", {session.token_hash, std::to_string(session.account_id),
                                                  std::to_string(session.created_at)});
    }

    // Appends to completed in ascending order. On false the caller must drop what it has gathered,
    // as it would lack the chapters.
    static bool read_completed(Connection& connection, const std::string& account_id, std::vector<int>& completed) {
        Result chapters = connection.call("chapters_of", {account_id});
        if (!chapters.ok()) return false;
        for (int row = 0; row < chapters.rows(); ++row) completed.push_back(int(chapters.number(row, 0)));
        return true;
    }

    // Begins with the account row, which tells an unknown account (not_found) from one that has
    // saved nothing yet (done with no chapters). It opens no transaction, so save_progress can use
    // it inside its own.
    static StoreResult<StoredProgress> read_progress(Connection& connection, const std::string& account_id) {
        Result active = connection.call("active_of", {account_id});
        if (!active.ok()) return {};
        if (active.rows() == 0) return {StoreStatus::not_found};
        StoredProgress progress;
        progress.active_chapter = int(active.number(0, 0));
        Result rows = connection.call("progress_rows", {account_id});
        if (!rows.ok()) return {};
        for (int row = 0; row < rows.rows(); ++row)
            progress.chapters.push_back(
                {int(rows.number(row, 0)), rows.number(row, 1), rows.text(row, 2), rows.text(row, 3)});
        if (!read_completed(connection, account_id, progress.completed_chapters)) return {};
        return {StoreStatus::done, std::move(progress)};
    }

    // statement must take one parameter and select ACCOUNT_COLUMNS. A failure to read the
    // completed chapters fails the whole lookup, since an account without them would look as if
    // its chapters were locked.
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
        if (!read_completed(connection, std::to_string(account.id), account.completed_chapters)) return {};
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
    // The message is taken before the ROLLBACK, because the next command on the connection
    // replaces it.
    auto fail = [&](const std::string& what) {
        error = what + ": " + connection.error();
        connection.run("ROLLBACK");
        return false;
    };
    // The lock belongs to the transaction, so either COMMIT or ROLLBACK frees it. It comes before
    // the version is read: a server that waited then sees what the earlier one recorded.
    if (!connection.run("BEGIN").ok() || !connection.run(MIGRATION_LOCK).ok()) return fail("cannot lock the schema");
    if (!connection
             .run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,"
                  " applied_at BIGINT NOT NULL)")
             .ok())
        return fail("cannot make the schema table");
    Result version = connection.run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    if (!version.ok() || version.rows() != 1) return fail("cannot read the schema version");
    const int current = int(version.number(0, 0));
    // An older server does not know what a later schema changed, so it refuses to run on it and
    // leaves the database as it was.
    if (current > newest_migration()) {
        connection.run("ROLLBACK");
        error = "the database was made by a newer server (schema " + std::to_string(current) + ")";
        return false;
    }
    for (const Migration& migration : MIGRATIONS) {
        // With version 1 recorded, the first entry is skipped and only the second runs; an empty
        // database reads as 0 and gets both.
        if (migration.version <= current) continue;
        for (const char* sql : migration.statements)
            if (!connection.run(sql).ok()) return fail("migration " + std::to_string(migration.version) + " failed");
        const std::string number = std::to_string(migration.version);
        if (!connection
                 .run("INSERT INTO schema_migrations (version, applied_at)"
                      " VALUES ($1, EXTRACT(EPOCH FROM now())::BIGINT)",
                      {number})
                 .ok())
            return fail("cannot record migration " + number);
    }
    if (!connection.run("COMMIT").ok()) return fail("cannot commit the schema");
    return true;
}

}  // namespace

// On any failure the connections made so far are closed with the local pool.
std::unique_ptr<Store> open_postgres_store(const std::string& url, int connections, std::string& error) {
    std::vector<std::unique_ptr<Connection>> pool;
    // Zero or a negative number still gives one connection; without it every call would wait
    // forever.
    for (int i = 0; i < std::max(1, connections); ++i) {
        auto connection = std::make_unique<Connection>(url);
        if (!connection->ready()) {
            error = "cannot connect to PostgreSQL: " + connection->error();
            return nullptr;
        }
        // Migrating once is enough for the pool, but it must happen before the statements are
        // prepared, as they name its tables.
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
