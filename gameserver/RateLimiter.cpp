#include "gameserver/RateLimiter.h"

#include <algorithm>

namespace Quorvane::GameServer {

namespace {
constexpr size_t PruneAbove = 100000;
}

bool RateLimiter::Allow(const std::string& key) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(_mutex);
    if (_buckets.size() > PruneAbove) {
        ForgetFullBuckets(now);
    }
    auto [it, fresh] = _buckets.try_emplace(key, Bucket{_burst, now});
    Bucket& bucket = it->second;
    if (!fresh) {
        const double elapsed = std::chrono::duration<double>(now - bucket.refilled).count();
        bucket.tokens = std::min(_burst, bucket.tokens + elapsed * _rate);
        bucket.refilled = now;
    }
    if (bucket.tokens < 1) {
        return false;
    }
    bucket.tokens -= 1;
    return true;
}

// A bucket that has refilled completely is the same as no bucket.
void RateLimiter::ForgetFullBuckets(std::chrono::steady_clock::time_point now) {
    for (auto it = _buckets.begin(); it != _buckets.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.refilled).count();
        it = it->second.tokens + elapsed * _rate >= _burst ? _buckets.erase(it) : std::next(it);
    }
}

} // namespace Quorvane::GameServer
