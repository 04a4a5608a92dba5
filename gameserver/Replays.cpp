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

Wire::MatchSetup SetupOf(const std::string& matchId, const Core::Placement& placement) {
    Wire::MatchSetup setup;
    setup.matchId = matchId;
    setup.width = placement.Field.Width();
    setup.height = placement.Field.Height();
    for (const Core::GridPosition& tile : placement.Field.BlockedTiles()) {
        setup.blockedTiles.push_back(tile.X);
        setup.blockedTiles.push_back(tile.Y);
    }
    std::vector<Wire::SetupUnit> units;
    for (const Core::BattleUnit& u : placement.Units) {
        units.push_back(
            {u.Id(), u.Name(), int32_t(u.Team()), u.Position().X, u.Position().Y, u.Attack(), u.Defense(), u.Speed()});
    }
    setup.units = std::move(units);
    return setup;
}

std::vector<Wire::CommandDto> DtosOf(std::span<const Core::BattleCommand> commands) {
    std::vector<Wire::CommandDto> dtos;
    dtos.reserve(commands.size());
    for (const Core::BattleCommand& c : commands) {
        dtos.push_back({int32_t(c.Kind), c.UnitId, c.X, c.Y, c.TargetId.value_or("")});
    }
    return dtos;
}

} // namespace Quorvane::GameServer
