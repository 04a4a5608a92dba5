#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Quorvane::GameServer {

// Token buckets by key (an address or a token hash): `ratePerSecond` on average with bursts of
// twice as many. The buckets are per process and forgotten on restart; they guard the server, not
// game state. Keys spread over shards with a lock each, so the I/O threads rarely meet on one.
class RateLimiter {
public:
    explicit RateLimiter(double ratePerSecond) : RateLimiter(ratePerSecond, ratePerSecond * 2) {}
    // A bucket of `burst` requests that refills at `ratePerSecond`.
    RateLimiter(double ratePerSecond, double burst) : _rate(ratePerSecond), _burst(burst) {}

    // Takes one request from the key's bucket; false when it is empty.
    bool Allow(const std::string& key);

private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point refilled;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr size_t ShardCount = 16;
    void ForgetFullBuckets(Shard& shard, std::chrono::steady_clock::time_point now);

    double _rate;
    double _burst;
    std::array<Shard, ShardCount> _shards;
};

} // namespace Quorvane::GameServer
