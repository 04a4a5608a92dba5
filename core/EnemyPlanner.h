#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Battle.h"
#include "core/BattleCommand.h"

namespace Quorvane::Core {

enum class IntentKind : int32_t { Wait = 0, Advance = 1, Attack = 2 };

// What a computer-side unit will do with its activation; also what the player is shown first.
struct EnemyIntent {
    IntentKind Kind = IntentKind::Wait;
    // Wait: the unit's own tile; Advance: the destination; Attack: the tile to attack from.
    GridPosition MoveTo;
    std::optional<std::string> TargetId;
    int32_t PredictedDamage = 0;
    bool IsLethal = false;

    EnemyIntent(IntentKind kind, GridPosition moveTo, std::optional<std::string> targetId, int32_t predictedDamage,
                bool isLethal);
    static EnemyIntent Wait(GridPosition at);
    static EnemyIntent Advance(GridPosition to);
    static EnemyIntent Attack(GridPosition from, std::string targetId, int32_t damage, bool lethal);

    bool operator==(const EnemyIntent&) const = default;
    // For logs: "yaklaşıyor (3,4)", "(3,4) -> p0_NeonRay (6, olumcul)", "bekliyor".
    std::string ToString() const;
};

// A one-step greedy planner: the best tile-and-target pair by fixed weights, else a walk toward
// the nearest target. A pure function of the battle state, so the telegraphed intent is exactly
// what the unit then does.
namespace EnemyPlanner {
inline constexpr int32_t LethalScore = 10000;
inline constexpr int32_t DamageWeight = 100;
inline constexpr int32_t WeakenWeight = 60;

// Never fails; a Wait intent whenever there is nothing better.
EnemyIntent Plan(const Battle& battle, const BattleUnit* unit);
// Performs the intent through the battle's actions. A refused Advance leaves the activation open.
// Each action the battle accepted is appended to `played` when given, in the order taken.
ActionResult Execute(Battle& battle, const BattleUnit* unit, const EnemyIntent& intent,
                     std::vector<BattleCommand>* played = nullptr);

struct Activation {
    EnemyIntent Intent;
    ActionResult Result; // what Execute returned
};
// One whole computer-side activation of `unit`: plan, execute, and when the intent was refused
// while the unit may still act, wait instead so that the battle can never stall on it. Every
// place that lets the computer act (the battle presenter, the headless runner, the server's
// replay of a solo match) goes through here so that all of them reach the same state.
// With `played`, the activation's accepted actions are appended to it as commands, so a replay of
// them alone reaches the same state.
Activation Act(Battle& battle, const BattleUnit* unit, std::vector<BattleCommand>* played = nullptr);

// The planner plays both sides: one activation after another until the outcome is decided, no
// unit can act, or `maxActivations` have run. `onActivation(unit, activation)` follows each one.
// Returns the number of activations.
template <typename OnActivation>
int32_t PlayOut(Battle& battle, int32_t maxActivations, OnActivation&& onActivation) {
    int32_t activations = 0;
    while (activations < maxActivations && battle.Outcome() == BattleOutcome::Ongoing) {
        const BattleUnit* unit = battle.CurrentUnit();
        if (unit == nullptr) {
            break;
        }
        const Activation activation = Act(battle, unit);
        ++activations;
        onActivation(*unit, activation);
    }
    return activations;
}
} // namespace EnemyPlanner

} // namespace Quorvane::Core
