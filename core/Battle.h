#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "core/Units.h"

namespace Quorvane::Core {

// These values cross the wire and the presentation layer.
enum class ActionResult : int32_t {
    Ok = 0,
    NotYourTurn = 1,
    UnitDead = 2,
    OutOfRange = 3,
    TileOccupied = 4,
    TileBlocked = 5,
    TargetNotHostile = 6,
    AlreadyActed = 7,
};

enum class BattleOutcome : int32_t { Ongoing = 0, PlayerWins = 1, EnemyWins = 2 };

// The state of one fight and the only place where it changes. Every operation is deterministic:
// the same construction and the same actions give the same state on every device and on the
// game server.
//
// Units are handed out as pointers into the battle's own list. The actions accept only such
// pointers: a unit that belongs to another battle counts as absent.
class Battle {
public:
    inline static const std::string DuplicateIdsMessage = "Aynı kimlikli birden fazla birim: ";
    inline static const std::string DuplicateIdsHint = ". Her birime benzersiz bir örnek kimliği verin.";

    // Throws ArgumentError when two units share an id.
    Battle(Battlefield field, std::vector<BattleUnit> units);

    const Battlefield& Field() const { return _field; }
    int32_t Round() const { return _round; }
    const std::vector<BattleUnit>& Units() const { return _units; }
    // Unit ids by speed, fastest first; fixed for the whole battle, dead units keep their slots.
    const std::vector<std::string>& TurnOrder() const { return _turnOrder; }

    std::vector<const BattleUnit*> LivingUnits() const;
    // The side whose slot is up. A battle without units reports the player's side.
    Team CurrentTeam() const;
    std::vector<const BattleUnit*> ActivatableUnits() const;
    bool IsActivatable(const BattleUnit* unit) const;
    const BattleUnit* CurrentUnit() const;
    BattleOutcome Outcome() const;

    const BattleUnit* UnitById(const std::string& id) const;
    BattleUnit* UnitById(const std::string& id);
    const BattleUnit* UnitAt(GridPosition position) const;
    BattleUnit* UnitAt(GridPosition position);
    PositionSet OccupiedTiles() const;

    PositionSet LegalMoves(const BattleUnit* unit) const;
    std::vector<const BattleUnit*> LegalTargets(const BattleUnit* unit) const;
    // The damage `attacker` would deal to `target` standing on `attackerPosition`.
    int32_t PredictDamage(const BattleUnit* attacker, const BattleUnit* target, GridPosition attackerPosition) const;
    int32_t CountAdjacentEnemies(const BattleUnit* target) const;

    // PredictDamage in two steps, for the planner, which tries each target from many tiles: first
    // what does not depend on the attacker's tile, then the damage from one tile.
    struct StrikeBasis {
        int32_t BaseDamage;     // from the effective attack and defense
        int32_t OthersAdjacent; // the target's other living foes next to it
    };
    StrikeBasis StrikeBasisFor(const BattleUnit& attacker, const BattleUnit& target) const;
    static int32_t DamageFrom(const StrikeBasis& basis, const BattleUnit& attacker, const BattleUnit& target,
                              GridPosition attackerPosition);

    // Indexes into Units() in ordinal id order (ids never change).
    const std::vector<size_t>& UnitIndicesById() const { return _idOrder; }

    ActionResult Move(const BattleUnit* unit, GridPosition destination);
    ActionResult Attack(const BattleUnit* attacker, const BattleUnit* target);
    ActionResult Wait(const BattleUnit* unit);

    // The legal moves of a living unit, in search order, without building a set.
    template <typename OnMove>
    void VisitLegalMoves(const BattleUnit& unit, OnMove&& onMove) const;
    // A non-zero byte per tile (Battlefield::IndexOf) that a living unit stands on.
    void MarkOccupied(uint8_t* mask) const;

private:
    // The battle's own copy of `unit`, or nullptr for a unit of another battle.
    BattleUnit* Own(const BattleUnit* unit);
    size_t IndexOf(const BattleUnit& unit) const { return static_cast<size_t>(&unit - _units.data()); }
    bool Owns(const BattleUnit* unit) const;
    const BattleUnit& SlotUnit(size_t slot) const { return _units[_slotUnits[slot]]; }
    bool SideCanAct(Team team) const;

    ActionResult ValidateActor(const BattleUnit* unit) const;
    void ApplyPassiveOnHit(const BattleUnit& attacker, BattleUnit& target);
    void EndTurn(const BattleUnit& unit);
    void AdvanceTurn();

    std::vector<BattleUnit> _units;
    std::vector<std::string> _turnOrder;
    std::vector<size_t> _slotUnits;       // unit index of each turn-order slot
    std::vector<uint8_t> _actedThisRound; // per unit index: its activation has ended this round
    std::vector<size_t> _idOrder;
    int32_t _turnIndex = 0;
    Battlefield _field;
    int32_t _round = 1;
};

template <typename OnMove>
void Battle::VisitLegalMoves(const BattleUnit& unit, OnMove&& onMove) const {
    if (!unit.IsAlive()) {
        return;
    }
    TileScratch<uint8_t> occupied(_field.TileCount(), 0);
    MarkOccupied(occupied.Data());
    if (_field.IsInside(unit.Position())) {
        occupied[_field.IndexOf(unit.Position())] = 0;
    }
    _field.VisitReachable(unit.Position(), unit.MoveRange(), occupied.Data(), onMove);
}

} // namespace Quorvane::Core
