// Passwords and session tokens. Passwords are kept only as Argon2id hashes,
// session tokens only as their BLAKE2b hashes: what the database holds lets
// nobody sign in. Hashing a password takes real memory and time by design, so
// only a few hashes run at once.
#pragma once

#include <cstddef>
#include <optional>
#include <semaphore>
#include <string>

namespace batu::server {

struct PasswordCost {
    unsigned long long operations = 0;
    std::size_t memory_bytes = 0;

    // What players get: libsodium's interactive limits (64 MiB).
    static PasswordCost interactive();
    // The cheapest Argon2id there is, so tests stay fast.
    static PasswordCost minimal();
};

class Passwords {
public:
    static constexpr std::ptrdiff_t MAX_AT_ONCE = 4;

    explicit Passwords(PasswordCost cost);

    // The encoded hash (algorithm, cost and salt included); nullopt when the
    // memory for it cannot be had.
    std::optional<std::string> hash(const std::string& password);
    // Against a hash made by `hash`, whatever cost it was made with.
    bool verify(const std::string& password, const std::string& encoded);
    // Spends the time of one verification without an account, so a wrong
    // name answers as slowly as a wrong password.
    void verify_nothing(const std::string& password);

private:
    PasswordCost cost_;
    std::counting_semaphore<MAX_AT_ONCE> slots_{MAX_AT_ONCE};
    std::string decoy_;
};

// 32 random bytes as 64 lower-case hexadecimal digits.
std::string new_session_token();
// What a token is stored and looked up as.
std::string session_token_hash(const std::string& token);
// A text that could be one of our tokens (anything else is not looked up).
bool looks_like_session_token(const std::string& text);

// libsodium must be started once before any of the above; false when it cannot be.
bool start_crypto();

}  // namespace batu::server
