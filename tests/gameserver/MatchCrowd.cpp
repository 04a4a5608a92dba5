/*
 * Builds and drives load against running game servers: it registers players over HTTP, seats them
 * in pairs, plays the matches at a fixed pace and turns request times and server CPU time into
 * load figures. Seating comes first, because the paced run takes seated matches and counts only
 * the requests sent after it began. The match run and the plain request run hand a step function
 * to the same pacing helper, which calls it from several threads but keeps each item on one
 * thread. Per-item state therefore needs no lock, while the marks shared by all matches sit under
 * a mutex.
 */
#include "tests/gameserver/MatchCrowd.h"

#include "tests/support/Waits.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace Quorvane::GameServer::Testing {

namespace {

constexpr int RegisteringThreads = 16;
constexpr int PlayingThreads = 64;
constexpr std::chrono::milliseconds PollPeriod{1000};
constexpr const char* Team = R"({"characters":["NeonRay","IronBulk","ByteHex"]})";

// Registers through a client without a token, then returns a second client that carries the token
// from the reply. A refused registration throws with the server's text, so the caller never gets a
// client that isn't signed in.
std::unique_ptr<ApiClient> RegisterPlayer(uint16_t port, const std::string& userName) {
    ApiClient registrar(port, "");
    const nlohmann::json body = {{"userName", userName}, {"email", ""}, {"password", "secret1"}};
    const Reply reply = registrar.Post("/api/auth/register", body.dump());
    if (reply.status != 200) {
        throw std::runtime_error("register " + userName + ": " + reply.text);
    }
    return std::make_unique<ApiClient>(port, reply.body["token"].get<std::string>());
}

// Picks the value at rank fraction × size without interpolating: 4 values at 0.50 give index 2,
// the third smallest. The cap at size - 1 keeps a fraction of 1 inside the vector. It reorders
// `values`, which is harmless to a later call on the same vector.
double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(index), values.end());
    return values[index];
}

// An empty string stands for "not seated yet", whether the server refused the request or its
// answer holds no match id.
std::string ActiveMatch(ApiClient& api) {
    const Reply reply = api.Get("/api/match/active");
    return reply.status == 200 ? reply.body.value("matchId", "") : "";
}

// The match the server made for the two queued players. Pairing may be done by the other
// server, or by a sweep, so the pair asks until both are seated in the same match; only the hang
// guard ends a wait that never sees it.
std::string PairedMatch(CrowdMatch& match) {
    const auto guard = std::chrono::steady_clock::now() + Quorvane::Testing::HangGuard;
    while (std::chrono::steady_clock::now() < guard) {
        const std::string first = ActiveMatch(*match.apis[0]);
        // The second player is asked only once the first has a match, and the ids must agree
        // before the pair counts as seated.
        if (!first.empty() && ActiveMatch(*match.apis[1]) == first) {
            return first;
        }
        // Another process's state: nothing to block on, so each round of asking yields first.
        std::this_thread::yield();
    }
    return "";
}

// Steps items 0 … count-1 once per poll period each, the first steps spread over one period, on up
// to `PlayingThreads` threads, until `step` has answered false for every item.
void PaceSteps(size_t count, std::chrono::steady_clock::time_point start, const std::function<bool(size_t)>& step) {
    using Clock = std::chrono::steady_clock;
    // Never more threads than items, so no thread starts with an empty list; with no items none is
    // started and the call returns at once.
    const size_t threads = std::min(count, size_t(PlayingThreads));
    std::vector<std::thread> stepping;
    for (size_t t = 0; t < threads; ++t) {
        stepping.emplace_back([&, t] {
            // This thread's items, each with its next step.
            std::vector<std::pair<Clock::time_point, size_t>> due;
            for (size_t i = t; i < count; i += threads) {
                // With 10 items the first steps fall 0, 100, 200 … 900 ms after `start`. Items are
                // dealt out by stride: of 200 items on 64 threads, thread 0 gets 0, 64, 128 and
                // 192.
                due.emplace_back(start + PollPeriod * i / count, i);
            }
            while (!due.empty()) {
                const auto earliest = std::min_element(due.begin(), due.end());
                std::this_thread::sleep_until(earliest->first);
                if (step(earliest->second)) {
                    // The next step is counted from the planned time, not from now, so a slow step
                    // delays later ones only until the thread has caught up and the average rate
                    // holds.
                    earliest->first += PollPeriod;
                } else {
                    due.erase(earliest);
                }
            }
        });
    }
    for (auto& thread : stepping) {
        thread.join();
    }
}

} // namespace

