#pragma once

#include "gameserver/PerThread.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace Quorvane::GameServer {

// Request counts by route and status, and latency histograms by route, written in the Prometheus
// text format. Routes are the router's patterns, never raw paths. Each I/O thread counts into its
// own tables; the exposition adds them up.
class Metrics {
public:
    void Record(const std::string& method, const std::string& route, int status, double seconds);
    // The exposition text; `gauges` are extra name/value lines such as active matches.
    std::string Text(const std::map<std::string, double>& gauges);

private:
    static constexpr std::array<double, 10> Buckets{0.0005, 0.001, 0.002, 0.005, 0.01, 0.025, 0.05, 0.1, 0.5, 2.5};
    struct Latency {
        std::array<uint64_t, Buckets.size()> counts{};
        uint64_t count = 0;
        double sum = 0;
    };
    // Keyed by method, a NUL and the route.
    struct Tables {
        std::unordered_map<std::string, std::unordered_map<int, uint64_t>> requests;
        std::unordered_map<std::string, Latency> latency;
    };

    PerThread<Tables> _tables;
};

} // namespace Quorvane::GameServer
