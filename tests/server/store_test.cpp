// The one store suite, run on SQLite and on PostgreSQL: what goes in comes
// back out byte for byte, keys are unique, sessions end, a password change is
// all or nothing, and a reopened database has everything.
#include <gtest/gtest.h>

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