void CrowdMatch::Step() {
    // A player that has finished is skipped, so the other one can go on polling until it sees the
    // end as well.
    for (auto& player : players) {
        if (!player->Over()) {
            player->Step();
        }
    }
}

std::vector<std::unique_ptr<CrowdMatch>> SeatCrowd(const std::vector<uint16_t>& ports, int count,
                                                   const std::string& prefix) {
    // Sized before the threads start: each thread writes only the slots whose index it drew from
    // `next`, so the vector itself needs no lock.
    std::vector<std::unique_ptr<ApiClient>> apis(size_t(2 * count));
    std::vector<std::thread> registering;
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    for (int t = 0; t < RegisteringThreads; ++t) {
        registering.emplace_back([&] {
            for (size_t i; (i = next++) < apis.size();) {
                try {
                    apis[i] = RegisterPlayer(ports[i % ports.size()], prefix + std::to_string(i));
                } catch (...) {
                    // An exception leaving a thread would end the process, so it is kept and
                    // thrown again after the joins. The remaining registrations still run, and if
                    // several fail the last one stored is reported.
                    std::lock_guard lock(failureMutex);
                    failure = std::current_exception();
                }
            }
        });
    }
    for (auto& thread : registering) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    std::vector<std::unique_ptr<CrowdMatch>> matches;
    // Pairs are queued one at a time, and the next pair waits until this one is seated, so its
    // players meet each other and not somebody from another pair.
    for (int m = 0; m < count; ++m) {
        auto match = std::make_unique<CrowdMatch>();
        for (size_t side = 0; side < 2; ++side) {
            match->apis[side] = std::move(apis[size_t(2 * m) + side]);
            if (match->apis[side]->Post("/api/match/queue", Team).status != 200) {
                throw std::runtime_error("queue failed");
            }
        }
        const std::string id = PairedMatch(*match);
        for (size_t side = 0; side < 2; ++side) {
            match->players[side] = std::make_unique<PvpPlayer>(*match->apis[side]);
            if (id.empty() || !match->players[side]->Enter(id)) {
                throw std::runtime_error("no match for pair " + std::to_string(m));
            }
        }
        matches.push_back(std::move(match));
    }
    return matches;
}

