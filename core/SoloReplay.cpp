/*
 * Replays a match against the computer from its setup and the player's recorded commands. The
 * transcript holds player turns only; enemy turns are computed again by EnemyPlanner as they come
 * up, so both sides advance the same Battle in turn order.
 */
#include "core/SoloReplay.h"

#include "core/EnemyPlanner.h"

namespace Quorvane::Core {

SoloReplayResult SoloReplay(const MatchSetup& setup, std::span<const BattleCommand> transcript) {
    Placement placement = StandardPlacement(setup);
    SoloReplayResult result;
    result.FinalBattle = std::make_unique<Battle>(std::move(placement.Field), std::move(placement.Units));
    Battle& battle = *result.FinalBattle;
    while (battle.Outcome() == BattleOutcome::Ongoing) {
        const BattleUnit* current = battle.CurrentUnit();
        if (current == nullptr) {
            // Nobody alive on either side: nothing can decide the battle any more.
            result.Status = SoloReplayStatus::Unfinished;
            return result;
        }
        if (current->Team() != Team::Player) {
            EnemyPlanner::Act(battle, current, &result.Played);
            continue;
        }
        // Reached only on a player's turn, so enemy turns that follow the last command are still
        // played.
        if (result.CommandsUsed == transcript.size()) {
            result.Status = SoloReplayStatus::Unfinished;
            return result;
        }
        // A refused command is neither counted nor added to Played, so FailedIndex equals the
        // number of commands accepted before it.
        if (BattleCommandExtensions::Execute(battle, transcript[result.CommandsUsed]) != ActionResult::Ok) {
            result.Status = SoloReplayStatus::Refused;
            result.FailedIndex = result.CommandsUsed;
            return result;
        }
        result.Played.push_back(transcript[result.CommandsUsed]);
        ++result.CommandsUsed;
    }
    // Commands left over once the battle is decided do not alter the status; CommandsUsed tells
    // how many ran.
    result.Status = SoloReplayStatus::Decided;
    return result;
}

} // namespace Quorvane::Core
