/*
 * Chooses and carries out one activation of a unit played by the computer. Plan scores each pair
 * of standing tile and living foe; when no pair does damage, PlanAdvance looks for a tile that
 * shortens the path to the nearest foe. Act runs Plan and passes the intent to Execute, which
 * turns it into battle actions and notes the accepted ones as commands. Planning only reads the
 * battle, and ties fall to fixed orders of tiles and ids, so equal states give equal intents.
 */
#include "core/EnemyPlanner.h"

#include <algorithm>
#include <limits>

namespace Quorvane::Core {

EnemyIntent::EnemyIntent(IntentKind kind, GridPosition moveTo, std::optional<std::string> targetId,
                         int32_t predictedDamage, bool isLethal)
    : Kind(kind), MoveTo(moveTo), TargetId(std::move(targetId)), PredictedDamage(predictedDamage), IsLethal(isLethal) {}

EnemyIntent EnemyIntent::Wait(GridPosition at) { return {IntentKind::Wait, at, std::nullopt, 0, false}; }

EnemyIntent EnemyIntent::Advance(GridPosition to) { return {IntentKind::Advance, to, std::nullopt, 0, false}; }

EnemyIntent EnemyIntent::Attack(GridPosition from, std::string targetId, int32_t damage, bool lethal) {
    return {IntentKind::Attack, from, std::move(targetId), damage, lethal};
}

std::string EnemyIntent::ToString() const {
    switch (Kind) {
    case IntentKind::Advance: return std::string("yaklaşıyor ").append(MoveTo.ToString());
    case IntentKind::Attack:
        return MoveTo.ToString() + " -> " + TargetId.value_or("") + " (" + std::to_string(PredictedDamage) +
               (IsLethal ? ", olumcul" : "") + ")";
    default: return "bekliyor";
    }
}

namespace {

using Targets = TileScratch<const BattleUnit*, 16>;

// What the attacker's on-hit effect is worth against this target.
int64_t WeakenValue(const BattleUnit& attacker, const BattleUnit& target) {
    // An effect the target already has is worth nothing, which steers the unit toward foes without
    // it. An effective attack of 8 gives 8 * 60 = 480, a little less than 5 points of damage at
    // DamageWeight.
    if (attacker.Passive() == PassiveKind::Weaken && !target.HasEffect(EffectIds::Weaken)) {
        return int64_t{target.EffectiveAttack()} * EnemyPlanner::WeakenWeight;
    }
    if (attacker.Passive() == PassiveKind::ArmorBreak && !target.HasEffect(EffectIds::ArmorBreak)) {
        // A point of defense counts half as much as a point of attack: 5 gives 5 * 60 / 2 = 150.
        return int64_t{target.EffectiveDefense()} * EnemyPlanner::WeakenWeight / 2;
    }
    return 0;
}

// Walk toward the nearest target when no hit is possible this activation.
EnemyIntent PlanAdvance(const Battle& battle, const BattleUnit& unit, const Targets& targets, size_t targetCount) {
    const GridPosition here = unit.Position();
    // Needs at least one target, sorted by id as Plan leaves them. The strict comparison below
    // keeps the earlier of two equally near targets, so the lower id wins. Nearness here ignores
    // obstacles; only the distances filled further down take them into account.
    const BattleUnit* preferred = targets[0];
    for (size_t i = 1; i < targetCount; ++i) {
        if (here.DistanceTo(targets[i]->Position()) < here.DistanceTo(preferred->Position())) {
            preferred = targets[i];
        }
    }
    const Battlefield& field = battle.Field();
    TileScratch<uint8_t> obstacles(field.TileCount(), 0);
    battle.MarkOccupied(obstacles.Data());
    // MarkOccupied also marks the tiles of the walker and its target. Both are cleared so that
    // neither end of the path counts as an obstacle.
    for (const GridPosition tile : {here, preferred->Position()}) {
        if (field.IsInside(tile)) {
            obstacles[field.IndexOf(tile)] = 0;
        }
    }
    TileScratch<int32_t> distances(field.TileCount());
    // Distances are measured from the target outward, so a single fill serves all the tiles the
    // unit could move to.
    field.FillPathDistances(preferred->Position(), obstacles.Data(), distances.Data());
    const auto distanceAt = [&](GridPosition tile) {
        return field.IsInside(tile) ? distances[field.IndexOf(tile)] : -1;
    };

    std::optional<GridPosition> best;
    int32_t bestDistance = 0;
    battle.VisitLegalMoves(unit, [&](GridPosition move) {
        const int32_t distance = distanceAt(move);
        if (distance < 0) {
            return;
        }
        // The tie rule makes the choice independent of the order in which tiles are visited: of
        // two tiles at distance 3, the one that sorts lower is taken.
        if (!best || distance < bestDistance || (distance == bestDistance && move < *best)) {
            best = move;
            bestDistance = distance;
        }
    });
    if (!best) {
        return EnemyIntent::Wait(here);
    }
    const int32_t present = distanceAt(here);
    // When the unit's own tile has no path distance, the largest value stands in for it, so a move
    // to a tile that has one counts as progress.
    const int32_t presentDistance = present < 0 ? std::numeric_limits<int32_t>::max() : present;
    // The move must bring the unit strictly closer. At distance 5 with a best move of 5 it waits
    // instead of shuffling sideways.
    return bestDistance < presentDistance ? EnemyIntent::Advance(*best) : EnemyIntent::Wait(here);
}

} // namespace

EnemyIntent EnemyPlanner::Plan(const Battle& battle, const BattleUnit* unit) {
    if (unit == nullptr) {
        return EnemyIntent::Wait({0, 0});
    }
    if (!unit->IsAlive()) {
        return EnemyIntent::Wait(unit->Position());
    }
    const std::vector<BattleUnit>& units = battle.Units();
    Targets targets(units.size());
    size_t targetCount = 0;
    for (const BattleUnit& other : units) {
        if (other.IsAlive() && other.Team() != unit->Team()) {
            targets[targetCount++] = &other;
        }
    }
    if (targetCount == 0) {
        return EnemyIntent::Wait(unit->Position());
    }
    // The order matters for ties: the scoring loop keeps the first of equal scores, and
    // PlanAdvance the first of equally near targets.
    std::sort(targets.Data(), targets.Data() + targetCount,
              [](const BattleUnit* a, const BattleUnit* b) { return a->Id() < b->Id(); });

    // Own tile first, then the reachable tiles by X, then Y.
    const Battlefield& field = battle.Field();
    // The extra slot is for the unit's own tile, stored ahead of the reachable ones. The sort
    // below starts after it so that it stays first.
    TileScratch<GridPosition> candidates(field.TileCount() + 1);
    size_t candidateCount = 0;
    candidates[candidateCount++] = unit->Position();
    battle.VisitLegalMoves(*unit, [&](GridPosition tile) { candidates[candidateCount++] = tile; });
    std::sort(candidates.Data() + 1, candidates.Data() + candidateCount);

    // What each target is worth apart from the tile: its strike basis and the on-hit effect's value.
    TileScratch<Battle::StrikeBasis, 16> bases(targetCount);
    TileScratch<int64_t, 16> weakenValues(targetCount);
    for (size_t t = 0; t < targetCount; ++t) {
        bases[t] = battle.StrikeBasisFor(*unit, *targets[t]);
        weakenValues[t] = WeakenValue(*unit, *targets[t]);
    }

    int64_t bestScore = std::numeric_limits<int32_t>::min();
    const BattleUnit* bestTarget = nullptr;
    GridPosition bestTile;
    int32_t bestDamage = 0;
    for (size_t c = 0; c < candidateCount; ++c) {
        const GridPosition tile = candidates[c];
        for (size_t t = 0; t < targetCount; ++t) {
            const BattleUnit& target = *targets[t];
            const int32_t damage = Battle::DamageFrom(bases[t], *unit, target, tile);
            // No damage from this tile means no strike. If this holds for all pairs, bestTarget
            // stays null and the unit walks instead.
            if (damage <= 0) {
                continue;
            }
            const bool lethal = damage >= target.Health();
            // Damage 6 from a tile at distance 2 scores 600 - 2 = 598, or 10598 if it kills. A
            // kill is worth 100 points of damage, while distance mostly decides between otherwise
            // equal strikes. The sum is 64-bit because damage times 100 can exceed int32_t.
            const int64_t score = int64_t{damage} * DamageWeight + (lethal ? LethalScore : 0) + weakenValues[t] -
                                  unit->Position().DistanceTo(tile);
            // Only a strictly better score replaces the best, so on a tie staying put beats
            // moving, then the lower tile wins, and on the same tile the lower target id.
            if (score > bestScore) {
                bestScore = score;
                bestTarget = &target;
                bestTile = tile;
                bestDamage = damage;
            }
        }
    }
    if (bestTarget == nullptr) {
        return PlanAdvance(battle, *unit, targets, targetCount);
    }
    return EnemyIntent::Attack(bestTile, bestTarget->Id(), bestDamage, bestDamage >= bestTarget->Health());
}

namespace {

// Runs one action and, when the battle accepted it, notes it as a command.
template <typename Action>
ActionResult Recorded(std::vector<BattleCommand>* played, Action&& action, BattleCommand command) {
    // The command was built before the action runs, so it holds the ids as they were beforehand. A
    // refused action leaves `played` unchanged.
    const ActionResult result = action();
    if (played != nullptr && result == ActionResult::Ok) {
        played->push_back(std::move(command));
    }
    return result;
}

ActionResult RecordedWait(Battle& battle, const BattleUnit* unit, std::vector<BattleCommand>* played) {
    // A null unit gives a command with an empty id, which is noted only if the battle accepts the
    // wait.
    return Recorded(
        played, [&] { return battle.Wait(unit); }, BattleCommand::Wait(unit != nullptr ? unit->Id() : ""));
}

ActionResult RecordedMove(Battle& battle, const BattleUnit* unit, GridPosition to, std::vector<BattleCommand>* played) {
    return Recorded(
        played, [&] { return battle.Move(unit, to); }, BattleCommand::Move(unit->Id(), to));
}

} // namespace

ActionResult EnemyPlanner::Execute(Battle& battle, const BattleUnit* unit, const EnemyIntent& intent,
                                   std::vector<BattleCommand>* played) {
    if (unit == nullptr || (intent.Kind != IntentKind::Advance && intent.Kind != IntentKind::Attack)) {
        return RecordedWait(battle, unit, played);
    }
    if (intent.Kind == IntentKind::Advance) {
        const ActionResult moved = RecordedMove(battle, unit, intent.MoveTo, played);
        // The wait follows only an accepted move, so a completed Advance adds two commands to
        // `played`: the move, then the wait.
        return moved == ActionResult::Ok ? RecordedWait(battle, unit, played) : moved;
    }
    // An attack from the current tile needs no move, and none is recorded. When a needed move is
    // refused, the attack is not tried from the wrong tile.
    if (intent.MoveTo != unit->Position()) {
        const ActionResult moved = RecordedMove(battle, unit, intent.MoveTo, played);
        if (moved != ActionResult::Ok) {
            return moved;
        }
    }
    const std::string targetId = intent.TargetId.value_or("");
    return Recorded(
        played, [&] { return battle.Attack(unit, intent.TargetId ? battle.UnitById(*intent.TargetId) : nullptr); },
        BattleCommand::Attack(unit->Id(), targetId));
}

EnemyPlanner::Activation EnemyPlanner::Act(Battle& battle, const BattleUnit* unit, std::vector<BattleCommand>* played) {
    Activation activation{Plan(battle, unit), ActionResult::Ok};
    activation.Result = Execute(battle, unit, activation.Intent, played);
    // An intent can fail halfway, for example with the move accepted and the attack refused;
    // `played` then holds the move and, if accepted, this wait. Result keeps the refusal, so the
    // caller can still see that the plan did not go through.
    if (activation.Result != ActionResult::Ok && battle.IsActivatable(unit)) {
        RecordedWait(battle, unit, played);
    }
    return activation;
}

} // namespace Quorvane::Core