LoadFigures PlayPaced(std::vector<std::unique_ptr<CrowdMatch>>& matches, std::chrono::seconds limit,
                      const std::function<double()>& serverCpuSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + limit;
    // Requests made before (setting up) are not part of the figures.
    std::vector<std::array<size_t, 2>> requestsBefore;
    for (const auto& match : matches) {
        // Each client's request count so far; the figures later skip that many entries at the
        // front of its latencies.
        requestsBefore.push_back({match->apis[0]->Latencies().size(), match->apis[1]->Latencies().size()});
    }
    std::vector<Clock::duration> playTime(matches.size(), Clock::duration::zero());
    const double cpuBefore = serverCpuSeconds();
    // The stretch when every match is running: opened by the last first step, closed by the first
    // end, each mark with the server's CPU time then.
    std::mutex stretchMutex;
    size_t begun = 0;
    // Per match, written only by the thread that plays it (char, not a packed vector<bool>).
    std::vector<char> stepped(matches.size(), 0);
    std::optional<std::pair<Clock::time_point, double>> allRunningFrom, allRunningTo;
    const auto markBegun = [&] {
        std::lock_guard lock(stretchMutex);
        if (++begun == matches.size()) {
            allRunningFrom.emplace(Clock::now(), serverCpuSeconds());
        }
    };
    const auto markEnded = [&] {
        std::lock_guard lock(stretchMutex);
        // Only the first end after the stretch was opened is recorded; later ends find
        // `allRunningTo` set. The CPU reading is taken under the lock, so the threads never call
        // `serverCpuSeconds` at the same time.
        if (allRunningFrom && !allRunningTo) {
            allRunningTo.emplace(Clock::now(), serverCpuSeconds());
        }
    };

    PaceSteps(matches.size(), start, [&](size_t m) {
        CrowdMatch& match = *matches[m];
        match.Step();
        if (!stepped[m]) {
            stepped[m] = 1;
            markBegun();
        }
        // The limit is checked after the step, so each match plays at least once. A diverged match
        // stops here too, since playing on would tell nothing more.
        if (match.Over() || match.Diverged() || Clock::now() >= deadline) {
            markEnded();
            playTime[m] = Clock::now() - start;
            return false;
        }
        return true;
    });

    LoadFigures figures;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.serverCpuSeconds = serverCpuSeconds() - cpuBefore;
    figures.matches = int(matches.size());
    std::vector<double> latencies;
    double matchSeconds = 0;
    for (size_t m = 0; m < matches.size(); ++m) {
        const CrowdMatch& match = *matches[m];
        figures.finished += match.Over() ? 1 : 0;
        figures.diverged += match.Diverged() ? 1 : 0;
        matchSeconds += std::chrono::duration<double>(playTime[m]).count();
        for (size_t side = 0; side < 2; ++side) {
            const auto& own = match.apis[side]->Latencies();
            latencies.insert(latencies.end(), own.begin() + std::ptrdiff_t(requestsBefore[m][side]), own.end());
        }
    }
    figures.requests = int64_t(latencies.size());
    // Two players share each match second: 10 matches of 60 s make 600 match seconds, so 2400
    // requests are 2 per player and second.
    figures.requestsPerPlayerSecond = matchSeconds > 0 ? double(figures.requests) / (2 * matchSeconds) : 0;
    figures.requestsPerSecond = double(figures.requests) / figures.seconds;
    figures.p50Milliseconds = 1000 * Percentile(latencies, 0.50);
    figures.p99Milliseconds = 1000 * Percentile(latencies, 0.99);
    figures.averageConcurrent = matchSeconds / figures.seconds;
    figures.cpuMillisecondsPerMatch = 1000 * figures.serverCpuSeconds / std::max(1, figures.matches);
    // Example: 3 s of CPU over a 75 s run is 0.04 of a core; at 8 matches running on average that
    // scales to 50 percent per 100 matches.
    figures.corePercentPer100Matches =
        figures.averageConcurrent > 0
            ? 100 * (figures.serverCpuSeconds / figures.seconds) / (figures.averageConcurrent / 100)
            : 0;
    if (allRunningFrom && allRunningTo && allRunningTo->first > allRunningFrom->first) {
        figures.allRunningSeconds = std::chrono::duration<double>(allRunningTo->first - allRunningFrom->first).count();
        const double cores = (allRunningTo->second - allRunningFrom->second) / figures.allRunningSeconds;
        figures.allRunningCorePercentPer100Matches = 100 * cores / (double(matches.size()) / 100);
    }
    return figures;
}

double PaceRequests(uint16_t port, int connections, double requestsPerSecond, std::chrono::seconds length,
                    const std::function<double()>& serverCpuSeconds) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::unique_ptr<ApiClient>> clients;
    // What each connection has yet to send: a second's worth comes in at every step.
    std::vector<double> owed(size_t(std::max(0, connections)), 0.0);
    for (int i = 0; i < connections; ++i) {
        clients.push_back(std::make_unique<ApiClient>(port, ""));
        // One request before the clock and the CPU reading start, so that setting up the
        // connection stays out of the measured cost.
        clients.back()->Get("/");
    }
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + length;
    const double cpuBefore = serverCpuSeconds();
    PaceSteps(clients.size(), start, [&](size_t i) {
        if (Clock::now() >= end) {
            return false;
        }
        // The fraction left over is carried to the next step: at 2.5 requests a second the first
        // step sends 2 and the second sends 3.
        for (owed[i] += requestsPerSecond; owed[i] >= 1; owed[i] -= 1) {
            clients[i]->Get("/");
        }
        return true;
    });
    // Divided by the time measured, not by `length`, because a connection notices the end only at
    // its next step, up to a period later.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return (serverCpuSeconds() - cpuBefore) / seconds;
}

} // namespace Quorvane::GameServer::Testing
