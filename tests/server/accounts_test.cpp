// The account rules called directly: what registration accepts, signing in
// by name or e-mail in any case, sessions, the password change and the rate
// limits.
#include <gtest/gtest.h>

#include "server_fixture.h"
#include "server/accounts.h"

namespace batu::server {
namespace {

using testing::TempDir;

// Calls the account rules directly on an Accounts object, without HTTP, over a store in a
// temporary folder. The free validators are tested first; the fixture's tests then register
// accounts and carry the returned tokens into lookups, sign-outs and password changes. Attempts
// are counted against the address passed to each call and against the account name, which a
// subclass with low limits puts to use. The closing tests give RateLimiter their own time points,
// so window ends are reached without waiting.
class AccountsTest : public ::testing::Test {
protected:
    // Limits of 1000 keep the ordinary tests, which make a handful of calls from the same address,
    // from being refused for their number.
    AccountsTest() : AccountsTest(RateLimits{1000, 1000}) {}
    // Members are built in the order they are declared, not the order listed here: folder comes
    // first so that opened can use its path, and accounts comes last because it is made from the
    // others. Destruction runs the other way, so accounts goes before the store and the store
    // before its folder.
    explicit AccountsTest(const RateLimits& limits)
        : store(opened(folder)),
          countries(*Countries::read(testing::countries_file())),
          passwords(PasswordCost::minimal()),
          accounts(*store, countries, passwords, limits) {}

    // Static because it runs while the fixture is still under construction; it touches nothing but
    // the folder passed in.
    static std::unique_ptr<Store> opened(const TempDir& folder) {
        std::string error;
        return open_store("", folder.str(), 1, error);
    }

    SignedIn registered(const std::string& name, const std::string& password = "correct horse") {
        auto outcome = accounts.register_account({name, password, name + "@example.com", "TR"}, "10.0.0.1");
        EXPECT_TRUE(outcome.ok()) << error_code(outcome.error);
        return outcome.value;
    }

