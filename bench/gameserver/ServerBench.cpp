// Loopback load on a real server with SQLite: sign-ins (bound by Argon2id at the secure default
// cost), profile fetches (flat out, and paced at 2,000 requests per second) and solo reports, each
// verified by replaying the match. Every benchmark reports requests per second and p50 / p99
// latency in milliseconds.
#include "gameserver/App.h"
#include "gameserver/Crypto.h"
#include "tests/gameserver/SoloPlayer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace Quorvane::GameServer;
using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int ServerThreads = 8;

struct BenchServer {
    BenchServer() {
        InitCrypto();
        dataDir = std::filesystem::temp_directory_path() / ("quorvane-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        ServerSettings settings;
        settings.listenPort = 0;
        settings.dataDir = dataDir.string();
        settings.threads = ServerThreads;
        settings.accessLog = false;
        settings.ratePerAddress = 1e6;
        settings.registrationsPerAddress = 1000000;
        settings.hashQueuePerShare = 1000000;
        settings.maxConnectionsPerAddress = 1000000;
        settings.ratePerToken = 1e6;
        app = std::make_unique<App>(settings);
        app->Start();
        httplib::Client client("127.0.0.1", app->Port());
        const auto reply =
            client.Post("/api/auth/register", R"({"userName":"bench","password":"benchpass"})", "application/json");
        token = json::parse(reply->body)["token"];
    }
    ~BenchServer() {
        app.reset();
        std::filesystem::remove_all(dataDir);
    }
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", app->Port());
        client.set_keep_alive(true);
        // As the game's client (libcurl) does: no Nagle delay between a POST's header and body.
        client.set_tcp_nodelay(true);
        client.set_bearer_token_auth(token.c_str());
        return client;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<App> app;
    std::string token;
};

BenchServer& Server() {
    static BenchServer server;
    return server;
}

struct LoadResult {
    double seconds = 0;
    size_t requests = 0;
    size_t failures = 0;
    std::vector<double> latencies; // milliseconds
};

// Runs `perThread` requests on each of `threads` clients, each client pacing itself to
// `ratePerThread` requests a second (0: as fast as it can).
LoadResult RunLoad(int threads, int perThread, double ratePerThread,
                   const std::function<bool(httplib::Client&, int thread, int index)>& request) {
    std::vector<std::vector<double>> latencies(static_cast<size_t>(threads));
    std::atomic<size_t> failures{0};
    const auto start = SteadyClock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            httplib::Client client = Server().Client();
            const auto interval = ratePerThread > 0 ? std::chrono::duration<double>(1.0 / ratePerThread)
                                                    : std::chrono::duration<double>(0);
            // Threads start out of phase, so a paced load arrives evenly rather than in bursts.
            auto due = start + std::chrono::duration_cast<SteadyClock::duration>(interval * (double(t) / threads));
            for (int i = 0; i < perThread; ++i) {
                if (ratePerThread > 0) {
                    std::this_thread::sleep_until(due);
                    due += std::chrono::duration_cast<SteadyClock::duration>(interval);
                }
                const auto sent = SteadyClock::now();
                if (!request(client, t, i)) {
                    ++failures;
                }
                latencies[size_t(t)].push_back(
                    std::chrono::duration<double, std::milli>(SteadyClock::now() - sent).count());
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    LoadResult result;
    result.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    for (auto& list : latencies) {
        result.latencies.insert(result.latencies.end(), list.begin(), list.end());
    }
    result.requests = result.latencies.size();
    result.failures = failures;
    std::sort(result.latencies.begin(), result.latencies.end());
    return result;
}

double Percentile(const std::vector<double>& sorted, double p) {
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
}

void Report(benchmark::State& state, const LoadResult& result) {
    state.SetIterationTime(result.seconds);
    state.counters["req_per_s"] = double(result.requests) / result.seconds;
    state.counters["p50_ms"] = Percentile(result.latencies, 0.50);
    state.counters["p99_ms"] = Percentile(result.latencies, 0.99);
    state.counters["failures"] = double(result.failures);
}

void BM_SignIn(benchmark::State& state) {
    const int threads = int(state.range(0));
    for (auto _ : state) {
        Report(state, RunLoad(threads, 40, 0, [](httplib::Client& client, int, int) {
                   const auto reply = client.Post("/api/auth/login", R"({"userName":"bench","password":"benchpass"})",
                                                  "application/json");
                   return reply && reply->status == 200;
               }));
    }
}
BENCHMARK(BM_SignIn)->Arg(1)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

bool FetchProfile(httplib::Client& client, int, int) {
    const auto reply = client.Get("/api/player/profile");
    return reply && reply->status == 200;
}

void BM_ProfileFlatOut(benchmark::State& state) {
    for (auto _ : state) {
        Report(state, RunLoad(int(state.range(0)), 5000, 0, FetchProfile));
    }
}
BENCHMARK(BM_ProfileFlatOut)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 2,000 requests a second from 8 clients for 5 seconds.
void BM_ProfileAt2000PerSecond(benchmark::State& state) {
    for (auto _ : state) {
        Report(state, RunLoad(8, 1250, 250, FetchProfile));
    }
}
BENCHMARK(BM_ProfileAt2000PerSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each report needs a setup of its own: they are started and played (untimed) first.
void BM_SoloReportVerified(benchmark::State& state) {
    const int threads = 8;
    const int perThread = 400;
    std::vector<std::string> bodies;
    {
        httplib::Client client = Server().Client();
        for (int i = 0; i < threads * perThread; ++i) {
            const json setup =
                json::parse(client.Post("/api/match/solo/start?ranked=true", "{}", "application/json")->body);
            const auto played = Quorvane::GameServer::Testing::PlayWithPlanner(setup);
            bodies.push_back(
                json{{"setupId", setup["setupId"]}, {"commands", played.commands}, {"surrendered", false}}.dump());
        }
    }
    for (auto _ : state) {
        Report(state, RunLoad(threads, perThread, 0, [&](httplib::Client& client, int t, int i) {
                   const auto reply =
                       client.Post("/api/match/solo/report", bodies[size_t(t * perThread + i)], "application/json");
                   return reply && reply->status == 200;
               }));
    }
}
BENCHMARK(BM_SoloReportVerified)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// A signed-in player's paced profile fetches (4 clients, 250 a second each, 4 seconds) beside
// `range(0)` connections flooding sign-ups with fresh names and password resets with made-up
// tokens. The hashes run on their own pool, so the player's p99 should stay near the unloaded one
// (/0); `flood_busy` counts the flood's requests answered 503 by the full hashing queue.
void BM_ProfileDuringHashingFlood(benchmark::State& state) {
    const int floodThreads = int(state.range(0));
    static std::atomic<int> nameSerial{0};
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<size_t> busy{0};
        std::vector<std::thread> flood;
        for (int t = 0; t < floodThreads; ++t) {
            flood.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", Server().app->Port());
                client.set_keep_alive(true);
                for (int i = 0; !stop; ++i) {
                    const auto reply = t % 2 == 0 ? client.Post("/api/auth/register",
                                                                json{{"userName", "sel" + std::to_string(nameSerial++)},
                                                                     {"password", "floodpass"}}
                                                                    .dump(),
                                                                "application/json")
                                                  : client.Post("/api/auth/reset-password",
                                                                json{{"resetToken", "made-up-" + std::to_string(i)},
                                                                     {"newPassword", "floodpass"}}
                                                                    .dump(),
                                                                "application/json");
                    busy += reply && reply->status == 503 ? 1 : 0;
                }
            });
        }
        const LoadResult result = RunLoad(4, 1000, 250, FetchProfile);
        stop = true;
        for (auto& thread : flood) {
            thread.join();
        }
        Report(state, result);
        state.counters["flood_busy"] = double(busy);
    }
}
BENCHMARK(BM_ProfileDuringHashingFlood)->Arg(0)->Arg(24)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
