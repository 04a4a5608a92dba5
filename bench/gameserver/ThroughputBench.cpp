// Throughput of one route against the HTTP layer alone, measured in the same run: the reference
// server (a minimal Boost.Beast keep-alive server answering a fixed body of the profile's size)
// and quorvane-server's profile fetch, each on 1 and 4 I/O threads, loaded by blocking keep-alive
// connections in three rounds in which the servers take turns (each figure the median of its rounds, so a
// figure and the one it is compared with meet the same moments of the machine). Wall-clock requests per second say
// how far the threads scale; requests per second of the server's own CPU time (the process's CPU time less the load
// threads' own) say how much each request costs, which other work on a shared machine does not change.
#include "LoadClient.h"
#include "ReferenceServer.h"
#include "gameserver/App.h"
#include "gameserver/Crypto.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Quorvane::GameServer;

namespace {

constexpr int Connections = 16;
constexpr int RequestsPerConnection = 4000;

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Throughput {
    double wallSeconds = 0;
    double serverCpuSeconds = 0;
    // What the load connections used themselves.
    double loadCpuSeconds = 0;
    int64_t requests = 0;
    int64_t failures = 0;

    double PerSecond() const { return double(requests) / wallSeconds; }
    double PerCpuSecond() const { return double(requests) / serverCpuSeconds; }
};

// Every connection sends `request` until it has had its answers; the server's CPU time is the
// process's less what the load threads used themselves.
Throughput Load(uint16_t port, const std::string& request) {
    std::vector<double> clientCpu(Connections, 0);
    std::atomic<int64_t> failures{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < Connections; ++c) {
        clients.emplace_back([&, c] {
            LoadConnection connection(port, request);
            ++ready;
            while (!go) {
                std::this_thread::yield();
            }
            const double before = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            for (int i = 0; i < RequestsPerConnection; ++i) {
                failures += connection.Exchange() == 200 ? 0 : 1;
            }
            clientCpu[size_t(c)] = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
        });
    }
    while (ready < Connections) {
        std::this_thread::yield();
    }
    const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    go = true;
    for (auto& client : clients) {
        client.join();
    }
    Throughput result;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const double seconds : clientCpu) {
        result.loadCpuSeconds += seconds;
    }
    result.serverCpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - result.loadCpuSeconds;
    result.requests = int64_t(Connections) * RequestsPerConnection;
    result.failures = failures;
    return result;
}

// A quorvane-server in this process with `threads` I/O threads, one registered player and the
// text of a profile fetch of that player.
struct ProfileServer {
    explicit ProfileServer(int threads) {
        InitCrypto();
        dataDir = std::filesystem::temp_directory_path() /
                  ("quorvane-throughput-" + std::to_string(::getpid()) + "-" + std::to_string(threads));
        std::filesystem::remove_all(dataDir);
        ServerSettings settings;
        settings.listenPort = 0;
        settings.dataDir = dataDir.string();
        settings.threads = threads;
        settings.accessLog = false;
        settings.ratePerAddress = 1e9;
        settings.registrationsPerAddress = 1000000;
        settings.hashQueuePerShare = 1000000;
        settings.ratePerToken = 1e9;
        settings.maxConnectionsPerAddress = 1000000;
        settings.passwordCost = PasswordHashCost::Fast();
        app = std::make_unique<App>(settings);
        app->Start();
        httplib::Client client("127.0.0.1", app->Port());
        const auto reply =
            client.Post("/api/auth/register", R"({"userName":"hiz","password":"hizpass1"})", "application/json");
        const std::string token = nlohmann::json::parse(reply->body)["token"];
        request = GetRequest("/api/player/profile", token);
        httplib::Headers headers{{"Authorization", "Bearer " + token}};
        profileBytes = client.Get("/api/player/profile", headers)->body.size();
    }
    ~ProfileServer() {
        app.reset();
        std::filesystem::remove_all(dataDir);
    }

    std::filesystem::path dataDir;
    std::unique_ptr<App> app;
    std::string request;
    size_t profileBytes = 0;
};

// A JSON body of exactly `bytes` bytes.
std::string BodyOfSize(size_t bytes) {
    const std::string frame = R"({"pad":""})";
    return R"({"pad":")" + std::string(bytes > frame.size() ? bytes - frame.size() : 0, 'x') + R"("})";
}

