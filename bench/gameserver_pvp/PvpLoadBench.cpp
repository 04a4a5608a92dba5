// The player-versus-player load run: 500 matches at once against a quorvane-server process on
// loopback (SQLite, four I/O threads, the access log on). Every pair of scripted players polls
// once per second and plays the planner's activation when its turn comes, as phones would, until
// its match ends. Reports requests per second, p50 / p99 latency, the server's CPU time per match
// and the share of one core per 100 matches running at once: averaged over the run, and over the
// stretch when every match runs (`all_running_*`, the figure at the full count). Beside it, the
// same traffic without the game: as many connections to the minimal HTTP server of the server
// benchmark, each sending what a player sent per second (`reference_core_pct_per_100_matches`, the
// floor that HTTP on loopback sets on this machine at that moment).
//
//   gameserver_pvp_bench                                  the full run, 500 matches
//   gameserver_pvp_bench --benchmark_filter=/50$          a short one
// With QUORVANE_TEST_POSTGRES set (tests/gameserver/with-postgres.sh) the same runs also go to two
// server processes sharing one PostgreSQL database. Under deploy/cluster run, which sets
// QUORVANE_CLUSTER_ORIGIN, 1000 matches go through HAProxy to the cluster's three processes:
// (its players all come from 127.0.0.1, so HAProxy's per-source limits are raised):
//   QUORVANE_FRONT_CONNECTIONS_PER_SOURCE=100000 QUORVANE_FRONT_REQUESTS_PER_SOURCE=10000000
//   QUORVANE_SERVER_REGISTRATIONS_PER_ADDRESS=1000000 QUORVANE_SERVER_HASH_QUEUE_PER_ADDRESS=1000000
//     deploy/cluster run gameserver_pvp_bench --benchmark_filter=Cluster      (one command line)
#include "foundation/Random.h"
#include "tests/gameserver/MatchCrowd.h"
#include "tests/gameserver/ScratchDatabase.h"
#include "tests/gameserver/ServerProcess.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

using namespace Quorvane::GameServer::Testing;

