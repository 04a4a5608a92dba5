/*
 * Rebuilds a match's opening battle from its record, converts commands between the stored and the
 * rules' form, and finds which side an account plays or refuses it.
 */
#include "gameserver/pvp/Match.h"

#include "core/Arena.h"
#include "gameserver/ApiError.h"

namespace Quorvane::GameServer::PvpMatch {

namespace {

constexpr const char* MatchNotFound = "Maç bulunamadı.";
constexpr const char* NotYourMatch = "Bu maç senin değil.";

} // namespace

Core::Placement PlacementOf(const MatchRecord& m) {
    Core::MatchSetup setup;
    // An arena id the catalog does not know leaves the setup's default arena in place.
    if (const auto* arena = Core::ArenaCatalog::ById(m.arenaId)) {
        setup.Arena = *arena;
    }
    setup.PlayerNames = m.teams[0];
    setup.EnemyNames = m.teams[1];
    setup.PlayerGear = Core::KusamiCoz(m.loadoutLines[0]);
    setup.EnemyGear = Core::KusamiCoz(m.loadoutLines[1]);
    return Core::StandardPlacement(setup);
}

Core::Battle StartingBattle(const MatchRecord& m) {
    Core::Placement placement = PlacementOf(m);
    return Core::Battle(std::move(placement.Field), std::move(placement.Units));
}

Core::BattleCommand ToCommand(const StoredCommand& c) {
    return Core::BattleCommand::FromWire(c.kind, c.unitId, c.x, c.y, c.targetId);
}

StoredCommand ToStored(const Core::BattleCommand& c) {
    // No target is stored as an empty string.
    return {int32_t(c.Kind), c.UnitId, c.X, c.Y, c.TargetId.value_or("")};
}

int SideIn(const MatchRecord& m, const std::string& accountId) {
    for (int side = 0; side < 2; ++side) {
        if (m.players[size_t(side)] == accountId) {
            return side;
        }
    }
    throw ApiError(403, NotYourMatch);
}

int SideOf(const std::optional<MatchRecord>& m, const std::string& accountId, int64_t now) {
    // A match that ended at 1000 is gone from 1000 + KeptSeconds on, that second included. This
    // check comes before SideIn, so a stranger asking about a gone match gets 404, not 403.
    if (!m || (!Running(*m) && now - m->endedAt >= Pvp::KeptSeconds)) {
        throw ApiError(404, MatchNotFound);
    }
    return SideIn(*m, accountId);
}

} // namespace Quorvane::GameServer::PvpMatch
