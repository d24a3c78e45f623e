// The one store suite, run on SQLite and on PostgreSQL: what goes in comes
// back out byte for byte, keys are unique, sessions end, a password change is
// all or nothing, a reopened database has everything, racing cloud saves
// leave one winner, runs finish once and rankings come from their index.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server_fixture.h"
#include "server/store.h"

namespace batu::server {
namespace {

using testing::PostgresDatabase;
using testing::TempDir;

enum class Backend { sqlite, postgres };

void PrintTo(Backend backend, std::ostream* out) { *out << (backend == Backend::sqlite ? "SQLite" : "PostgreSQL"); }

std::string backend_name(const ::testing::TestParamInfo<Backend>& info) { return ::testing::PrintToString(info.param); }

NewAccount account_named(const std::string& name, const std::string& email = "") {
    const std::string address = email.empty() ? name + "@example.com" : email;
    return {name, name, address, address, "TR", "$argon2id$hash-of-" + name, 1700000000};
}

class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::postgres) {
            if (!testing::postgres_cluster()) GTEST_SKIP() << "BATU_TEST_POSTGRES names no PostgreSQL cluster";
            database = std::make_unique<PostgresDatabase>();
            ASSERT_TRUE(database->made()) << "cannot make a test database";
        }
        reopen();
    }

    void reopen() {
        store.reset();
        std::string error;
        store = open_store(database ? database->url() : "", folder.str(), 2, error);
        ASSERT_TRUE(store) << error;
    }

    std::int64_t create(const NewAccount& account) {
        const auto created = store->create_account(account);
        EXPECT_EQ(created.status, StoreStatus::done);
        return created.value;
    }

    TempDir folder;
    std::unique_ptr<PostgresDatabase> database;
    std::unique_ptr<Store> store;
};

TEST_P(StoreTest, FindsAnAccountByItsNameKeyOrItsEmailKey) {
    const std::int64_t ada = create(account_named("ada", "Ada@Example.com"));
    const std::int64_t bob = create(account_named("bob"));
    EXPECT_GT(ada, 0);
    EXPECT_NE(ada, bob);
    for (const std::string& key : {std::string("ada"), std::string("Ada@Example.com")}) {
        SCOPED_TRACE(key);
        const auto found = store->find_account_by_key(key);
        ASSERT_EQ(found.status, StoreStatus::done);
        EXPECT_EQ(found.value.id, ada);
        EXPECT_EQ(found.value.username, "ada");
        EXPECT_EQ(found.value.email, "Ada@Example.com");
        EXPECT_EQ(found.value.country, "TR");
        EXPECT_EQ(found.value.password_hash, "$argon2id$hash-of-ada");
        EXPECT_TRUE(found.value.completed_chapters.empty());
    }
    EXPECT_EQ(store->find_account_by_key("nobody").status, StoreStatus::not_found);
    EXPECT_EQ(store->find_account_by_key("").status, StoreStatus::not_found);
}

