#include "gameserver/Replays.h"

#include "gameserver/ApiError.h"

namespace Quorvane::GameServer {

namespace {

constexpr const char* ReplayNotFound = "Maç kaydı bulunamadı.";
constexpr const char* NotYourReplay = "Bu maçın kaydını yalnızca oynayanlar izleyebilir.";

} // namespace

std::string Replays::Get(const std::string& accountId, const std::string& matchId) {
    return _context.store.Reading([&](StoreTransaction& tx) {
        if (auto replay = tx.ReplayOf(matchId, accountId)) {
            return std::move(*replay);
        }
        // A player's own match that is no longer kept, or still running, is simply not there;
        // anyone else learns only that it is not theirs.
        const auto running = tx.MatchProgressById(matchId);
        const bool tookPart = tx.MatchResultOf(matchId, accountId).has_value() ||
                              (running && (running->players[0] == accountId || running->players[1] == accountId));
        if (!tookPart && (running || tx.MatchHasResults(matchId))) {
            throw ApiError(403, NotYourReplay);
        }
        throw ApiError(404, ReplayNotFound);
    });
}

void Replays::Keep(MatchesTransaction& tx, const std::string& accountId, int64_t endedAt,
                   const Wire::MatchReplay& replay) {
    tx.InsertReplay({replay.matchId, accountId, endedAt, Wire::Json::Write(replay)});
    tx.TrimReplaysOf(accountId, KeptPerPlayer);
}

} // namespace Quorvane::GameServer
