#pragma once

#include "gameserver/Context.h"
#include "wire/MatchRecords.h"

#include <string>

namespace Quorvane::GameServer {

// Finished matches kept to be watched again: each player's newest ones, solo and against a
// player, long after a match's own rows are swept.
class Replays {
public:
    static constexpr int32_t KeptPerPlayer = 20;

    explicit Replays(ServerContext& context) : _context(context) {}

    // The replay of a match the player took part in; 404 when unknown or no longer kept, 403 for a
    // match of others.
    std::string Get(const std::string& accountId, const std::string& matchId);

    // Keeps one player's replay and drops that player's oldest beyond the cap.
    static void Keep(MatchesTransaction& tx, const std::string& accountId, int64_t endedAt,
                     const Wire::MatchReplay& replay);

private:
    ServerContext& _context;
};

} // namespace Quorvane::GameServer
