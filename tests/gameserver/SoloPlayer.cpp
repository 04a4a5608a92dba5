/*
 * Plays a solo setup from its JSON form to a finished battle, with the planner deciding for both
 * sides. The setup's names and loadout lines become units on a field, and a loop then takes one
 * activation at a time: the computer's run through `Act`, while the player's are split into single
 * commands, executed and kept as JSON. The result holds just the player's accepted commands and
 * how the battle ended.
 */
#include "tests/gameserver/SoloPlayer.h"

#include "core/BattleCommand.h"
#include "core/EnemyPlanner.h"
#include "core/Placement.h"

namespace Quorvane::GameServer::Testing {

namespace {

std::vector<std::string> Strings(const nlohmann::json& value) { return value.get<std::vector<std::string>>(); }

nlohmann::json ToDto(const Core::BattleCommand& c) {
    return {
        {"kind", int32_t(c.Kind)}, {"unitId", c.UnitId}, {"x", c.X}, {"y", c.Y}, {"targetId", c.TargetId.value_or("")}};
}

} // namespace

std::vector<Core::BattleCommand> PlayPlannedActivation(Core::Battle& battle, const Core::BattleUnit& unit) {
    const Core::EnemyIntent intent = Core::EnemyPlanner::Plan(battle, &unit);
    std::vector<Core::BattleCommand> planned;
    // A destination equal to the unit's own position means it stays put, so no move is recorded.
    if (intent.Kind != Core::IntentKind::Wait && !(intent.MoveTo == unit.Position())) {
        planned.push_back(Core::BattleCommand::Move(unit.Id(), intent.MoveTo));
    }
    planned.push_back(intent.Kind == Core::IntentKind::Attack ? Core::BattleCommand::Attack(unit.Id(), *intent.TargetId)
                                                              : Core::BattleCommand::Wait(unit.Id()));
    // Copied before anything is executed, so the fallback wait does not read `unit` after the
    // battle has changed.
    const std::string id = unit.Id();
    std::vector<Core::BattleCommand> played;
    for (const Core::BattleCommand& command : planned) {
        if (Core::BattleCommandExtensions::Execute(battle, command) == Core::ActionResult::Ok) {
            played.push_back(command);
            continue;
        }
        // A refused step ends the activation with a wait: after a refused move the attack planned
        // along with it is not tried.
        const auto wait = Core::BattleCommand::Wait(id);
        if (Core::BattleCommandExtensions::Execute(battle, wait) == Core::ActionResult::Ok) {
            played.push_back(wait);
        }
        break;
    }
    return played;
}

PlayedMatch PlayWithPlanner(const nlohmann::json& setup) {
    Core::MatchSetup match;
    match.Arena = *Core::ArenaCatalog::ById(setup["arenaId"]);
    match.PlayerNames = Strings(setup["playerTeam"]);
    match.EnemyNames = Strings(setup["enemyTeam"]);
    match.PlayerGear = Core::KusamiCoz(Strings(setup["playerLoadoutLines"]));
    match.EnemyGear = Core::KusamiCoz(Strings(setup["enemyLoadoutLines"]));
    Core::Placement placement = Core::StandardPlacement(match);
    Core::Battle battle(std::move(placement.Field), std::move(placement.Units));
    PlayedMatch played;
    // The step limit ends a battle that does not settle; `decided` then stays false, so callers
    // check it before using the result.
    for (int step = 0; step < 5000 && battle.Outcome() == Core::BattleOutcome::Ongoing; ++step) {
        const Core::BattleUnit* unit = battle.CurrentUnit();
        if (unit == nullptr) {
            break;
        }
        if (unit->Team() != Core::Team::Player) {
            Core::EnemyPlanner::Act(battle, unit);
            continue;
        }
        for (const Core::BattleCommand& command : PlayPlannedActivation(battle, *unit)) {
            played.commands.push_back(ToDto(command));
        }
    }
    played.decided = battle.Outcome() != Core::BattleOutcome::Ongoing;
    played.playerWon = battle.Outcome() == Core::BattleOutcome::PlayerWins;
    return played;
}

} // namespace Quorvane::GameServer::Testing
