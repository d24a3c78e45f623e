/*
 * Counts attempts with a map from key to window and a list of the same keys in starting order,
 * changed together under one mutex. Each attempt first drops ended windows, then finds or opens
 * the key's window.
 */
#include "server/rate_limiter.h"

namespace batu::server {

RateLimiter::RateLimiter(int attempts, std::chrono::seconds window, std::size_t max_keys)
    : limit_(attempts), window_(window), max_keys_(max_keys < 1 ? 1 : max_keys) {}

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    forget_expired(now);
    auto found = windows_.find(key);
    if (found == windows_.end()) {
        // Ended windows are already gone, so a full map holds live ones only.
        if (windows_.size() >= max_keys_) {
            windows_.erase(oldest_first_.front());
            oldest_first_.pop_front();
        }
        oldest_first_.push_back(key);
        found = windows_.emplace(key, Window{now, 0}).first;
    }
    Window& window = found->second;
    // A refused attempt leaves the count and the window's end unchanged.
    if (window.attempts >= limit_) return false;
    ++window.attempts;
    return true;
}

std::size_t RateLimiter::keys() const {
    std::lock_guard lock(mutex_);
    return windows_.size();
}

// Windows are listed in the order they began, so the ended ones sit in front.
void RateLimiter::forget_expired(Clock::time_point now) {
    while (!oldest_first_.empty()) {
        auto found = windows_.find(oldest_first_.front());
        if (now - found->second.start < window_) break;
        windows_.erase(found);
        oldest_first_.pop_front();
    }
}

}  // namespace batu::server
