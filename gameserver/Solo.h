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
    // Open setups a player may hold; a new one beyond it abandons the oldest.
    static constexpr size_t MaxOpenSetups = 3;

    explicit Solo(ServerContext& context) : _context(context) {}

    std::string Start(const std::string& accountId, bool ranked);
    std::string Report(const std::string& accountId, const ReportBody& body);

    // Elo with K = 32: the rating change for a score of 1 (win) or 0 (loss).
    static int32_t EloDelta(int32_t rating, int32_t opponentRating, bool won);

    // The number of setups started within the last hour and not reported (a /metrics gauge).
    int64_t OpenSetups();

private:
    // Settles as abandoned the player's setups past their hour and, oldest first, those beyond the
    // cap that a new setup would exceed: each is a loss for the rating (ranked only) and the
    // record, with no rewards, so opening many and playing the weakest gains nothing.
    void SettleAbandoned(StoreTransaction& tx, const std::string& accountId, PlayerRecord& player, int64_t now);
    static void Abandon(StoreTransaction& tx, const std::string& accountId, PlayerRecord& player,
                        const SoloSetupRecord& setup, int64_t now);

    ServerContext& _context;
};

} // namespace Quorvane::GameServer
