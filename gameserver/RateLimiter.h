#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Quorvane::GameServer {

// Token buckets by key (an address or a token hash): `ratePerSecond` on average with bursts of
// twice as many. The buckets are per process and forgotten on restart; they guard the server, not
// game state.
class RateLimiter {
public:
    explicit RateLimiter(double ratePerSecond) : _rate(ratePerSecond), _burst(ratePerSecond * 2) {}

    // Takes one request from the key's bucket; false when it is empty.
    bool Allow(const std::string& key);

private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point refilled;
    };
    void ForgetFullBuckets(std::chrono::steady_clock::time_point now);

    double _rate;
    double _burst;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
};

} // namespace Quorvane::GameServer
