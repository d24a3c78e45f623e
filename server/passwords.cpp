/*
 * Hashes and checks passwords with Argon2id, and makes, hashes and recognises session tokens.
 * start_crypto() must succeed before a Passwords is built. Hashing and checking share a fixed
 * number of slots, so further callers wait, which bounds the memory in use at once.
 */
#include "server/passwords.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace batu::server {

namespace {
constexpr std::size_t TOKEN_BYTES = 32;
constexpr std::size_t TOKEN_HASH_BYTES = 32;

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    // Two digits a byte and the closing null: 32 bytes need 65 characters, of which 64 are
    // returned.
    std::vector<char> hex(size * 2 + 1);
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    return std::string(hex.data(), size * 2);
}

// Holds one of the hashing slots for the life of one hash.
class Slot {
public:
    explicit Slot(std::counting_semaphore<Passwords::MAX_AT_ONCE>& slots) : slots_(slots) { slots_.acquire(); }
    ~Slot() { slots_.release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

private:
    std::counting_semaphore<Passwords::MAX_AT_ONCE>& slots_;
};
}  // namespace

// sodium_init() gives 1 when it has already run, so only a negative result is a failure.
bool start_crypto() { return sodium_init() >= 0; }

PasswordCost PasswordCost::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::minimal() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

Passwords::Passwords(PasswordCost cost) : cost_(cost) {
    decoy_ = hash(new_session_token()).value_or("");
}

// The text returned carries its own random salt and cost, so verify() needs neither from us. Null
// when libsodium fails, usually for want of memory.
std::optional<std::string> Passwords::hash(const std::string& password) {
    Slot slot(slots_);
    char encoded[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(encoded, password.data(), password.size(), cost_.operations, cost_.memory_bytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(encoded);
}

bool Passwords::verify(const std::string& password, const std::string& encoded) {
    // Refused before a slot is taken, so an unusable hash never waits.
    if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
    Slot slot(slots_);
    return crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
}

// Costs as much as checking a hash made with the current settings, though the result is dropped.
void Passwords::verify_nothing(const std::string& password) { verify(password, decoy_); }

std::string new_session_token() {
    unsigned char bytes[TOKEN_BYTES];
    randombytes_buf(bytes, sizeof bytes);
    return to_hex(bytes, sizeof bytes);
}

std::string session_token_hash(const std::string& token) {
    unsigned char digest[TOKEN_HASH_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return to_hex(digest, sizeof digest);
}

// Upper-case digits are refused because to_hex() writes lower case.
bool looks_like_session_token(const std::string& text) {
    return text.size() == TOKEN_BYTES * 2 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace batu::server
