#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Grid.h"

namespace Quorvane::Core {

enum class Team : int32_t { Player = 0, Enemy = 1 };

enum class CharacterClass : int32_t { Assassin = 0, Tank = 1, Sniper = 2, Hacker = 3, Mage = 4 };

enum class PassiveKind : int32_t { None = 0, Weaken = 1, ArmorBreak = 2, Flanker = 3, Steady = 4 };

namespace TeamExtensions {
// Enemy for Player; Player for every other value.
Team Opponent(Team team);
} // namespace TeamExtensions

// The built-in template a battle unit is made from.
struct CharacterDefinition {
    std::string Name;
    CharacterClass Class = CharacterClass::Assassin;
    int32_t Attack = 0;
    int32_t Defense = 0;
    int32_t Speed = 0;
    PassiveKind Passive = PassiveKind::None;
    std::string PassiveText;
};

namespace EffectIds {
inline constexpr const char* Weaken = "weaken";
inline constexpr const char* ArmorBreak = "armor_break";
} // namespace EffectIds

// A timed percentage modifier on one unit.
class StatusEffect {
public:
    StatusEffect(std::string id, int32_t roundsRemaining, int32_t attackPercent, int32_t defensePercent);

    const std::string& Id() const { return _id; }
    int32_t RoundsRemaining() const { return _roundsRemaining; }
    int32_t AttackPercent() const { return _attackPercent; }
    int32_t DefensePercent() const { return _defensePercent; }
    bool IsExpired() const { return _roundsRemaining <= 0; }

    void Tick() { --_roundsRemaining; }
    // Re-applying an effect extends it but never shortens it.
    void Refresh(int32_t rounds);
    // "weaken (3 tur)".
    std::string ToString() const;

private:
    std::string _id;
    int32_t _roundsRemaining;
    int32_t _attackPercent;
    int32_t _defensePercent;
};

// The combat arithmetic: 32-bit integers, division truncating toward zero, nothing random.
namespace CombatMath {
inline constexpr int32_t FlankerBonusPercent = 40;
inline constexpr int32_t SteadyBonusPercent = 30;
inline constexpr int32_t ArmorBreakPercent = -25;
inline constexpr int32_t ArmorBreakRounds = 2;
inline constexpr int32_t WeakenPercent = -20;
inline constexpr int32_t WeakenRounds = 3;
inline constexpr int32_t SurroundedBonusPercent = 50;
inline constexpr int32_t SurroundedThreshold = 2;
inline constexpr int32_t DefenseWeight = 10;

int32_t MaxHealthFor(int32_t defense);
constexpr int32_t MoveRangeFor(int32_t speed) { return speed / 4 + 2; }
// 3 for snipers, 2 for hackers and mages, 1 for every other class.
constexpr int32_t AttackRangeFor(CharacterClass characterClass) {
    switch (characterClass) {
    case CharacterClass::Sniper: return 3;
    case CharacterClass::Hacker:
    case CharacterClass::Mage: return 2;
    default: return 1;
    }
}
int32_t BaseDamage(int32_t attack, int32_t defense);
int32_t DamageWithSurround(int32_t attack, int32_t defense, int32_t attackersAdjacent);
// The surround factor alone: × 150 / 100 from SurroundedThreshold adjacent attackers on.
int32_t ApplySurround(int32_t damage, int32_t attackersAdjacent);
int32_t ApplyDamagePassives(int32_t damage, PassiveKind passive, bool targetSurrounded, bool attackerStayedPut);

// The effect a passive leaves on the unit it hits.
StatusEffect WeakenEffect();
StatusEffect ArmorBreakEffect();
} // namespace CombatMath

// One combatant of a battle. Identity and stats are fixed; position, health, effects and the
// moved flag change as the battle runs.
class BattleUnit {
public:
    BattleUnit(std::string id, std::string name, CharacterClass characterClass, Team team, int32_t attack,
               int32_t defense, int32_t speed, GridPosition position, PassiveKind passive);
    BattleUnit(std::string instanceId, const CharacterDefinition& definition, Team team, GridPosition at);

    const std::string& Id() const { return _id; }
    const std::string& Name() const { return _name; }
    CharacterClass Class() const { return _class; }
    PassiveKind Passive() const { return _passive; }
    Core::Team Team() const { return _team; }
    bool MovedThisTurn() const { return _movedThisTurn; }
    int32_t Attack() const { return _attack; }
    int32_t Defense() const { return _defense; }
    int32_t Speed() const { return _speed; }
    int32_t MaxHealth() const { return _maxHealth; }
    int32_t Health() const { return _health; }
    GridPosition Position() const { return _position; }
    const std::vector<StatusEffect>& Effects() const { return _effects; }

    bool IsAlive() const { return _health > 0; }
    int32_t MoveRange() const { return CombatMath::MoveRangeFor(_speed); }
    int32_t AttackRange() const { return CombatMath::AttackRangeFor(_class); }
    int32_t EffectiveAttack() const;
    int32_t EffectiveDefense() const;

    void MoveTo(GridPosition position);
    void BeginTurn() { _movedThisTurn = false; }
    void TakeDamage(int32_t amount);
    // An effect whose id the unit already carries only extends the one in place.
    void ApplyEffect(const StatusEffect& effect);
    bool HasEffect(const std::string& id) const;
    void TickEffects();

    // base adjusted by percent; any non-zero adjustment leaves at least 1.
    static int32_t ApplyPercent(int32_t baseValue, int32_t percent);
    // "NeonRay(18/18) @(3,0)".
    std::string ToString() const;

private:
    std::string _id;
    std::string _name;
    CharacterClass _class;
    PassiveKind _passive;
    Core::Team _team;
    bool _movedThisTurn = false;
    int32_t _attack;
    int32_t _defense;
    int32_t _speed;
    int32_t _maxHealth;
    int32_t _health;
    GridPosition _position;
    std::vector<StatusEffect> _effects;
};

} // namespace Quorvane::Core
