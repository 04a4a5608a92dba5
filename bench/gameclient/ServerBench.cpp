// 100 requests in flight against the loopback server, stepped like frames. What matters is the
// worst single `Step()`: the time one frame spends inside the network step (socket work, JSON
// reading of the answers, the completions). Goal: under 1 ms.

#include "gameclient/GameServer.h"
#include "tests/support/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

using namespace Quorvane;
using namespace std::chrono;
using Quorvane::Testing::LoopbackServer;
using Quorvane::Testing::ScriptedReply;

// Sets the requests per batch, the successes Batch demands, and, with 28 added, the argument of
// the loopback server. The benchmark names spell the number out, so they have to change along with
// it.
constexpr int Concurrent = 100;

// A profile of the size a long-time player has: many items, lines and fragments.
std::string ProfileText() {
    std::string items;
    std::string keys;
    for (int i = 0; i < 40; ++i) {
        // The key carries its own quotes, so the same text serves as a value in `items` and as an
        // element of `keys`. For i = 7 it is "w_item7@2", with count 7.
        const std::string key = "\"w_item" + std::to_string(i) + "@" + std::to_string(i % 5) + "\"";
        items += std::string(i ? "," : "") + "{\"key\":" + key + ",\"count\":" + std::to_string(i) + "}";
        keys += std::string(i ? "," : "") + key;
    }
    return R"({"izotop":40,"playerId":"p1","displayName":"Deniz","credits":500,"userName":"deniz","email":"d@x.com",)"
           R"("items":[)" +
           items + R"(],"ownedItems":[)" + keys +
           R"(],"unlockedCharacters":["NeonRay","VoltEdge",)"
           R"("LyraStormblade","IronBulk","FlameNova","ByteHex"],"seasonNumber":3,"rating":1234,"league":"Gümüş",)"
           R"("selectedTeam":["NeonRay","IronBulk","ByteHex"],"loadoutLines":["NeonRay=w_plazma@2,a_karbon,t_neon"],)"
           R"("fragmentLines":["ByteHex=3","VoltEdge=7"],"fragmentsNeeded":10,"dailyStreak":4})";
}

class Loopback {
public:
    Loopback() : server(Concurrent + 28) {
        server.Reply("POST", "/api/auth/login",
                     ScriptedReply{200, R"({"token":"tok-1","playerId":"p1","displayName":"Deniz"})"});
        server.Reply("GET", "/api/player/profile", ScriptedReply{200, ProfileText()});
    }
    LoopbackServer server;
};

struct StepTimes {
    std::vector<double> micros; // every measured step

    double Worst() const { return micros.empty() ? 0 : *std::max_element(micros.begin(), micros.end()); }
    double Mean() const {
        return micros.empty() ? 0
                              : std::accumulate(micros.begin(), micros.end(), 0.0) / static_cast<double>(micros.size());
    }
    // `p` is a fraction from 0 to 1, and the index is rounded down without interpolation. With 151
    // steps, 0.99 gives 148.5 and so index 148, while the worst step sits at 150. Sorting a copy
    // leaves `micros` in the order measured.
    double Percentile(double p) const {
        if (micros.empty()) {
            return 0;
        }
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))];
    }
};

// Steps one simulated frame (about a millisecond apart) at a time until `finished()`.
template <class Finished>
void StepFrames(Host::HttpClient& http, StepTimes& times, Finished finished) {
    // The condition is tested before the first step, so work already finished adds no sample.
    // Nothing else ends the loop: `finished` has to come true through `http.Step()`.
    while (!finished()) {
        const auto start = steady_clock::now();
        http.Step();
        // The sample is taken before the sleep, so the pause counts in the benchmark's wall time
        // but not in the step figures.
        times.micros.push_back(duration<double, std::micro>(steady_clock::now() - start).count());
        std::this_thread::sleep_for(1ms);
    }
}

void SignIn(Host::HttpClient& http, Server::GameServer& client) {
    bool done = false;
    // The callback writes to a local by reference, so this function must not return before it has
    // run. It sets `done` on failure too, which ends the wait either way.
    client.SignIn("deniz", "secret", [&](bool, const std::string&) { done = true; });
    StepTimes ignored;
    StepFrames(http, ignored, [&] { return done; });
}

void Batch(Host::HttpClient& http, Server::GameServer& client, StepTimes& times) {
    int completed = 0;
    for (int i = 0; i < Concurrent; ++i) {
        client.FetchProfile([&](bool ok, const std::string&) { completed += ok ? 1 : 0; });
    }
    // Waiting on `completed` would never end if one request failed. Waiting until nothing is in
    // flight lets the check below turn 99 successes into an error.
    StepFrames(http, times, [&] { return http.InFlight() == 0; });
    if (completed != Concurrent) {
        throw std::runtime_error("not every request succeeded");
    }
}

void Report(benchmark::State& state, const StepTimes& times) {
    state.counters["worst_step_us"] = times.Worst();
    state.counters["p99_step_us"] = times.Percentile(0.99);
    state.counters["mean_step_us"] = times.Mean();
    // One iteration is one batch, so 600 steps over 30 iterations give 20.
    state.counters["steps_per_batch"] =
        static_cast<double>(times.micros.size()) / static_cast<double>(state.iterations());
}

// Connections kept alive from batch to batch, as in a running game.
void HundredRequestsOnWarmConnections(benchmark::State& state) {
    Loopback loopback;
    Host::HttpClient http;
    Server::GameServer client(http, loopback.server.Origin());
    SignIn(http, client);
    // The first batch opens the connections, and its steps are dropped so that set-up does not
    // show up as the worst step.
    StepTimes warmUp;
    Batch(http, client, warmUp);
    StepTimes times;
    for (auto _ : state) {
        Batch(http, client, times);
    }
    Report(state, times);
}

// Every batch opens its 100 connections anew.
void HundredRequestsOnNewConnections(benchmark::State& state) {
    Loopback loopback;
    StepTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        auto http = std::make_unique<Host::HttpClient>();
        auto client = std::make_unique<Server::GameServer>(*http, loopback.server.Origin());
        SignIn(*http, *client);
        state.ResumeTiming();
        Batch(*http, *client, times);
        state.PauseTiming();
        // The client was built on `*http`, so it goes first.
        client.reset();
        http.reset();
        state.ResumeTiming();
    }
    Report(state, times);
}

// Wall time is used because the steps are mostly separated by sleep, which costs no CPU time. The
// fixed count pools the steps of 30 batches, or 3000 requests, in one report.
BENCHMARK(HundredRequestsOnWarmConnections)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(HundredRequestsOnNewConnections)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace
