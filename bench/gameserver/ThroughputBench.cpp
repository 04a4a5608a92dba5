// Throughput of one route against the HTTP layer alone, measured in the same run: the reference
// server (a minimal Boost.Beast keep-alive server answering a fixed body of the profile's size)
// and quorvane-server's profile fetch, each on 1 and 4 I/O threads, loaded by blocking keep-alive
// connections in three alternating rounds (each figure the median of its rounds). Wall-clock requests per second say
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
#include <array>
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
    result.serverCpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    for (const double seconds : clientCpu) {
        result.serverCpuSeconds -= seconds;
    }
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

struct SideBySide {
    Figures reference;
    Figures profile;
    // The median of the rounds' profile-over-reference ratios of requests per CPU second.
    double perCoreRatio = 0;
    double seconds = 0;
    size_t bodyBytes = 0;
};

// Three rounds of the reference and then the profile on `threads` I/O threads each, so both meet
// the same moments of a shared machine.
SideBySide MeasureSideBySide(int threads) {
    constexpr int Rounds = 3;
    ProfileServer server(threads);
    ReferenceServer minimal(BodyOfSize(server.profileBytes), threads);
    std::array<std::vector<double>, 2> perSecond, perCpuSecond;
    std::vector<double> ratios;
    SideBySide result;
    result.bodyBytes = server.profileBytes;
    for (int round = 0; round < Rounds; ++round) {
        const Throughput reference = Load(minimal.Port(), GetRequest("/api/player/profile", "x"));
        const Throughput profile = Load(server.app->Port(), server.request);
        for (size_t i = 0; i < 2; ++i) {
            const Throughput& figures = i == 0 ? reference : profile;
            perSecond[i].push_back(figures.PerSecond());
            perCpuSecond[i].push_back(figures.PerCpuSecond());
            (i == 0 ? result.reference : result.profile).failures += figures.failures;
        }
        ratios.push_back(profile.PerCpuSecond() / reference.PerCpuSecond());
        result.seconds += reference.wallSeconds + profile.wallSeconds;
    }
    result.reference.perSecond = Median(perSecond[0]);
    result.reference.perCpuSecond = Median(perCpuSecond[0]);
    result.profile.perSecond = Median(perSecond[1]);
    result.profile.perCpuSecond = Median(perCpuSecond[1]);
    result.perCoreRatio = Median(ratios);
    return result;
}

void Publish(benchmark::State& state, const std::string& name, const Figures& figures) {
    state.counters[name + "_req_per_s"] = figures.perSecond;
    state.counters[name + "_req_per_cpu_s"] = figures.perCpuSecond;
    state.counters[name + "_failures"] = double(figures.failures);
}

// range(0) I/O threads, for both servers. `profile_per_core_vs_reference` is the profile's
// requests per CPU second over the reference's.
void BM_ProfileBesideReference(benchmark::State& state) {
    for (auto _ : state) {
        const SideBySide figures = MeasureSideBySide(int(state.range(0)));
        state.SetIterationTime(figures.seconds);
        Publish(state, "reference", figures.reference);
        Publish(state, "profile", figures.profile);
        state.counters["profile_per_core_vs_reference"] = figures.perCoreRatio;
        state.counters["body_bytes"] = double(figures.bodyBytes);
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
// reference server.
void BM_ThreadScaling(benchmark::State& state) {
    for (auto _ : state) {
        const SideBySide one = MeasureSideBySide(1);
        const SideBySide four = MeasureSideBySide(4);
        state.SetIterationTime(one.seconds + four.seconds);
        state.counters["profile_1_req_per_s"] = one.profile.perSecond;
        state.counters["profile_4_req_per_s"] = four.profile.perSecond;
        state.counters["profile_scaling"] = four.profile.perSecond / one.profile.perSecond;
        state.counters["reference_scaling"] = four.reference.perSecond / one.reference.perSecond;
    }
}
BENCHMARK(BM_ThreadScaling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
