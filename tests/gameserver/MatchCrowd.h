#pragma once

#include "tests/gameserver/PvpPlayer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quorvane::GameServer::Testing {

// Two scripted players in one match.
struct CrowdMatch {
    std::array<std::unique_ptr<ApiClient>, 2> apis;
    std::array<std::unique_ptr<PvpPlayer>, 2> players;

    bool Over() const { return players[0]->Over() && players[1]->Over(); }
    bool Diverged() const { return players[0]->Diverged() || players[1]->Diverged(); }
    // Each player polls once and plays its planned activation when its turn has come.
    void Step();
};

// Registers 2 × `count` players (in parallel; the server's password hashing is the slow part),
// player i on ports[i % ports.size()], which it keeps talking to; then queues them two by two and
// seats each pair in the match the server made for it.
std::vector<std::unique_ptr<CrowdMatch>> SeatCrowd(const std::vector<uint16_t>& ports, int count,
                                                   const std::string& prefix);

struct LoadFigures {
    int matches = 0;
    int finished = 0;
    int diverged = 0;
    double seconds = 0;
    int64_t requests = 0;
    double requestsPerSecond = 0;
    // Requests a player sent per second while its match ran.
    double requestsPerPlayerSecond = 0;
    double p50Milliseconds = 0;
    double p99Milliseconds = 0;
    // Matches running at once, averaged over the run.
    double averageConcurrent = 0;
    double serverCpuSeconds = 0;
    double cpuMillisecondsPerMatch = 0;
    // Percent of one core the server spent per 100 matches running at once.
    double corePercentPer100Matches = 0;
    // The same over the stretch when every match was running: from the moment the last one began
    // playing to the moment the first one ended (0 when there was no such stretch).
    double allRunningSeconds = 0;
    double allRunningCorePercentPer100Matches = 0;
};

// Plays every match as phones would: each pair steps once per second (the poll period), starting
// at spread-out moments, until its match is over or `limit` has passed. `serverCpuSeconds` reads
// the server's CPU time so far.
LoadFigures PlayPaced(std::vector<std::unique_ptr<CrowdMatch>>& matches, std::chrono::seconds limit,
                      const std::function<double()>& serverCpuSeconds);

// The traffic of a load run without the game: `connections` keep-alive connections to `port`, each
// owed `requestsPerSecond` requests a second and sending what it owes (GET /) one after another once
// per poll period, as a player sends its poll and then its command. Runs for `length`; answers the
// server's CPU time per second meanwhile (`serverCpuSeconds` as for PlayPaced).
double PaceRequests(uint16_t port, int connections, double requestsPerSecond, std::chrono::seconds length,
                    const std::function<double()>& serverCpuSeconds);

} // namespace Quorvane::GameServer::Testing
