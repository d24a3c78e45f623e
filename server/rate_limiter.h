// Counts attempts per key (a client address, an account name) in fixed
// windows and refuses those over the limit until the key's window ends.
// Memory stays bounded: past `max_keys` the key whose window began longest
// ago is forgotten first.
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace batu::server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(int attempts, std::chrono::seconds window, std::size_t max_keys);

    // Counts one attempt of `key` at `now`; false when it is over the limit.
    bool allow(const std::string& key, Clock::time_point now);
    std::size_t keys() const;

private:
    struct Window {
        Clock::time_point start;
        int attempts = 0;
    };

    void forget_expired(Clock::time_point now);

    const int limit_;
    const std::chrono::seconds window_;
    const std::size_t max_keys_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    std::list<std::string> oldest_first_;
};

}  // namespace batu::server
