/*
 * Keeps accounts, sessions, progress, runs and rankings in one SQLite file. Opening configures the
 * connection, migrates the schema and only then compiles the store's statements, which need the
 * newest tables. Each public operation of the store but the readiness check takes mutex_, because
 * all share one connection, its statements and its count of changed rows. A Query borrows a
 * compiled statement for one use and resets it afterwards. Writes that belong together run between
 * begin_ and commit_, and a failure on the way rolls all of them back.
 */
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <mutex>
#include <vector>

namespace batu::server {

namespace {

// How long a statement waits for another connection's lock on the file before it fails as busy.
constexpr int BUSY_TIMEOUT_MS = 5000;

// Versions must rise through the list: migrate applies entries in list order, and the last one is
// taken as the newest.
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
    {2,
     {"ALTER TABLE accounts ADD COLUMN active_chapter INTEGER NOT NULL DEFAULT 1",
      "CREATE TABLE progress ("
      " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " chapter INTEGER NOT NULL CHECK (chapter BETWEEN 1 AND 5),"
      " revision INTEGER NOT NULL, state TEXT NOT NULL, purchases TEXT NOT NULL, updated_at INTEGER NOT NULL,"
      " PRIMARY KEY (account_id, chapter))",
      "CREATE TABLE runs ("
      " id TEXT PRIMARY KEY,"
      " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " platform TEXT NOT NULL, chapter INTEGER NOT NULL, begun_at_ms INTEGER NOT NULL, finished_at_ms INTEGER,"
      " gold INTEGER, kills INTEGER, hits INTEGER, deaths INTEGER, centiseconds INTEGER, score INTEGER)",
      "CREATE INDEX runs_by_account ON runs(account_id)",
      "CREATE TABLE bests ("
      " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
      " platform TEXT NOT NULL, chapter INTEGER NOT NULL CHECK (chapter BETWEEN 0 AND 5),"
      " score INTEGER NOT NULL, gold INTEGER NOT NULL, kills INTEGER NOT NULL, hits INTEGER NOT NULL,"
      " centiseconds INTEGER NOT NULL, achieved_at_ms INTEGER NOT NULL,"
      " PRIMARY KEY (account_id, platform, chapter))",
      "CREATE INDEX bests_ranking ON bests(platform, chapter, score DESC, centiseconds, achieved_at_ms, account_id)"}},
};

// Ties on score go to the shorter time, then the earlier achievement, then the lower account id,
// so the order is fully determined. The sort follows the columns of the index bests_ranking after
// its platform and chapter; changing one without the other can cost a sort of all matching rows.
constexpr const char* RANKING_QUERY =
    "SELECT a.username, a.country, b.score, b.gold, b.kills, b.hits, b.centiseconds"
    " FROM bests b JOIN accounts a ON a.id = b.account_id WHERE b.platform = ?1 AND b.chapter = ?2"
    " ORDER BY b.score DESC, b.centiseconds, b.achieved_at_ms, b.account_id LIMIT ?3";
// The order is shared by the nine parameters of raise_best_ and the select list of total_best_, so
// a column added here must be added to both.
constexpr const char* BEST_COLUMNS =
    "account_id, platform, chapter, score, gold, kills, hits, centiseconds, achieved_at_ms";
// Used in two ways: raise_best_ appends a WHERE so that only a better run replaces the row, while
// total_best_ replaces it unconditionally with the new sums.
constexpr const char* BEST_UPDATE =
    " ON CONFLICT (account_id, platform, chapter) DO UPDATE SET score = excluded.score, gold = excluded.gold,"
    " kills = excluded.kills, hits = excluded.hits, centiseconds = excluded.centiseconds,"
    " achieved_at_ms = excluded.achieved_at_ms";

// find_account reads these by position, and the prefix means each query using them must name the
// accounts table a.
constexpr const char* ACCOUNT_COLUMNS = "a.id, a.username, a.email, a.country, a.password_hash";

// One compiled statement, kept for the life of the store.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        // A failed compile leaves a null statement instead of throwing; ready() and run() look for
        // it before the statement is used.
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement twice.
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
    // The reset ends a read that was left partway. Clearing the bindings makes a parameter that
    // the next use leaves unbound NULL, not a value from this one.
    ~Query() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call. A
    // failed bind is remembered in bound_, later binds are skipped and step() reports misuse,
    // which lets callers chain binds and check only the step.
    Query& bind(int index, const std::string& text) {
        bound_ =
            bound_ && sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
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
        // The text is fetched before its length because fetching may convert the value, and the
        // length must be that of the converted bytes. A NULL column reads as an empty string.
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
    // Compiles each statement once against the migrated schema; failures surface in ready().
    // Progress revisions start at 1 on insert, which leaves 0 free to mean that the device has no
    // stored state to build on.
    explicit SqliteStore(sqlite3* db)
        : db_(db),
          insert_account_(db,
                          "INSERT INTO accounts (username, username_key, email, email_key, country, password_hash,"
                          " created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id"),
          account_by_key_(db, std::string("SELECT ") + ACCOUNT_COLUMNS +
                                  " FROM accounts a WHERE a.username_key = ?1 OR a.email_key = ?1"),
          account_by_session_(db,
                              std::string("SELECT ") + ACCOUNT_COLUMNS +
                                  " FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ?1"),
          chapters_of_(db, "SELECT chapter FROM completed_chapters WHERE account_id = ?1 ORDER BY chapter"),
          insert_session_(db, "INSERT INTO sessions (token_hash, account_id, created_at) VALUES (?1, ?2, ?3)"),
          delete_session_(db, "DELETE FROM sessions WHERE token_hash = ?1"),
          delete_sessions_of_(db, "DELETE FROM sessions WHERE account_id = ?1"),
          update_password_(db, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1"),
          begin_(db, "BEGIN IMMEDIATE"),
          commit_(db, "COMMIT"),
          rollback_(db, "ROLLBACK"),
          version_(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"),
          progress_rows_(db,
                         "SELECT chapter, revision, state, purchases FROM progress WHERE account_id = ?1"
                         " ORDER BY chapter"),
          active_of_(db, "SELECT active_chapter FROM accounts WHERE id = ?1"),
          insert_progress_(db,
                           "INSERT INTO progress (account_id, chapter, revision, state, purchases, updated_at)"
                           " VALUES (?1, ?2, 1, ?3, ?4, ?5) ON CONFLICT (account_id, chapter) DO NOTHING"),
          update_progress_(db,
                           "UPDATE progress SET revision = revision + 1, state = ?4, purchases = ?5, updated_at = ?6"
                           " WHERE account_id = ?1 AND chapter = ?2 AND revision = ?3"),
          complete_chapter_(db,
                            "INSERT INTO completed_chapters (account_id, chapter, completed_at) VALUES (?1, ?2, ?3)"
                            " ON CONFLICT (account_id, chapter) DO NOTHING"),
          set_active_(db, "UPDATE accounts SET active_chapter = ?2 WHERE id = ?1"),
          insert_run_(db,
                      "INSERT INTO runs (id, account_id, platform, chapter, begun_at_ms) VALUES (?1, ?2, ?3, ?4, ?5)"),
          run_by_id_(db,
                     "SELECT account_id, platform, chapter, begun_at_ms, finished_at_ms IS NOT NULL, gold, kills, hits,"
                     " deaths, centiseconds, score FROM runs WHERE id = ?1"),
          finish_run_(db,
                      "UPDATE runs SET finished_at_ms = ?2, gold = ?3, kills = ?4, hits = ?5, deaths = ?6,"
                      " centiseconds = ?7, score = ?8 WHERE id = ?1 AND finished_at_ms IS NULL"),
          raise_best_(db, std::string("INSERT INTO bests (") + BEST_COLUMNS +
                              ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)" + BEST_UPDATE +
                              " WHERE excluded.score > bests.score OR"
                              " (excluded.score = bests.score AND excluded.centiseconds < bests.centiseconds)"),
          total_best_(db, std::string("INSERT INTO bests (") + BEST_COLUMNS +
                              ") SELECT account_id, platform, 0, SUM(score), SUM(gold), SUM(kills), SUM(hits),"
                              " SUM(centiseconds), MAX(achieved_at_ms) FROM bests"
                              " WHERE account_id = ?1 AND platform = ?2 AND chapter BETWEEN 1 AND 5"
                              " GROUP BY account_id, platform HAVING COUNT(*) = 5" +
                              BEST_UPDATE),
          ranking_(db, RANKING_QUERY),
          ranking_plan_(db, std::string("EXPLAIN QUERY PLAN ") + RANKING_QUERY) {}

    // Must list every Statement member: one left out could be null and go unnoticed until an
    // operation uses it.
    bool ready() const {
        for (const Statement* s :
             {&insert_account_, &account_by_key_, &account_by_session_, &chapters_of_, &insert_session_,
              &delete_session_, &delete_sessions_of_, &update_password_, &begin_, &commit_, &rollback_, &version_,
              &progress_rows_, &active_of_, &insert_progress_, &update_progress_, &complete_chapter_, &set_active_,
              &insert_run_, &run_by_id_, &finish_run_, &raise_best_, &total_best_, &ranking_, &ranking_plan_})
            if (!s->get()) return false;
        return true;
    }

    StoreResult<std::int64_t> create_account(const NewAccount& account) override {
        std::lock_guard lock(mutex_);
        Query q(insert_account_);
        q.bind(1, account.username).bind(2, account.username_key).bind(3, account.email).bind(4, account.email_key);
        q.bind(5, account.country).bind(6, account.password_hash).bind(7, account.created_at);
        const int rc = q.step();
        // RETURNING hands the new id back as a row, so success shows as a row first. The second
        // step runs the insert to its end, where an error in committing it would appear.
        if (rc == SQLITE_ROW) {
            const std::int64_t id = q.number(0);
            if (q.step() == SQLITE_DONE) return {StoreStatus::done, id};
            return {};
        }
        // Either unique key, username or email, leads here, and the caller is not told which.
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
        // Deleting a session that does not exist also ends as done, so a repeated removal
        // succeeds.
        return finished(q.bind(1, token_hash).step());
    }

    StoreResult<bool> replace_password(std::int64_t account_id, const std::string& password_hash,
                                       const NewSession& session) override {
        std::lock_guard lock(mutex_);
        // The new password, the end of the old sessions and the one new session become visible
        // together or not at all.
        if (Query(begin_).step() != SQLITE_DONE) return {};
        StoreStatus status = StoreStatus::failed;
        {
            Query update(update_password_);
            // An UPDATE that matches no row still succeeds, so the change count is what tells a
            // missing account from a changed one.
            if (update.bind(1, account_id).bind(2, password_hash).step() == SQLITE_DONE)
                status = sqlite3_changes(db_) == 1 ? StoreStatus::done : StoreStatus::not_found;
        }
        if (status == StoreStatus::done) {
            // The old sessions go before the new one is inserted; the other way round the delete
            // would take the new session too.
            Query ended(delete_sessions_of_);
            if (ended.bind(1, account_id).step() != SQLITE_DONE) status = StoreStatus::failed;
        }
        if (status == StoreStatus::done && insert_session(session) != SQLITE_DONE) status = StoreStatus::failed;
        if (status == StoreStatus::done && Query(commit_).step() == SQLITE_DONE) return {StoreStatus::done, true};
        Query(rollback_).step();
        // Reaching this with status done means that the commit itself failed, so it is reported as
        // a failure.
        return {status == StoreStatus::done ? StoreStatus::failed : status};
    }

    StoreResult<StoredProgress> progress_of(std::int64_t account_id) override {
        std::lock_guard lock(mutex_);
        return read_progress(account_id);
    }

    StoreResult<StoredProgress> save_progress(const ProgressUpload& u) override {
        std::lock_guard lock(mutex_);
        // IMMEDIATE takes the write lock at once, so no other connection can change the progress
        // between the revision test and the read of what is stored.
        if (Query(begin_).step() != SQLITE_DONE) return {};
        bool ok = false;
        bool won = false;
        // Base 0 only inserts, and an existing row makes it do nothing. Any other base only
        // updates a row still at that revision: with revision 4 stored, base 4 writes revision 5,
        // while base 3 changes no row.
        if (u.base_revision == 0) {
            Query q(insert_progress_);
            ok = q.bind(1, u.account_id).bind(2, std::int64_t(u.chapter)).bind(3, u.state).bind(4, u.purchases)
                     .bind(5, u.at)
                     .step() == SQLITE_DONE;
        } else {
            Query q(update_progress_);
            ok = q.bind(1, u.account_id).bind(2, std::int64_t(u.chapter)).bind(3, u.base_revision).bind(4, u.state)
                     .bind(5, u.purchases)
                     .bind(6, u.at)
                     .step() == SQLITE_DONE;
        }
        // Read before the next write, which would replace the connection's change count. No
        // changed row means that the upload was made from an outdated revision.
        won = ok && sqlite3_changes(db_) == 1;
        // A losing upload must not touch the active chapter or the completed ones either.
        if (won) {
            ok = Query(set_active_).bind(1, u.account_id).bind(2, std::int64_t(u.chapter)).step() == SQLITE_DONE;
            if (ok && u.finishes_chapter) ok = complete(u.account_id, u.chapter, u.at);
        }
        // Read inside the transaction, so the caller gets its own saved state, or on a conflict
        // exactly the state it lost to.
        StoreResult<StoredProgress> after = ok ? read_progress(u.account_id) : StoreResult<StoredProgress>{};
        // A conflict is committed as well: it wrote nothing, and committing ends the transaction.
        if (after.done() && Query(commit_).step() == SQLITE_DONE) {
            after.status = won ? StoreStatus::done : StoreStatus::conflict;
            return after;
        }
        Query(rollback_).step();
        return {};
    }

    StoreResult<bool> add_run(const NewRun& run) override {
        std::lock_guard lock(mutex_);
        if (Query(begin_).step() != SQLITE_DONE) return {};
        int rc = Query(insert_run_)
                     .bind(1, run.id)
                     .bind(2, run.account_id)
                     .bind(3, run.platform)
                     .bind(4, std::int64_t(run.chapter))
                     .bind(5, run.begun_at_ms)
                     .step();
        // Beginning a run also makes its chapter the account's active one, in the same transaction
        // as the run's row.
        if (rc == SQLITE_DONE)
            rc = Query(set_active_).bind(1, run.account_id).bind(2, std::int64_t(run.chapter)).step();
        if (rc == SQLITE_DONE && Query(commit_).step() == SQLITE_DONE) return {StoreStatus::done, true};
        Query(rollback_).step();
        // If both writes went through, it was the commit that failed; SQLITE_DONE is swapped for
        // an error so that finished() does not report success. A duplicate run id still comes out
        // as exists.
        return finished(rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    }

    StoreResult<StoredRun> find_run(const std::string& id) override {
        std::lock_guard lock(mutex_);
        Query q(run_by_id_);
        const int rc = q.bind(1, id).step();
        if (rc == SQLITE_DONE) return {StoreStatus::not_found};
        if (rc != SQLITE_ROW) return {};
        StoredRun found{{id, q.number(0), q.text(1), int(q.number(2)), q.number(3)}, std::nullopt};
        // Column 4 is 1 once the run has a finish time. Before that the result columns are NULL
        // and would read as zeros, so the result stays empty.
        if (q.number(4))
            found.result = RunResult{int(q.number(5)), int(q.number(6)), int(q.number(7)), int(q.number(8)),
                                     q.number(9), q.number(10)};
        return {StoreStatus::done, std::move(found)};
    }

    StoreResult<bool> finish_run(const FinishedRun& f) override {
        std::lock_guard lock(mutex_);
        if (Query(begin_).step() != SQLITE_DONE) return {};
        const RunResult& r = f.result;
        bool ok = Query(finish_run_)
                      .bind(1, f.run_id)
                      .bind(2, f.at_ms)
                      .bind(3, std::int64_t(r.gold))
                      .bind(4, std::int64_t(r.kills))
                      .bind(5, std::int64_t(r.hits))
                      .bind(6, std::int64_t(r.deaths))
                      .bind(7, r.centiseconds)
                      .bind(8, r.score)
                      .step() == SQLITE_DONE;
        // The update matches only an unfinished run, so just one finish of an id can change a row.
        // A later one, or an unknown id, changes none and becomes a conflict.
        const bool first = ok && sqlite3_changes(db_) == 1;
        // Milliseconds are cut to whole seconds here: 2500 is stored as 2.
        if (first) ok = complete(f.account_id, f.chapter, f.at_ms / 1000);
        // The run counts in its own platform's ranking and in the combined one. Combined totals
        // take the best of each chapter on whichever platform it was made: chapters 1 to 3 on web
        // and 4 and 5 on android give a combined total but none for either platform.
        for (const std::string& platform : {f.platform, std::string(ALL_PLATFORMS)}) {
            if (!first || !ok) break;
            // The chapter's best is raised before the total is summed, because the sum reads the
            // bests table. The total is stored as chapter 0 only when all five chapters have a
            // row; with four, the statement inserts nothing and still succeeds.
            ok = Query(raise_best_)
                     .bind(1, f.account_id)
                     .bind(2, platform)
                     .bind(3, std::int64_t(f.chapter))
                     .bind(4, r.score)
                     .bind(5, std::int64_t(r.gold))
                     .bind(6, std::int64_t(r.kills))
                     .bind(7, std::int64_t(r.hits))
                     .bind(8, r.centiseconds)
                     .bind(9, f.at_ms)
                     .step() == SQLITE_DONE &&
                 Query(total_best_).bind(1, f.account_id).bind(2, platform).step() == SQLITE_DONE;
        }
        // A losing finish skipped the completion and the rankings, so its commit changes nothing;
        // the caller can then read the result that stands.
        if (ok && Query(commit_).step() == SQLITE_DONE)
            return {first ? StoreStatus::done : StoreStatus::conflict, first};
        Query(rollback_).step();
        return {};
    }

    StoreResult<std::vector<RankedRow>> ranking(const RankingKey& key, int limit) override {
        std::lock_guard lock(mutex_);
        Query q(ranking_);
        q.bind(1, key.platform).bind(2, std::int64_t(key.chapter)).bind(3, std::int64_t(limit));
        std::vector<RankedRow> rows;
        int rc;
        // The bests table keeps no deaths, so that field is 0 in each ranked result.
        while ((rc = q.step()) == SQLITE_ROW)
            rows.push_back({q.text(0), q.text(1),
                            RunResult{int(q.number(3)), int(q.number(4)), int(q.number(5)), 0, q.number(6),
                                      q.number(2)}});
        // An error partway discards the rows read so far, so a shortened ranking is never passed
        // off as the whole.
        if (rc != SQLITE_DONE) return {};
        return {StoreStatus::done, std::move(rows)};
    }

    StoreResult<std::string> ranking_plan(const RankingKey& key, int limit) override {
        std::lock_guard lock(mutex_);
        // Takes the same parameters as ranking(), so the plan belongs to the very query players
        // use. Column 3 of a plan row is its readable description.
        Query q(ranking_plan_);
        q.bind(1, key.platform).bind(2, std::int64_t(key.chapter)).bind(3, std::int64_t(limit));
        std::string plan;
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) plan += q.text(3) + "\n";
        if (rc != SQLITE_DONE) return {};
        return {StoreStatus::done, plan};
    }

    int schema_version() override {
        std::lock_guard lock(mutex_);
        Query q(version_);
        return q.step() == SQLITE_ROW ? int(q.number(0)) : 0;
    }

private:
    // Another row already holds the key; any other broken rule is a failure.
    static bool taken(int rc) { return rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY; }

    // Relies on extended result codes: the plain constraint code would not tell a taken key from
    // other broken rules.
    static StoreResult<bool> finished(int rc) {
        if (rc == SQLITE_DONE) return {StoreStatus::done, true};
        if (taken(rc)) return {StoreStatus::exists};
        return {};
    }

    // Takes no lock, like the other private helpers: the caller already holds mutex_, which cannot
    // be locked twice by one thread. It returns the raw code so that it serves both alone and
    // inside a transaction.
    int insert_session(const NewSession& session) {
        Query q(insert_session_);
        return q.bind(1, session.token_hash).bind(2, session.account_id).bind(3, session.created_at).step();
    }

    // A chapter completed before keeps its first completion time, and that still counts as
    // success.
    bool complete(std::int64_t account_id, int chapter, std::int64_t at) {
        Query q(complete_chapter_);
        return q.bind(1, account_id).bind(2, std::int64_t(chapter)).bind(3, at).step() == SQLITE_DONE;
    }

    // Appends to the caller's vector, which must be empty at the start; on false it may hold part
    // of the list.
    bool read_completed(std::int64_t account_id, std::vector<int>& completed) {
        Query chapters(chapters_of_);
        chapters.bind(1, account_id);
        int rc;
        while ((rc = chapters.step()) == SQLITE_ROW) completed.push_back(int(chapters.number(0)));
        return rc == SQLITE_DONE;
    }

    StoreResult<StoredProgress> read_progress(std::int64_t account_id) {
        StoredProgress progress;
        {
            Query active(active_of_);
            const int rc = active.bind(1, account_id).step();
            // No row here means no such account. An account without any save is still found, with
            // an empty list of chapters.
            if (rc == SQLITE_DONE) return {StoreStatus::not_found};
            if (rc != SQLITE_ROW) return {};
            // Only one row is stepped, so the statement stays open until the block ends and Query
            // resets it, before a caller's commit.
            progress.active_chapter = int(active.number(0));
        }
        {
            Query rows(progress_rows_);
            rows.bind(1, account_id);
            int rc;
            while ((rc = rows.step()) == SQLITE_ROW)
                progress.chapters.push_back({int(rows.number(0)), rows.number(1), rows.text(2), rows.text(3)});
            if (rc != SQLITE_DONE) return {};
        }
        if (!read_completed(account_id, progress.completed_chapters)) return {};
        return {StoreStatus::done, std::move(progress)};
    }

    // Serves both lookups, which differ only in their condition. The completed chapters come from
    // a second query under the same lock, so no other call on this store can slip between the two.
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
        if (!read_completed(account.id, account.completed_chapters)) return {};
        return {StoreStatus::done, std::move(account)};
    }

    // sqlite3_close refuses while a statement is still unfinalized and would leave the connection
    // open, so this must be destroyed after every Statement.
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    };

    sqlite3* db_;
    Closer closer_{db_};  // declared before the statements, so it runs after them
    std::mutex mutex_;
    Statement insert_account_, account_by_key_, account_by_session_, chapters_of_, insert_session_, delete_session_,
        delete_sessions_of_, update_password_, begin_, commit_, rollback_, version_, progress_rows_, active_of_,
        insert_progress_, update_progress_, complete_chapter_, set_active_, insert_run_, run_by_id_, finish_run_,
        raise_best_, total_best_, ranking_, ranking_plan_;
};

// Brings the file up to the newest migration in one transaction, so two
// servers starting on one file cannot both apply it.
bool migrate(sqlite3* db, std::string& error) {
    // The version table is created outside the transaction; IF NOT EXISTS lets two servers both
    // try. The write lock is then taken before the version is read, so the second server waits and
    // finds the migrations already applied.
    if (!run(db,
             "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,"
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
    // A file at schema 3 under a server whose newest is 2 is refused, since its statements could
    // misread tables they do not know.
    if (current > newest_migration()) {
        run(db, "ROLLBACK");
        error = "the database was made by a newer server (schema " + std::to_string(current) + ")";
        return false;
    }
    Statement record(db, "INSERT INTO schema_migrations (version, applied_at) VALUES (?1, strftime('%s', 'now'))");
    for (const Migration& migration : MIGRATIONS) {
        // A file at version 1 skips the first entry and runs only the second; a new file is at 0
        // and runs both.
        if (migration.version <= current) continue;
        bool ok = record.get() != nullptr;
        for (const char* sql : migration.statements) ok = ok && run(db, sql);
        // The version is recorded in the same transaction as its tables, so a recorded version
        // always has its tables.
        ok = ok && Query(record).bind(1, std::int64_t(migration.version)).step() == SQLITE_DONE;
        if (!ok) {
            // The message is taken before the rollback, which would replace the connection's last
            // error.
            error = "migration " + std::to_string(migration.version) + " failed: " + sqlite3_errmsg(db);
            run(db, "ROLLBACK");
            return false;
        }
    }
    // On failure the caller closes the connection, which rolls back a transaction still open.
    if (!run(db, "COMMIT")) {
        error = std::string("cannot commit the schema: ") + sqlite3_errmsg(db);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection; the store's mutex_ takes its place.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite may hand back a handle even when opening fails, and it must still be closed;
        // closing a null one does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    // Needed by taken(), which looks for the extended unique and primary key codes.
    sqlite3_extended_result_codes(db, 1);
    // A commit is on disk before its reply goes out: a crash loses no account.
    const bool configured = run(db, "PRAGMA journal_mode = WAL") && run(db, "PRAGMA synchronous = FULL") &&
                            run(db, "PRAGMA foreign_keys = ON");
    // No store owns the handle yet, so it is closed by hand on this path. migrate has already
    // filled in error when it was the one to fail.
    if (!configured || !migrate(db, error)) {
        if (!configured) error = std::string("cannot set up ") + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection: when it is dropped below, its closer closes the
    // handle, and a second close here would be wrong.
    auto store = std::make_unique<SqliteStore>(db);
    if (!store->ready()) {
        error = "cannot prepare the store's statements";
        return nullptr;
    }
    return store;
}

}  // namespace batu::server