TEST_P(StoreTest, ATakenNameOrEmailKeyIsRefusedAndStoresNothing) {
    create(account_named("ada"));
    struct Case {
        const char* what;
        NewAccount account;
    };
    const Case cases[] = {
        {"same name key", {"ADA", "ada", "other@example.com", "other@example.com", "TR", "h", 1}},
        {"same email key", {"other", "other", "ADA@example.com", "ada@example.com", "TR", "h", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(store->create_account(c.account).status, StoreStatus::exists);
        EXPECT_EQ(store->find_account_by_key("other").status, StoreStatus::not_found);
        EXPECT_EQ(store->find_account_by_key("other@example.com").status, StoreStatus::not_found);
    }
    EXPECT_EQ(store->find_account_by_key("ada").value.username, "ada");
}

TEST_P(StoreTest, QuotesAndSqlAreKeptVerbatim) {
    const std::string hostile_name = "x'); DROP TABLE accounts; --";
    const std::string hostile_email = "\"o'neil\"@example.com' OR '1'='1";
    const std::string unicode_name = "Gülfem \\ \"ğ\" %_*";
    create({hostile_name, hostile_name, hostile_email, hostile_email, "TR", "hash'\"", 1});
    create(account_named(unicode_name));
    const auto by_name = store->find_account_by_key(hostile_name);
    ASSERT_EQ(by_name.status, StoreStatus::done);
    EXPECT_EQ(by_name.value.username, hostile_name);
    EXPECT_EQ(by_name.value.email, hostile_email);
    EXPECT_EQ(by_name.value.password_hash, "hash'\"");
    EXPECT_EQ(store->find_account_by_key(hostile_email).value.id, by_name.value.id);
    EXPECT_EQ(store->find_account_by_key(unicode_name).value.username, unicode_name);
    EXPECT_EQ(store->find_account_by_key("' OR '1'='1").status, StoreStatus::not_found);
    EXPECT_EQ(store->find_account_by_key("%").status, StoreStatus::not_found) << "no pattern matching";
}

TEST_P(StoreTest, SessionsFindTheirAccountUntilTheyEnd) {
    const std::int64_t ada = create(account_named("ada"));
    ASSERT_TRUE(store->add_session({"hash-one", ada, 1}).done());
    ASSERT_TRUE(store->add_session({"hash-two", ada, 2}).done());
    EXPECT_EQ(store->add_session({"hash-one", ada, 3}).status, StoreStatus::exists);
    EXPECT_EQ(store->add_session({"hash-three", ada + 1000, 3}).status, StoreStatus::failed)
        << "a session needs its account";

    EXPECT_EQ(store->find_account_by_session("hash-one").value.id, ada);
    EXPECT_TRUE(store->remove_session("hash-one").done());
    EXPECT_EQ(store->find_account_by_session("hash-one").status, StoreStatus::not_found);
    EXPECT_EQ(store->find_account_by_session("hash-two").value.username, "ada");
    EXPECT_TRUE(store->remove_session("never-was").done());
}

TEST_P(StoreTest, ReplacingThePasswordEndsEverySessionAndBeginsOne) {
    const std::int64_t ada = create(account_named("ada"));
    const std::int64_t bob = create(account_named("bob"));
    for (const char* hash : {"ada-phone", "ada-laptop"}) ASSERT_TRUE(store->add_session({hash, ada, 1}).done());
    ASSERT_TRUE(store->add_session({"bob-phone", bob, 1}).done());

    ASSERT_TRUE(store->replace_password(ada, "new-hash", {"ada-new", ada, 2}).done());
    EXPECT_EQ(store->find_account_by_session("ada-phone").status, StoreStatus::not_found);
    EXPECT_EQ(store->find_account_by_session("ada-laptop").status, StoreStatus::not_found);
    EXPECT_EQ(store->find_account_by_session("ada-new").value.password_hash, "new-hash");
    EXPECT_EQ(store->find_account_by_session("bob-phone").value.id, bob) << "other accounts keep theirs";
}

TEST_P(StoreTest, APasswordChangeThatCannotFinishChangesNothing) {
    const std::int64_t ada = create(account_named("ada"));
    const std::int64_t bob = create(account_named("bob"));
    ASSERT_TRUE(store->add_session({"ada-phone", ada, 1}).done());
    ASSERT_TRUE(store->add_session({"bob-phone", bob, 1}).done());

    EXPECT_EQ(store->replace_password(ada, "new-hash", {"bob-phone", ada, 2}).status, StoreStatus::failed)
        << "the new session's hash is taken";
    EXPECT_EQ(store->find_account_by_key("ada").value.password_hash, "$argon2id$hash-of-ada");
    EXPECT_EQ(store->find_account_by_session("ada-phone").value.id, ada);

    EXPECT_EQ(store->replace_password(ada + bob + 1000, "x", {"lost", ada + bob + 1000, 2}).status,
              StoreStatus::not_found);
    EXPECT_EQ(store->find_account_by_session("lost").status, StoreStatus::not_found);
}

TEST_P(StoreTest, ReopeningKeepsEverythingAndMigratesOnce) {
    const std::int64_t ada = create(account_named("ada"));
    ASSERT_TRUE(store->add_session({"ada-phone", ada, 1}).done());
    EXPECT_EQ(store->schema_version(), 2);
    reopen();
    EXPECT_EQ(store->schema_version(), 2);
    EXPECT_EQ(store->find_account_by_key("ada").value.id, ada);
    EXPECT_EQ(store->find_account_by_session("ada-phone").value.id, ada);
    EXPECT_GT(create(account_named("bob")), ada) << "ids keep counting after a reopen";
}

ProgressUpload upload(std::int64_t account, int chapter, std::int64_t base, const std::string& state,
                      bool finishes = false) {
    return {account, chapter, base, state, "{\"boots\":true}", finishes, 1700000000};
}

TEST_P(StoreTest, AStateIsStoredOnlyOnTopOfTheStoredRevision) {
    const std::int64_t ada = create(account_named("ada"));
    const auto first = store->save_progress(upload(ada, 1, 0, "{\"checkpoint\":4200}"));
    ASSERT_EQ(first.status, StoreStatus::done);
    ASSERT_EQ(first.value.chapters.size(), 1u);
    EXPECT_EQ(first.value.chapters[0].revision, 1);
    EXPECT_EQ(first.value.chapters[0].state, "{\"checkpoint\":4200}");
    EXPECT_EQ(first.value.chapters[0].purchases, "{\"boots\":true}");

    const auto stale = store->save_progress(upload(ada, 1, 0, "{\"checkpoint\":1}", true));
    EXPECT_EQ(stale.status, StoreStatus::conflict);
    EXPECT_EQ(stale.value.chapters[0].state, "{\"checkpoint\":4200}") << "the conflict brings what is stored";
    EXPECT_TRUE(stale.value.completed_chapters.empty()) << "a refused state completes nothing";

    const auto finished = store->save_progress(upload(ada, 1, 1, "{\"checkpoint\":9000}", true));
    ASSERT_EQ(finished.status, StoreStatus::done);
    EXPECT_EQ(finished.value.chapters[0].revision, 2);
    EXPECT_EQ(finished.value.completed_chapters, std::vector<int>{1});
    ASSERT_EQ(store->save_progress(upload(ada, 2, 0, "{}")).status, StoreStatus::done);
    const auto now = store->progress_of(ada);
    ASSERT_EQ(now.status, StoreStatus::done);
    EXPECT_EQ(now.value.active_chapter, 2);
    EXPECT_EQ(now.value.chapters.size(), 2u);
    EXPECT_EQ(store->find_account_by_key("ada").value.completed_chapters, std::vector<int>{1});
    EXPECT_EQ(store->progress_of(ada + 1000).status, StoreStatus::not_found);
}

TEST_P(StoreTest, OfRacingStatesOnOneRevisionExactlyOneIsStored) {
    constexpr int RACERS = 8;
    const std::int64_t ada = create(account_named("ada"));
    for (std::int64_t base : {0, 1, 2}) {
        SCOPED_TRACE(base);
        std::atomic<int> done{0};
        std::atomic<int> conflicts{0};
        std::vector<std::thread> racers;
        for (int i = 0; i < RACERS; ++i)
            racers.emplace_back([&, i] {
                const auto saved = store->save_progress(upload(ada, 1, base, "{\"racer\":" + std::to_string(i) + "}"));
                if (saved.status == StoreStatus::done) ++done;
                if (saved.status == StoreStatus::conflict) ++conflicts;
            });
        for (std::thread& racer : racers) racer.join();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(conflicts, RACERS - 1);
        EXPECT_EQ(store->progress_of(ada).value.chapters.at(0).revision, base + 1);
    }
}

FinishedRun finished_run(const NewRun& run, int gold, std::int64_t centiseconds, std::int64_t at_ms) {
    return {run.id, run.account_id, run.platform, run.chapter, {gold, 0, 0, 0, centiseconds, gold * 10}, at_ms};
}

TEST_P(StoreTest, ARunFinishesOnceAndRaisesItsPlayersBests) {
    const std::int64_t ada = create(account_named("ada"));
    const NewRun run{"run-one", ada, "web", 1, 1000};
    ASSERT_TRUE(store->add_run(run).done());
    EXPECT_EQ(store->add_run(run).status, StoreStatus::exists);
    EXPECT_FALSE(store->find_run("run-one").value.result);
    EXPECT_EQ(store->find_run("nothing").status, StoreStatus::not_found);

    ASSERT_EQ(store->finish_run(finished_run(run, 300, 9000, 2000)).status, StoreStatus::done);
    EXPECT_EQ(store->finish_run(finished_run(run, 900, 9000, 3000)).status, StoreStatus::conflict);
    const auto found = store->find_run("run-one");
    ASSERT_TRUE(found.value.result);
    EXPECT_EQ(found.value.result->gold, 300) << "the first finish stands";
    EXPECT_EQ(found.value.run.platform, "web");
    EXPECT_EQ(store->find_account_by_key("ada").value.completed_chapters, std::vector<int>{1});

    const NewRun worse{"run-two", ada, "web", 1, 1000};
    ASSERT_TRUE(store->add_run(worse).done());
    ASSERT_TRUE(store->finish_run(finished_run(worse, 100, 9000, 4000)).done());
    for (const char* platform : {"web", ALL_PLATFORMS}) {
        const auto rows = store->ranking({platform, 1}, 50);
        ASSERT_EQ(rows.status, StoreStatus::done);
        ASSERT_EQ(rows.value.size(), 1u) << platform;
        EXPECT_EQ(rows.value[0].result.gold, 300) << "the best is kept";
        EXPECT_EQ(rows.value[0].username, "ada");
    }
    EXPECT_TRUE(store->ranking({"android", 1}, 50).value.empty());
}

TEST_P(StoreTest, RankingsOrderTiesAndSumEveryChapterOnceAllHaveABest) {
    const std::int64_t ada = create(account_named("ada"));
    const std::int64_t bob = create(account_named("bob"));
    const std::int64_t cem = create(account_named("cem"));
    int serial = 0;
    auto play = [&](std::int64_t account, int chapter, int gold, std::int64_t centiseconds, std::int64_t at_ms) {
        const NewRun run{"run-" + std::to_string(++serial), account, "windows", chapter, 1};
        ASSERT_TRUE(store->add_run(run).done());
        ASSERT_TRUE(store->finish_run(finished_run(run, gold, centiseconds, at_ms)).done());
    };
    play(cem, 1, 500, 2000, 10);  // the same score and time as Ada, reached later
    play(ada, 1, 500, 2000, 5);
    play(bob, 1, 500, 1000, 20);  // the same score in less time
    play(bob, 2, 10, 1000, 30);
    std::vector<std::string> order;
    for (const RankedRow& row : store->ranking({"windows", 1}, 50).value) order.push_back(row.username);
    EXPECT_EQ(order, (std::vector<std::string>{"bob", "ada", "cem"}));
    EXPECT_EQ(store->ranking({"windows", 1}, 2).value.size(), 2u);

    EXPECT_TRUE(store->ranking({"windows", 0}, 50).value.empty());
    for (int chapter = 2; chapter <= 5; ++chapter) play(ada, chapter, 100 * chapter, 1000, 100 + chapter);
    const auto all = store->ranking({ALL_PLATFORMS, 0}, 50);
    ASSERT_EQ(all.value.size(), 1u) << "bob has two chapters of five";
    EXPECT_EQ(all.value[0].username, "ada");
    EXPECT_EQ(all.value[0].result.gold, 500 + 200 + 300 + 400 + 500);
    EXPECT_EQ(all.value[0].result.centiseconds, 2000 + 4 * 1000);
    play(ada, 3, 1000, 1000, 200);
    EXPECT_EQ(store->ranking({"windows", 0}, 50).value.at(0).result.gold, 500 + 200 + 1000 + 400 + 500)
        << "a better chapter raises the sum";
}

TEST_P(StoreTest, ARankingIsReadFromItsIndex) {
    const std::int64_t ada = create(account_named("ada"));
    for (int i = 0; i < 200; ++i) {
        const NewRun run{"run-" + std::to_string(i), ada, i % 2 ? "web" : "android", 1 + i % 3, 1};
        ASSERT_TRUE(store->add_run(run).done());
        ASSERT_TRUE(store->finish_run(finished_run(run, i, 1000 + i, i)).done());
    }
    for (const RankingKey& key : {RankingKey{"web", 1}, RankingKey{ALL_PLATFORMS, 0}}) {
        const auto plan = store->ranking_plan(key, 50);
        ASSERT_EQ(plan.status, StoreStatus::done);
        EXPECT_NE(plan.value.find("bests_ranking"), std::string::npos) << plan.value;
        EXPECT_EQ(plan.value.find("TEMP B-TREE"), std::string::npos) << "no sort beside the index: " << plan.value;
        EXPECT_EQ(plan.value.find("Sort"), std::string::npos) << plan.value;
        EXPECT_EQ(plan.value.find("Seq Scan on bests"), std::string::npos) << plan.value;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::sqlite, Backend::postgres), backend_name);

TEST(PostgresStore, ALostConnectionFailsOneCallAndIsMadeAgain) {
    if (!testing::postgres_cluster()) GTEST_SKIP() << "BATU_TEST_POSTGRES names no PostgreSQL cluster";
    PostgresDatabase database;
    ASSERT_TRUE(database.made());
    std::string error;
    auto store = open_store(database.url(), "", 1, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->create_account(account_named("ada")).done());

    database.cut_connections();
    EXPECT_EQ(store->find_account_by_key("ada").status, StoreStatus::failed)
        << "a lost database is a failure, never a missing account";
    EXPECT_EQ(store->find_account_by_key("ada").status, StoreStatus::done);
}

TEST(OpenStore, RefusesASettingItCannotUse) {
    TempDir folder;
    std::string error;
    EXPECT_FALSE(open_store("mysql://user:secret@host/db", folder.str(), 1, error));
    EXPECT_EQ(error.find("secret"), std::string::npos) << "the setting may hold a password";
    EXPECT_FALSE(open_store("postgresql://user:secret@127.0.0.1:1/none?connect_timeout=2", folder.str(), 1, error));
    EXPECT_EQ(error.find("secret"), std::string::npos);
}

}  // namespace
}  // namespace batu::server
