/*
 * Computes combat numbers and keeps the changing state of one unit. Maximum health is derived once
 * from the defense; after that, effects never rewrite attack or defense but are summed as
 * percentages whenever an effective value is asked for. The damage functions depend on their
 * arguments alone, and only TakeDamage lowers health. Effects enter through ApplyEffect, which
 * keeps one entry per id, and leave through TickEffects.
 */
#include "core/Units.h"

#include <algorithm>
#include <limits>

namespace Quorvane::Core {

namespace {

// The rules are 32-bit arithmetic; intermediate products are taken in 64 bits and saturated so
// that stats from outside (a server set-up) can never overflow.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// value × percent / 100, truncated, but never below 1.
int32_t ScaleAtLeastOne(int64_t value, int64_t percent) {
    // Testing the product before dividing also sends zero and negative results to 1: 1 × 80 = 80
    // gives 1, while 12 × 80 = 960 gives 9.
    const int64_t scaled = value * percent;
    return scaled < 100 ? 1 : Saturate(scaled / 100);
}

} // namespace

Team TeamExtensions::Opponent(Team team) { return team == Team::Player ? Team::Enemy : Team::Player; }

StatusEffect::StatusEffect(std::string id, int32_t roundsRemaining, int32_t attackPercent, int32_t defensePercent)
    : _id(std::move(id)), _roundsRemaining(roundsRemaining), _attackPercent(attackPercent),
      _defensePercent(defensePercent) {}

void StatusEffect::Refresh(int32_t rounds) { _roundsRemaining = std::max(_roundsRemaining, rounds); }

std::string StatusEffect::ToString() const { return _id + " (" + std::to_string(_roundsRemaining) + " tur)"; }

int32_t CombatMath::MaxHealthFor(int32_t defense) { return Saturate(2 * int64_t{defense} + 12); }

// Attack × 100 / (100 + 10 × defense), rounded to nearest by adding half the divisor before the
// truncating division. Attack 10 against defense 5 has weight 150, and (1000 + 75) / 150 gives 7
// where plain truncation would give 6.
int32_t CombatMath::BaseDamage(int32_t attack, int32_t defense) {
    const int64_t weight = int64_t{defense} * DefenseWeight + 100;
    if (weight <= 0) {
        // Only a negative defense from outside can get here; the hit then lands at full force.
        return std::max(1, attack);
    }
    const int64_t damage = (int64_t{attack} * 100 + weight / 2) / weight;
    return damage >= 2 ? Saturate(damage) : 1;
}

int32_t CombatMath::DamageWithSurround(int32_t attack, int32_t defense, int32_t attackersAdjacent) {
    return ApplySurround(BaseDamage(attack, defense), attackersAdjacent);
}

int32_t CombatMath::ApplySurround(int32_t damage, int32_t attackersAdjacent) {
    if (attackersAdjacent < SurroundedThreshold) {
        return damage;
    }
    // Multiplying before dividing keeps the half until the end: 7 becomes 1050 / 100 = 10, while 1
    // stays 1.
    return Saturate(int64_t{damage} * (100 + SurroundedBonusPercent) / 100);
}

// Only Flanker and Steady change the damage itself: 10 becomes 14 or 13 when their condition
// holds. Weaken and ArmorBreak fall through unchanged, since they act through a StatusEffect on a
// stat.
int32_t CombatMath::ApplyDamagePassives(int32_t damage, PassiveKind passive, bool targetSurrounded,
                                        bool attackerStayedPut) {
    if (passive == PassiveKind::Flanker && targetSurrounded) {
        return ScaleAtLeastOne(damage, 100 + FlankerBonusPercent);
    }
    if (passive == PassiveKind::Steady && attackerStayedPut) {
        return ScaleAtLeastOne(damage, 100 + SteadyBonusPercent);
    }
    return damage;
}

StatusEffect CombatMath::WeakenEffect() { return StatusEffect(EffectIds::Weaken, WeakenRounds, WeakenPercent, 0); }

StatusEffect CombatMath::ArmorBreakEffect() {
    return StatusEffect(EffectIds::ArmorBreak, ArmorBreakRounds, 0, ArmorBreakPercent);
}

// Members are initialised in declaration order, so _health may copy _maxHealth only while the
// class declares _maxHealth first.
BattleUnit::BattleUnit(std::string id, std::string name, CharacterClass characterClass, Core::Team team, int32_t attack,
                       int32_t defense, int32_t speed, GridPosition position, PassiveKind passive)
    : _id(std::move(id)), _name(std::move(name)), _class(characterClass), _passive(passive), _team(team),
      _attack(attack), _defense(defense), _speed(speed), _maxHealth(CombatMath::MaxHealthFor(defense)),
      _health(_maxHealth), _position(position) {}

BattleUnit::BattleUnit(std::string instanceId, const CharacterDefinition& definition, Core::Team team, GridPosition at)
    : BattleUnit(std::move(instanceId), definition.Name, definition.Class, team, definition.Attack, definition.Defense,
                 definition.Speed, at, definition.Passive) {}

// Percentages of different effects add up and are applied once, so they do not compound. Attack 12
// under weaken is 12 × 80 / 100 = 9.
int32_t BattleUnit::EffectiveAttack() const {
    int64_t percent = 0;
    for (const StatusEffect& effect : _effects) {
        percent += effect.AttackPercent();
    }
    return ApplyPercent(_attack, Saturate(percent));
}

int32_t BattleUnit::EffectiveDefense() const {
    int64_t percent = 0;
    for (const StatusEffect& effect : _effects) {
        percent += effect.DefensePercent();
    }
    return ApplyPercent(_defense, Saturate(percent));
}

// The flag is set even when the position is the unit's current one, and stays set until BeginTurn.
void BattleUnit::MoveTo(GridPosition position) {
    _position = position;
    _movedThisTurn = true;
}

// A negative amount counts as 0, so damage can never heal.
void BattleUnit::TakeDamage(int32_t amount) { _health = std::max(0, _health - std::max(0, amount)); }

void BattleUnit::ApplyEffect(const StatusEffect& effect) {
    for (StatusEffect& existing : _effects) {
        if (existing.Id() == effect.Id()) {
            // Only the duration is taken over; the percentages of the effect in place stay, so
            // repeated hits do not stack.
            existing.Refresh(effect.RoundsRemaining());
            return;
        }
    }
    _effects.push_back(effect);
}

bool BattleUnit::HasEffect(const std::string& id) const {
    return std::any_of(_effects.begin(), _effects.end(), [&](const StatusEffect& e) { return e.Id() == id; });
}

void BattleUnit::TickEffects() {
    for (StatusEffect& effect : _effects) {
        effect.Tick();
    }
    // Removal follows the whole countdown: an effect applied with 2 rounds survives the first tick
    // and goes at the second.
    std::erase_if(_effects, [](const StatusEffect& e) { return e.IsExpired(); });
}

int32_t BattleUnit::ApplyPercent(int32_t baseValue, int32_t percent) {
    // Without this return the floor in ScaleAtLeastOne would turn an unmodified base of 0 into 1.
    if (percent == 0) {
        return baseValue;
    }
    return ScaleAtLeastOne(baseValue, 100 + int64_t{percent});
}

std::string BattleUnit::ToString() const {
    return _name + "(" + std::to_string(_health) + "/" + std::to_string(_maxHealth) + ") @" + _position.ToString();
}

} // namespace Quorvane::Core