    TempDir folder;
    std::unique_ptr<Store> store;
    Countries countries;
    Passwords passwords;
    Accounts accounts;
};

TEST(AccountChecks, UsernamesPasswordsAndEmails) {
    // The lengths on both sides of each limit are here: 3 and 24 characters pass, 2 and 25 do not.
    for (auto [name, valid] : {std::pair{"abc", true}, {"Batu_12", true}, {"abcdefghijklmnopqrstuvwx", true},
                               {"ab", false}, {"abcdefghijklmnopqrstuvwxy", false}, {"two words", false},
                               {"x'--", false}, {"Gülfem", false}, {"a@b", false}, {"", false}}) {
        EXPECT_EQ(valid_username(name), valid) << name;
    }
    // The minimum counts characters and the maximum counts bytes. Eight ğ pass, but four are
    // refused although they fill 8 bytes. The last entry has 72 characters, yet ğ takes two bytes,
    // so 36 + 2 + 35 = 73 bytes is one too many.
    const std::string seventy_two_bytes(36 * 2, 'x');
    for (auto [password, valid] : {std::pair{std::string("12345678"), true}, {std::string("1234567"), false},
                                   {std::string("ğğğğğğğğ"), true}, {std::string("ğğğğ"), false},
                                   {seventy_two_bytes, true}, {seventy_two_bytes + "x", false},
                                   {std::string(36, 'x') + std::string("ğ") + std::string(35, 'x'), false}}) {
        EXPECT_EQ(valid_password(password), valid) << password;
    }
    // Single quotes are allowed before the @ and double quotes are not. The domain needs a dot,
    // and its last part cannot be a number.
    for (auto [email, valid] :
         {std::pair{"ada@example.com", true}, {"a.b+c@mail.example.org", true}, {"x'or'1'='1--@example.com", true},
          {"no-at.example.com", false}, {"a@b", false}, {"a@@example.com", false}, {"a@b@example.com", false},
          {"a..b@example.com", false}, {".a@example.com", false}, {"a@-example.com", false},
          {"a b@example.com", false}, {"a@example.123", false}, {"@example.com", false}, {"a@", false},
          {"a\"b@example.com", false}, {"", false}}) {
        EXPECT_EQ(valid_email(email), valid) << email;
    }
    // 250 letters and the 6 characters of @x.com make 256.
    EXPECT_FALSE(valid_email(std::string(250, 'a') + "@x.com")) << "too long";
}

TEST_F(AccountsTest, RegistrationChecksEachField) {
    struct Case {
        Registration registration;
        Error error;
    };
    // Each registration breaks one rule and is otherwise valid, so the expected error cannot come
    // from another field. Country codes must match exactly: tr is refused where TR is accepted.
    const Case cases[] = {
        {{"ab", "correct horse", "ab@example.com", "TR"}, Error::invalid_username},
        {{"robert'); DROP TABLE accounts;--", "correct horse", "r@example.com", "TR"}, Error::invalid_username},
        {{"ada", "short", "ada@example.com", "TR"}, Error::invalid_password},
        {{"ada", std::string(73, 'p'), "ada@example.com", "TR"}, Error::invalid_password},
        {{"ada", "correct horse", "ada.example.com", "TR"}, Error::invalid_email},
        {{"ada", "correct horse", "ada@example.com", ""}, Error::invalid_country},
        {{"ada", "correct horse", "ada@example.com", "XX"}, Error::invalid_country},
        {{"ada", "correct horse", "ada@example.com", "tr"}, Error::invalid_country},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registration.username + " " + c.registration.email + " " + c.registration.country);
        EXPECT_EQ(accounts.register_account(c.registration, "10.0.0.1").error, c.error);
    }
    EXPECT_EQ(store->find_account_by_key("ada").status, StoreStatus::not_found) << "no refused field stores anything";
}

TEST_F(AccountsTest, NamesAndAddressesAreTrimmedAndUniqueInAnyCase) {
    // Spaces, tabs and line ends are stripped from both ends, but the name keeps its capitals: it
    // is shown as Ada even though it is matched in any case.
    const auto ada = accounts.register_account({"  Ada \t", "correct horse", " Ada@Example.com\n", "DE"}, "10.0.0.1");
    ASSERT_TRUE(ada.ok());
    EXPECT_EQ(ada.value.account.username, "Ada");
    EXPECT_EQ(ada.value.account.country, "DE");
    EXPECT_TRUE(ada.value.account.completed_chapters.empty());
    EXPECT_TRUE(looks_like_session_token(ada.value.token));
    // The first clashes by name alone and the second by e-mail alone. Both get the same error, so
    // the caller is not told which of the two is taken.
    for (const Registration& again : {Registration{"ADA", "correct horse", "new@example.com", "TR"},
                                      Registration{"other", "correct horse", "ada@EXAMPLE.com", "TR"}}) {
        EXPECT_EQ(accounts.register_account(again, "10.0.0.1").error, Error::account_exists) << again.username;
    }
}

TEST_F(AccountsTest, SignsInByNameOrEmailInAnyCase) {
    const SignedIn ada = registered("Ada");
    for (const char* login : {"Ada", "ada", " ADA ", "ada@example.com", "Ada@Example.COM"}) {
        SCOPED_TRACE(login);
        const auto signed_in = accounts.login(login, "correct horse", "10.0.0.1");
        ASSERT_TRUE(signed_in.ok());
        EXPECT_EQ(signed_in.value.account.id, ada.account.id);
        EXPECT_NE(signed_in.value.token, ada.token) << "every sign-in is a session of its own";
    }
    // A wrong password, an unknown name and an empty field share one error, so a refusal does not
    // reveal whether the account exists.
    for (auto [login, password] : {std::pair{"ada", "wrong horse"}, {"nobody", "correct horse"}, {"", "correct horse"},
                                   {"ada", ""}, {"' OR '1'='1", "' OR '1'='1"}}) {
        EXPECT_EQ(accounts.login(login, password, "10.0.0.1").error, Error::invalid_login) << login << " " << password;
    }
}

TEST_F(AccountsTest, TheSessionBehindAToken) {
    const SignedIn ada = registered("ada");
    const auto me = accounts.me(ada.token);
    ASSERT_TRUE(me.ok());
    // The answer has two layers: ok says the lookup worked, and the optional inside says whether
    // anyone is signed in.
    ASSERT_TRUE(me.value);
    EXPECT_EQ(me.value->username, "ada");
    // These run from an empty string through 64 repeated characters to a real token missing its
    // first character. None is an error; each simply finds nobody.
    for (const std::string& token : {std::string(), std::string("not a token"), std::string(64, 'g'),
                                     std::string(64, '0'), ada.token.substr(1)}) {
        const auto nobody = accounts.me(token);
        EXPECT_TRUE(nobody.ok());
        EXPECT_FALSE(nobody.value) << token;
    }
    EXPECT_TRUE(accounts.logout(ada.token).ok());
    EXPECT_FALSE(accounts.me(ada.token).value) << "signed out";
    EXPECT_TRUE(accounts.logout(ada.token).ok()) << "signing out twice is no error";
}

TEST_F(AccountsTest, APasswordChangeEndsEveryOtherSession) {
    const SignedIn phone = registered("ada", "first password");
    // The same account now has two sessions, one per sign-in, and bob's shows later that other
    // accounts are left alone.
    const SignedIn laptop = accounts.login("ada", "first password", "10.0.0.2").value;
    const SignedIn bob = registered("bob");

    // Each of the three calls fails for its own reason: the current password, the new password, or
    // no session at all.
    EXPECT_EQ(accounts.change_password(phone.token, "wrong password", "second password", "10.0.0.1").error,
              Error::invalid_login);
    EXPECT_EQ(accounts.change_password(phone.token, "first password", "short", "10.0.0.1").error,
              Error::invalid_password);
    EXPECT_EQ(accounts.change_password("", "first password", "second password", "10.0.0.1").error,
              Error::login_required);
    EXPECT_TRUE(accounts.me(laptop.token).value) << "a refused change ends nothing";

    // The change hands back a new token and ends the one it was called with, so a caller that
    // keeps using the old token is signed out.
    const auto changed = accounts.change_password(phone.token, "first password", "second password", "10.0.0.1");
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(changed.value.account.id, phone.account.id);
    EXPECT_EQ(accounts.me(changed.value.token).value->username, "ada");
    EXPECT_FALSE(accounts.me(phone.token).value);
    EXPECT_FALSE(accounts.me(laptop.token).value);
    EXPECT_TRUE(accounts.me(bob.token).value);
    EXPECT_EQ(accounts.login("ada", "first password", "10.0.0.1").error, Error::invalid_login);
    EXPECT_TRUE(accounts.login("ada", "second password", "10.0.0.1").ok());
    // The current password is right this time, so the refusal comes from the ended session.
    EXPECT_EQ(accounts.change_password(phone.token, "second password", "third password", "10.0.0.1").error,
              Error::login_required);
}

class RateLimitedAccounts : public AccountsTest {
protected:
    // Three attempts per address and two per account name.
    RateLimitedAccounts() : AccountsTest(RateLimits{3, 2}) {}
};

TEST_F(RateLimitedAccounts, OneAddressAndOneAccountNameGetAFewAttempts) {
    // Per address: three attempts at anything, then no more from there.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(accounts.login("name" + std::to_string(i), "x", "10.0.0.1").error, Error::invalid_login);
    EXPECT_EQ(accounts.login("other", "x", "10.0.0.1").error, Error::too_many_requests);
    // Registering draws on the same address count as signing in. This refused try does not count
    // against the name ada: the registration and the wrong password that follow still fit within
    // its two.
    EXPECT_EQ(accounts.register_account({"ada", "correct horse", "ada@example.com", "TR"}, "10.0.0.1").error,
              Error::too_many_requests);
    EXPECT_TRUE(accounts.register_account({"ada", "correct horse", "ada@example.com", "TR"}, "10.0.0.2").ok());

    // Per account name: two attempts, whichever addresses they come from, in any case.
    EXPECT_EQ(accounts.login("ADA", "wrong", "10.0.0.3").error, Error::invalid_login)
        << "registering was the name's first attempt, this its second";
    // The right password does not help once the name's attempts are spent, even from an address
    // not used before.
    EXPECT_EQ(accounts.login("ada", "correct horse", "10.0.0.4").error, Error::too_many_requests);
    EXPECT_EQ(accounts.login("bob", "x", "10.0.0.4").error, Error::invalid_login) << "other names are not held up";
}

TEST(RateLimiter, ForgetsAKeyWhenItsWindowEnds) {
    // Two attempts per key in a window of 60 seconds, with room for 100 keys.
    RateLimiter limiter(2, std::chrono::seconds(60), 100);
    const auto start = RateLimiter::Clock::time_point{};
    EXPECT_TRUE(limiter.allow("a", start));
    EXPECT_TRUE(limiter.allow("a", start + std::chrono::seconds(30)));
    // The window opened at 0 and still holds two attempts at 59; at exactly 60 it is over and
    // counting starts again.
    EXPECT_FALSE(limiter.allow("a", start + std::chrono::seconds(59)));
    EXPECT_TRUE(limiter.allow("a", start + std::chrono::seconds(60))) << "a new window";
    EXPECT_TRUE(limiter.allow("b", start + std::chrono::seconds(61)));
    EXPECT_EQ(limiter.keys(), 2u);
}

TEST(RateLimiter, KeepsNoMoreThanItsKeys) {
    RateLimiter limiter(1, std::chrono::seconds(60), 3);
    const auto now = RateLimiter::Clock::time_point{};
    // The thousand keys arrive within one second, so no window ends to make room and the limit of
    // three has to push keys out.
    for (int i = 0; i < 1000; ++i) limiter.allow("flood-" + std::to_string(i), now + std::chrono::milliseconds(i));
    EXPECT_EQ(limiter.keys(), 3u);
    // flood-999 used its single attempt at 999 ms and is still remembered at 1000 ms. The window
    // of flood-0 would not be over either, so its being allowed shows that its entry is gone.
    EXPECT_FALSE(limiter.allow("flood-999", now + std::chrono::seconds(1))) << "the newest keys are kept";
    EXPECT_TRUE(limiter.allow("flood-0", now + std::chrono::seconds(1))) << "the oldest were forgotten";
}

}  // namespace
}  // namespace batu::server