// Medians of a few rounds of one load.
struct Figures {
    double perSecond = 0;
    double perCpuSecond = 0;
    int64_t failures = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One server under load: where it listens and what each connection sends it.
struct Target {
    uint16_t port = 0;
    std::string request;
};

// `Rounds` rounds of the load on every target in turn, so all of them meet the same moments of a
// shared machine; row r holds round r's figures, one per target.
std::vector<std::vector<Throughput>> Alternate(const std::vector<Target>& targets) {
    constexpr int Rounds = 3;
    std::vector<std::vector<Throughput>> rounds;
    for (int round = 0; round < Rounds; ++round) {
        auto& figures = rounds.emplace_back();
        for (const Target& target : targets) {
            figures.push_back(Load(target.port, target.request));
        }
    }
    return rounds;
}

// The median over the rounds of what `figure` makes of one round.
double MedianOf(const std::vector<std::vector<Throughput>>& rounds,
                const std::function<double(const std::vector<Throughput>&)>& figure) {
    std::vector<double> values;
    for (const auto& round : rounds) {
        values.push_back(figure(round));
    }
    return Median(values);
}

Figures FiguresOf(const std::vector<std::vector<Throughput>>& rounds, size_t target) {
    Figures figures;
    figures.perSecond = MedianOf(rounds, [&](const auto& round) { return round[target].PerSecond(); });
    figures.perCpuSecond = MedianOf(rounds, [&](const auto& round) { return round[target].PerCpuSecond(); });
    for (const auto& round : rounds) {
        figures.failures += round[target].failures;
    }
    return figures;
}

double SecondsOf(const std::vector<std::vector<Throughput>>& rounds) {
    double seconds = 0;
    for (const auto& round : rounds) {
        for (const Throughput& figures : round) {
            seconds += figures.wallSeconds;
        }
    }
    return seconds;
}

// The reference server answering with a body as long as `server`'s profile.
std::unique_ptr<ReferenceServer> ReferenceBeside(const ProfileServer& server, int threads) {
    return std::make_unique<ReferenceServer>(BodyOfSize(server.profileBytes), threads);
}

Target ReferenceTarget(const ReferenceServer& reference) {
    return {reference.Port(), GetRequest("/api/player/profile", "x")};
}

Target ProfileTarget(const ProfileServer& server) { return {server.app->Port(), server.request}; }

void Publish(benchmark::State& state, const std::string& name, const Figures& figures) {
    state.counters[name + "_req_per_s"] = figures.perSecond;
    state.counters[name + "_req_per_cpu_s"] = figures.perCpuSecond;
    state.counters[name + "_failures"] = double(figures.failures);
}

// range(0) I/O threads, for both servers. `profile_per_core_vs_reference` is the median of the
// rounds' ratios of the profile's requests per CPU second to the reference's.
void BM_ProfileBesideReference(benchmark::State& state) {
    for (auto _ : state) {
        const int threads = int(state.range(0));
        const ProfileServer server(threads);
        const auto reference = ReferenceBeside(server, threads);
        const auto rounds = Alternate({ReferenceTarget(*reference), ProfileTarget(server)});
        state.SetIterationTime(SecondsOf(rounds));
        Publish(state, "reference", FiguresOf(rounds, 0));
        Publish(state, "profile", FiguresOf(rounds, 1));
        state.counters["profile_per_core_vs_reference"] =
            MedianOf(rounds, [](const auto& round) { return round[1].PerCpuSecond() / round[0].PerCpuSecond(); });
        state.counters["body_bytes"] = double(server.profileBytes);
    }
}
BENCHMARK(BM_ProfileBesideReference)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Requests per second on 4 I/O threads over those on 1, for the profile fetch and for the
// reference server, each a median of rounds in which the four servers took turns. The reference
// on 8 threads shows whether the load connections themselves cap the 4-thread figures: when it
// answers clearly more than on 4 (`reference_8_vs_4` well above 1), they do not.
// `load_cores_at_4` is how many cores the load connections kept busy against the 4-thread profile.
void BM_ThreadScaling(benchmark::State& state) {
    for (auto _ : state) {
        const ProfileServer one(1);
        const ProfileServer four(4);
        const auto referenceOne = ReferenceBeside(one, 1);
        const auto referenceFour = ReferenceBeside(one, 4);
        const auto referenceEight = ReferenceBeside(one, 8);
        const auto rounds = Alternate({ProfileTarget(one), ProfileTarget(four), ReferenceTarget(*referenceOne),
                                       ReferenceTarget(*referenceFour), ReferenceTarget(*referenceEight)});
        const auto ratio = [&](size_t over, size_t under) {
            return MedianOf(rounds,
                            [&](const auto& round) { return round[over].PerSecond() / round[under].PerSecond(); });
        };
        state.SetIterationTime(SecondsOf(rounds));
        state.counters["profile_1_req_per_s"] = FiguresOf(rounds, 0).perSecond;
        state.counters["profile_4_req_per_s"] = FiguresOf(rounds, 1).perSecond;
        state.counters["profile_scaling"] = ratio(1, 0);
        state.counters["reference_scaling"] = ratio(3, 2);
        state.counters["reference_8_vs_4"] = ratio(4, 3);
        state.counters["load_cores_at_4"] =
            MedianOf(rounds, [](const auto& round) { return round[1].loadCpuSeconds / round[1].wallSeconds; });
    }
}
BENCHMARK(BM_ThreadScaling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