namespace {

constexpr std::chrono::seconds PlayLimit{300};
constexpr std::chrono::seconds ReferenceLength{20};
// About the size of a poll's answer, headers aside.
constexpr const char* ReferenceBodyBytes = "1100";

void Report(benchmark::State& state, const LoadFigures& f) {
    state.counters["matches"] = f.matches;
    state.counters["finished"] = f.finished;
    state.counters["diverged"] = f.diverged;
    state.counters["concurrent"] = f.averageConcurrent;
    state.counters["requests_per_s"] = f.requestsPerSecond;
    state.counters["p50_ms"] = f.p50Milliseconds;
    state.counters["p99_ms"] = f.p99Milliseconds;
    state.counters["cpu_ms_per_match"] = f.cpuMillisecondsPerMatch;
    state.counters["core_pct_per_100_matches"] = f.corePercentPer100Matches;
    state.counters["all_running_s"] = f.allRunningSeconds;
    state.counters["all_running_core_pct_per_100_matches"] = f.allRunningCorePercentPer100Matches;
}

// The load run's traffic to the reference server: one connection per player, at the rate the
// players sent.
void ReportReference(benchmark::State& state, const LoadFigures& f, const std::filesystem::path& dir) {
    ServerProcess reference(ServerProcess::Program{{QUORVANE_REFERENCE_EXECUTABLE, "0", "4", ReferenceBodyBytes}},
                            dir / "reference.log");
    const double cores = PaceRequests(reference.Port(), 2 * f.matches, f.requestsPerPlayerSecond, ReferenceLength,
                                      [&] { return reference.CpuSeconds(); });
    state.counters["requests_per_player_s"] = f.requestsPerPlayerSecond;
    state.counters["reference_core_pct_per_100_matches"] = 100 * cores / (double(f.matches) / 100);
}

// The data folder of the run's server `i`.
std::filesystem::path DataDir(const std::filesystem::path& run, int i) { return run / std::to_string(i); }

void RunLoad(benchmark::State& state, bool postgres) {
    const int matches = int(state.range(0));
    for (auto _ : state) {
        const auto dir =
            std::filesystem::temp_directory_path() / ("quorvane-load-" + Quorvane::Foundation::NewRandomIdHex());
        std::filesystem::create_directories(dir);
        std::unique_ptr<ScratchDatabase> database;
        LoadFigures figures;
        if (postgres) {
            database = std::make_unique<ScratchDatabase>();
        }
        {
            std::vector<std::unique_ptr<ServerProcess>> servers;
            std::vector<uint16_t> ports;
            for (int i = 0; i < (postgres ? 2 : 1); ++i) {
                std::vector<std::string> options{"--data-dir", DataDir(dir, i).string(), "--threads", "4",
                                                 "--secret",   std::string(40, 'k')};
                if (database) {
                    options.insert(options.end(), {"--db", database->Url()});
                }
                servers.push_back(
                    std::make_unique<ServerProcess>(options, dir / ("server" + std::to_string(i) + ".log")));
                ports.push_back(servers.back()->Port());
            }
            auto crowd = SeatCrowd(ports, matches, "yuk");
            figures = PlayPaced(crowd, PlayLimit, [&] {
                double seconds = 0;
                for (const auto& server : servers) {
                    seconds += server->CpuSeconds();
                }
                return seconds;
            });
            Report(state, figures);
            if (!postgres) {
                // Checkpoints that keep up let the next write start the log again from its beginning.
                std::error_code ignored;
                state.counters["wal_mb"] =
                    double(std::filesystem::file_size(DataDir(dir, 0) / "quorvane.db-wal", ignored)) / 1e6;
            }
        }
        ReportReference(state, figures, dir);
        database.reset();
        std::filesystem::remove_all(dir);
    }
}

void BM_PvpLoadSqlite(benchmark::State& state) { RunLoad(state, false); }

// The server's CPU time for one request of a kind, requests sent one after another on one
// connection: a poll with nothing new, and /healthz as the floor of the HTTP layer.
void BM_ServerCpuPerRequest(benchmark::State& state) {
    const bool poll = state.range(0) == 1;
    constexpr int Requests = 5000;
    for (auto _ : state) {
        const auto dir =
            std::filesystem::temp_directory_path() / ("quorvane-cpu-" + Quorvane::Foundation::NewRandomIdHex());
        std::filesystem::create_directories(dir);
        {
            ServerProcess server({"--data-dir", dir.string(), "--threads", "4"}, dir / "server.log");
            auto crowd = SeatCrowd({server.Port()}, 1, "cpu");
            PvpPlayer& player = *crowd[0]->players[0];
            const double before = server.CpuSeconds();
            for (int i = 0; i < Requests; ++i) {
                if (poll) {
                    player.Poll();
                } else {
                    crowd[0]->apis[0]->Get("/healthz");
                }
            }
            state.counters["server_us_per_request"] = 1e6 * (server.CpuSeconds() - before) / Requests;
        }
        std::filesystem::remove_all(dir);
    }
}

void BM_PvpLoadPostgresTwoServers(benchmark::State& state) {
    if (TestPostgresServer().empty()) {
        state.SkipWithError("QUORVANE_TEST_POSTGRES is not set (run under tests/gameserver/with-postgres.sh)");
        return;
    }
    RunLoad(state, true);
}

// The cluster deploy/cluster started: HAProxy's port on 127.0.0.1 and the server processes.
struct ExternalCluster {
    uint16_t port = 0;
    std::vector<pid_t> servers;
};

std::optional<ExternalCluster> ClusterFromEnvironment() {
    const char* origin = std::getenv("QUORVANE_CLUSTER_ORIGIN");
    const std::string prefix = "http://127.0.0.1:";
    if (origin == nullptr || std::string_view(origin).rfind(prefix, 0) != 0) {
        return std::nullopt;
    }
    ExternalCluster cluster;
    const std::string_view port = std::string_view(origin).substr(prefix.size());
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), cluster.port);
    if (error != std::errc() || end != port.data() + port.size() || cluster.port == 0) {
        return std::nullopt;
    }
    const char* pids = std::getenv("QUORVANE_CLUSTER_SERVER_PIDS");
    std::istringstream list(pids != nullptr ? pids : "");
    for (pid_t pid = 0; list >> pid;) {
        cluster.servers.push_back(pid);
    }
    return cluster;
}

void BM_PvpLoadThroughCluster(benchmark::State& state) {
    const auto cluster = ClusterFromEnvironment();
    if (!cluster) {
        state.SkipWithError("QUORVANE_CLUSTER_ORIGIN is not http://127.0.0.1:PORT (run under deploy/cluster run)");
        return;
    }
    for (auto _ : state) {
        auto crowd = SeatCrowd({cluster->port}, int(state.range(0)),
                               "kume" + Quorvane::Foundation::NewRandomIdHex().substr(0, 6));
        Report(state, PlayPaced(crowd, PlayLimit, [&] {
                   double seconds = 0;
                   for (const pid_t pid : cluster->servers) {
                       seconds += ProcessCpuSeconds(pid);
                   }
                   return seconds;
               }));
    }
}

} // namespace

BENCHMARK(BM_ServerCpuPerRequest)
    ->ArgName("poll")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PvpLoadSqlite)->Arg(500)->Arg(50)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PvpLoadPostgresTwoServers)->Arg(500)->Arg(50)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PvpLoadThroughCluster)->Arg(1000)->Arg(50)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
