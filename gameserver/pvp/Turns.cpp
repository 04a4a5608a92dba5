#include "gameserver/Pvp.h"

#include "gameserver/pvp/Match.h"

// The turn timer and the commands a player sends, both checked by the battle rules.
namespace Quorvane::GameServer {

using PvpMatch::Running;

// Each activation gets TurnSeconds; one that runs out is ended with a wait for the side's current
// unit and counts as that side's time-out. The next activation's time starts where this one's
// ended, so a server that was away for a while catches up turn by turn.
void Pvp::RunTimers(Progress& progress) {
    MatchRecord& m = progress.match;
    while (Running(m) && progress.now - m.turnStartedAt >= TurnSeconds) {
        const Core::BattleUnit* unit = progress.battle.CurrentUnit();
        if (unit == nullptr) {
            return;
        }
        const size_t side = size_t(unit->Team());
        const Core::BattleCommand wait = Core::BattleCommand::Wait(unit->Id());
        Core::BattleCommandExtensions::Execute(progress.battle, wait);
        progress.Append(wait);
        m.turnStartedAt += TurnSeconds;
        if (++m.timeouts[side] >= TimeoutsToForfeit) {
            Finish(progress, int(1 - side), Wire::EndingTimeout);
        }
    }
}

// In order, while the sender's side is to act and each command's unit is on that side; the first
// command that fails any check or that the rules refuse drops it and the rest.
void Pvp::ApplyCommands(Progress& progress, const std::vector<CommandBody>& commands) {
    Core::Battle& battle = progress.battle;
    const auto side = Core::Team(progress.side);
    bool acted = false;
    bool activationEnded = false;
    for (const CommandBody& c : commands) {
        const Core::BattleCommand command = Core::BattleCommand::FromWire(c.kind, c.unitId, c.x, c.y, c.targetId);
        const Core::BattleUnit* unit = battle.UnitById(command.UnitId);
        if (battle.Outcome() != Core::BattleOutcome::Ongoing || battle.CurrentTeam() != side || unit == nullptr ||
            unit->Team() != side || Core::BattleCommandExtensions::Execute(battle, command) != Core::ActionResult::Ok) {
            break;
        }
        progress.Append(command);
        acted = true;
        activationEnded = activationEnded || command.Kind != Core::CommandKind::Move;
    }
    if (acted) {
        progress.match.timeouts[size_t(progress.side)] = 0;
    }
    if (activationEnded) {
        progress.match.turnStartedAt = progress.now;
    }
    if (battle.Outcome() != Core::BattleOutcome::Ongoing) {
        Finish(progress, battle.Outcome() == Core::BattleOutcome::PlayerWins ? 0 : 1, Wire::EndingResult);
    }
}

} // namespace Quorvane::GameServer
