/*
 * Decides whether a request for a key may pass now. The key's hash picks a shard, and under that
 * shard's lock the bucket is refilled for the time passed since its last use and then pays one
 * token. Refilling on access means no timer has to run.
 */
#include "gameserver/RateLimiter.h"

#include <algorithm>
#include <functional>

namespace Quorvane::GameServer {

namespace {
// Buckets held before the full ones are forgotten.
constexpr size_t PruneAbove = 100000;
} // namespace

bool RateLimiter::Allow(const std::string& key) {
    const auto now = std::chrono::steady_clock::now();
    Shard& shard = _shards[std::hash<std::string>{}(key) % ShardCount];
    std::lock_guard lock(shard.mutex);
    // The limit applies per shard, 100000 / 16 = 6250 buckets, so a cleanup walks one shard and
    // holds up no keys of the others.
    if (shard.buckets.size() > PruneAbove / ShardCount) {
        ForgetFullBuckets(shard, now);
    }
    auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{_burst, now});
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
void RateLimiter::ForgetFullBuckets(Shard& shard, std::chrono::steady_clock::time_point now) {
    for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.refilled).count();
        it = it->second.tokens + elapsed * _rate >= _burst ? shard.buckets.erase(it) : std::next(it);
    }
}

} // namespace Quorvane::GameServer
