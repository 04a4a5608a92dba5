#pragma once

#include "gameserver/Bodies.h"
#include "gameserver/Context.h"

#include <string>

namespace Quorvane::GameServer {

// Solo matches against the computer: the server draws the setup, keeps it for an hour, and scores
// a report only after replaying it under the battle rules.
class Solo {
public:
    static constexpr int64_t SetupLifetimeSeconds = 3600;
    static constexpr int32_t DailyRewardedMatches = 20;

    explicit Solo(ServerContext& context) : _context(context) {}

    std::string Start(const std::string& accountId, bool ranked);
    std::string Report(const std::string& accountId, const ReportBody& body);

    // Elo with K = 32: the rating change for a score of 1 (win) or 0 (loss).
    static int32_t EloDelta(int32_t rating, int32_t opponentRating, bool won);

    // The number of setups started within the last hour and not reported (a /metrics gauge).
    int64_t OpenSetups();

private:
    ServerContext& _context;
};

} // namespace Quorvane::GameServer
