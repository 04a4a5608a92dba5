#pragma once

// A finished match to watch again, made on the spot: the planner plays both sides of the standard
// placement and every command it takes is kept, as the game server keeps them.

#include "core/EnemyPlanner.h"
#include "core/Placement.h"
#include "replay/MatchBattle.h"

namespace Quorvane::Replay::Testing {

// Stops after `maxCommands` when the battle lasts longer.
inline Wire::MatchReplay PlannedReplay(size_t maxCommands = 10000, const char* arenaId = "acik_saha") {
    Core::MatchSetup match;
    match.Arena = *Core::ArenaCatalog::ById(arenaId);
    match.PlayerNames = {"NeonRay", "IronBulk", "ByteHex"};
    match.EnemyNames = {"VoltEdge", "GlacierMind", "EmberFang"};
    Core::Placement placement = Core::StandardPlacement(match);
    Wire::MatchReplay replay;
    replay.matchId = "m-planned";
    replay.kind = Wire::ReplayKindPvp;
    replay.setup = SetupFromPlacement(replay.matchId, placement);
    Core::Battle battle(std::move(placement.Field), std::move(placement.Units));
    std::vector<Core::BattleCommand> played;
    while (battle.Outcome() == Core::BattleOutcome::Ongoing && battle.CurrentUnit() != nullptr &&
           played.size() < maxCommands) {
        Core::EnemyPlanner::Act(battle, battle.CurrentUnit(), &played);
    }
    played.resize(std::min(played.size(), maxCommands));
    Core::Battle cut = BattleFromSetup(replay.setup);
    Core::BattleCommandExtensions::Replay(cut, played);
    replay.commands = CommandsToWire(played);
    replay.fingerprint = Core::BattleCommandExtensions::StateFingerprint(cut);
    return replay;
}

} // namespace Quorvane::Replay::Testing
