/*
 * Keeps the state of one battle and applies its rules: whose turn it is, who may act, and what a
 * move, an attack or a wait does. Units live in one vector; the acted flags run parallel to it and
 * the turn slots hold indices into it. Actions are validated first and change nothing when
 * refused. A move leaves the turn open, while an attack or a wait goes through EndTurn, which
 * marks the unit, picks the next slot and, when nobody is left to act, starts a new round.
 */
#include "core/Battle.h"

#include <algorithm>
#include <functional>
#include <map>

#include "core/ArgumentError.h"

namespace Quorvane::Core {

namespace {

// The ids that occur more than once, in order of first occurrence.
std::vector<std::string> DuplicatedIds(const std::vector<BattleUnit>& units) {
    std::map<std::string, int> counts;
    for (const BattleUnit& unit : units) {
        ++counts[unit.Id()];
    }
    std::vector<std::string> duplicated;
    for (const BattleUnit& unit : units) {
        int& count = counts[unit.Id()];
        if (count > 1) {
            duplicated.push_back(unit.Id());
            // Zeroed once reported, so the later copies are skipped: ids a, b, a, b, a give a, b.
            count = 0;
        }
    }
    return duplicated;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : separator) + parts[i];
    }
    return text;
}

} // namespace

// The flags are sized from _units after the move into it, so _units has to be declared before
// _actedThisRound in the class: members are initialised in declaration order.
Battle::Battle(Battlefield field, std::vector<BattleUnit> units)
    : _units(std::move(units)), _actedThisRound(_units.size(), 0), _field(std::move(field)) {
    const std::vector<std::string> duplicated = DuplicatedIds(_units);
    if (!duplicated.empty()) {
        throw ArgumentError(DuplicateIdsMessage + Joined(duplicated, ", ") + DuplicateIdsHint, "units");
    }
    _slotUnits.resize(_units.size());
    for (size_t i = 0; i < _units.size(); ++i) {
        _slotUnits[i] = i;
    }
    // Fastest first, ties by id. Ids are unique after the check above, so no two units compare
    // equal and the order does not depend on how the units were passed in.
    std::sort(_slotUnits.begin(), _slotUnits.end(), [this](size_t a, size_t b) {
        if (_units[a].Speed() != _units[b].Speed()) {
            return _units[a].Speed() > _units[b].Speed();
        }
        return _units[a].Id() < _units[b].Id();
    });
    for (size_t index : _slotUnits) {
        _turnOrder.push_back(_units[index].Id());
    }
    _idOrder.resize(_units.size());
    for (size_t i = 0; i < _units.size(); ++i) {
        _idOrder[i] = i;
    }
    std::sort(_idOrder.begin(), _idOrder.end(), [this](size_t a, size_t b) { return _units[a].Id() < _units[b].Id(); });
}

// Tests whether the pointer lies inside _units, so a copy of a unit with the same id is not owned.
// std::less is used because plain < on pointers into different objects has no specified result.
// With no units the range is empty and the answer is false.
bool Battle::Owns(const BattleUnit* unit) const {
    const std::less<const BattleUnit*> before;
    return unit != nullptr && !before(unit, _units.data()) && before(unit, _units.data() + _units.size());
}

BattleUnit* Battle::Own(const BattleUnit* unit) { return Owns(unit) ? &_units[IndexOf(*unit)] : nullptr; }

std::vector<const BattleUnit*> Battle::LivingUnits() const {
    std::vector<const BattleUnit*> living;
    for (const BattleUnit& unit : _units) {
        if (unit.IsAlive()) {
            living.push_back(&unit);
        }
    }
    return living;
}

// A slot decides which side acts, not which unit: any living unit of that side that has not acted
// this round may take the turn.
Team Battle::CurrentTeam() const {
    if (_slotUnits.empty()) {
        return Team::Player;
    }
    return SlotUnit(static_cast<size_t>(_turnIndex) % _slotUnits.size()).Team();
}

bool Battle::IsActivatable(const BattleUnit* unit) const {
    // Owns has to come first: it rejects null and foreign pointers before they are dereferenced or
    // turned into an index.
    return Owns(unit) && unit->IsAlive() && _actedThisRound[IndexOf(*unit)] == 0 && unit->Team() == CurrentTeam();
}

std::vector<const BattleUnit*> Battle::ActivatableUnits() const {
    std::vector<const BattleUnit*> activatable;
    for (const BattleUnit& unit : _units) {
        if (IsActivatable(&unit)) {
            activatable.push_back(&unit);
        }
    }
    return activatable;
}

// Offers the slot's own unit, or else the first unit of its side that can still act. With slots A,
// X, B and A and B on one side, B may act in the first slot; when the third slot comes up B is
// done, so A is offered.
const BattleUnit* Battle::CurrentUnit() const {
    if (_slotUnits.empty()) {
        return nullptr;
    }
    const BattleUnit& slotUnit = SlotUnit(static_cast<size_t>(_turnIndex) % _slotUnits.size());
    if (IsActivatable(&slotUnit)) {
        return &slotUnit;
    }
    for (const BattleUnit& unit : _units) {
        if (IsActivatable(&unit)) {
            return &unit;
        }
    }
    return nullptr;
}

// A side wins when it alone has living units. With nobody alive on either side, or no units at
// all, the result is Ongoing.
BattleOutcome Battle::Outcome() const {
    bool playerAlive = false;
    bool enemyAlive = false;
    for (const BattleUnit& unit : _units) {
        if (unit.IsAlive()) {
            (unit.Team() == Team::Player ? playerAlive : enemyAlive) = true;
        }
    }
    if (playerAlive && !enemyAlive) {
        return BattleOutcome::PlayerWins;
    }
    if (enemyAlive && !playerAlive) {
        return BattleOutcome::EnemyWins;
    }
    return BattleOutcome::Ongoing;
}

const BattleUnit* Battle::UnitById(const std::string& id) const {
    for (const BattleUnit& unit : _units) {
        if (unit.Id() == id) {
            return &unit;
        }
    }
    return nullptr;
}

BattleUnit* Battle::UnitById(const std::string& id) {
    // as_const selects the const overload; without it this function would call itself for ever.
    // Casting const away is valid because the battle itself is not const here.
    return const_cast<BattleUnit*>(std::as_const(*this).UnitById(id));
}

const BattleUnit* Battle::UnitAt(GridPosition position) const {
    for (const BattleUnit& unit : _units) {
        // The dead are skipped, so a fallen unit's tile can be entered again.
        if (unit.IsAlive() && unit.Position() == position) {
            return &unit;
        }
    }
    return nullptr;
}

BattleUnit* Battle::UnitAt(GridPosition position) {
    return const_cast<BattleUnit*>(std::as_const(*this).UnitAt(position));
}

PositionSet Battle::OccupiedTiles() const {
    PositionSet occupied;
    for (const BattleUnit& unit : _units) {
        if (unit.IsAlive()) {
            occupied.insert(unit.Position());
        }
    }
    return occupied;
}

// Only sets entries to 1 and never clears any, so the caller provides a zeroed mask with an entry
// for each board index. The inside test matters because the constructor does not check positions,
// and a unit off the board must not cause a write outside the mask.
void Battle::MarkOccupied(uint8_t* mask) const {
    for (const BattleUnit& unit : _units) {
        if (unit.IsAlive() && _field.IsInside(unit.Position())) {
            mask[_field.IndexOf(unit.Position())] = 1;
        }
    }
}

PositionSet Battle::LegalMoves(const BattleUnit* unit) const {
    PositionSet moves;
    if (unit != nullptr) {
        VisitLegalMoves(*unit, [&](GridPosition tile) { moves.insert(tile); });
    }
    return moves;
}

// Goes by life, side and range from the present position. Whether the unit may act now is not
// considered; Attack checks that itself.
std::vector<const BattleUnit*> Battle::LegalTargets(const BattleUnit* unit) const {
    std::vector<const BattleUnit*> targets;
    if (unit == nullptr || !unit->IsAlive()) {
        return targets;
    }
    for (const BattleUnit& other : _units) {
        if (other.IsAlive() && other.Team() != unit->Team() &&
            unit->Position().DistanceTo(other.Position()) <= unit->AttackRange()) {
            targets.push_back(&other);
        }
    }
    return targets;
}

int32_t Battle::PredictDamage(const BattleUnit* attacker, const BattleUnit* target,
                              GridPosition attackerPosition) const {
    if (attacker == nullptr || target == nullptr || !target->IsAlive()) {
        return 0;
    }
    return DamageFrom(StrikeBasisFor(*attacker, *target), *attacker, *target, attackerPosition);
}

// Gathers the part of a strike that does not depend on where the attacker stands, so several
// positions can be tried without going through the units again. The attacker is left out by
// address, so it must be the battle's own unit: a copy would not match, and the original could be
// counted as a helper.
Battle::StrikeBasis Battle::StrikeBasisFor(const BattleUnit& attacker, const BattleUnit& target) const {
    int32_t others = 0;
    for (const BattleUnit& unit : _units) {
        if (&unit != &attacker && unit.IsAlive() && unit.Team() != target.Team() &&
            unit.Position().IsAdjacentTo(target.Position())) {
            ++others;
        }
    }
    return {CombatMath::BaseDamage(attacker.EffectiveAttack(), target.EffectiveDefense()), others};
}

int32_t Battle::DamageFrom(const StrikeBasis& basis, const BattleUnit& attacker, const BattleUnit& target,
                           GridPosition attackerPosition) {
    if (attackerPosition.DistanceTo(target.Position()) > attacker.AttackRange()) {
        return 0;
    }
    // The attacker is counted where it would stand, not where it stands now.
    const int32_t adjacent = basis.OthersAdjacent + (attackerPosition.IsAdjacentTo(target.Position()) ? 1 : 0);
    const int32_t damage = CombatMath::ApplySurround(basis.BaseDamage, adjacent);
    const bool surrounded = adjacent >= CombatMath::SurroundedThreshold;
    // Both tests are needed: the first rules out a planned move to another tile, the second a move
    // already made this turn.
    const bool stayedPut = attackerPosition == attacker.Position() && !attacker.MovedThisTurn();
    return CombatMath::ApplyDamagePassives(damage, attacker.Passive(), surrounded, stayedPut);
}

int32_t Battle::CountAdjacentEnemies(const BattleUnit* target) const {
    if (target == nullptr) {
        return 0;
    }
    int32_t count = 0;
    for (const BattleUnit& unit : _units) {
        if (unit.IsAlive() && unit.Team() != target->Team() && unit.Position().IsAdjacentTo(target->Position())) {
            ++count;
        }
    }
    return count;
}

// The order of the tests decides the answer: a unit that has acted gets AlreadyActed even during
// the other side's turn. Null and foreign pointers are reported as UnitDead.
ActionResult Battle::ValidateActor(const BattleUnit* unit) const {
    if (!Owns(unit) || unit->Health() <= 0) {
        return ActionResult::UnitDead;
    }
    if (_actedThisRound[IndexOf(*unit)] != 0) {
        return ActionResult::AlreadyActed;
    }
    if (unit->Team() != CurrentTeam()) {
        return ActionResult::NotYourTurn;
    }
    return ActionResult::Ok;
}

ActionResult Battle::Move(const BattleUnit* unit, GridPosition destination) {
    const ActionResult actor = ValidateActor(unit);
    if (actor != ActionResult::Ok) {
        return actor;
    }
    if (!_field.IsInside(destination)) {
        return ActionResult::OutOfRange;
    }
    if (_field.IsBlocked(destination)) {
        return ActionResult::TileBlocked;
    }
    // This finds the moving unit as well, so a move to its own tile is refused as occupied.
    if (UnitAt(destination) != nullptr) {
        return ActionResult::TileOccupied;
    }
    bool reachable = false;
    // Uses the same visitor as LegalMoves, so the tiles shown as legal and the tiles accepted here
    // cannot drift apart.
    VisitLegalMoves(*unit, [&](GridPosition tile) { reachable = reachable || tile == destination; });
    if (!reachable) {
        return ActionResult::OutOfRange;
    }
    Own(unit)->MoveTo(destination);
    return ActionResult::Ok;
}

ActionResult Battle::Attack(const BattleUnit* attacker, const BattleUnit* target) {
    const ActionResult actor = ValidateActor(attacker);
    if (actor != ActionResult::Ok) {
        return actor;
    }
    BattleUnit* victim = Own(target);
    if (victim == nullptr || !victim->IsAlive()) {
        return ActionResult::UnitDead;
    }
    if (victim->Team() == attacker->Team()) {
        return ActionResult::TargetNotHostile;
    }
    if (attacker->Position().DistanceTo(victim->Position()) > attacker->AttackRange()) {
        return ActionResult::OutOfRange;
    }
    // The damage is worked out by the same function as the preview and before the on-hit effects
    // are added, so a weakening or armour-breaking hit does not change its own damage.
    victim->TakeDamage(PredictDamage(attacker, victim, attacker->Position()));
    // On-hit effects land even when the hit was fatal.
    ApplyPassiveOnHit(*attacker, *victim);
    EndTurn(*attacker);
    return ActionResult::Ok;
}

ActionResult Battle::Wait(const BattleUnit* unit) {
    const ActionResult actor = ValidateActor(unit);
    if (actor == ActionResult::Ok) {
        EndTurn(*unit);
    }
    return actor;
}

void Battle::ApplyPassiveOnHit(const BattleUnit& attacker, BattleUnit& target) {
    if (attacker.Passive() == PassiveKind::Weaken) {
        target.ApplyEffect(CombatMath::WeakenEffect());
    } else if (attacker.Passive() == PassiveKind::ArmorBreak) {
        target.ApplyEffect(CombatMath::ArmorBreakEffect());
    }
}

bool Battle::SideCanAct(Team team) const {
    for (size_t i = 0; i < _units.size(); ++i) {
        if (_units[i].Team() == team && _units[i].IsAlive() && _actedThisRound[i] == 0) {
            return true;
        }
    }
    return false;
}

void Battle::EndTurn(const BattleUnit& unit) {
    // Marked before advancing, because AdvanceTurn reads these flags; otherwise the unit that just
    // acted would still count as able to act.
    _actedThisRound[IndexOf(unit)] = 1;
    AdvanceTurn();
    // Null when a new round opens on a slot whose side has nobody left alive.
    if (const BattleUnit* next = CurrentUnit()) {
        _units[IndexOf(*next)].BeginTurn();
    }
}

void Battle::AdvanceTurn() {
    const size_t slots = _slotUnits.size();
    for (size_t i = 1; i <= slots; ++i) {
        // Looks ahead from the next slot and wraps around. A dead unit's slot still counts for its
        // side: with slots A, X, Y and X dead, the turn after A stops at X's slot and CurrentUnit
        // offers Y.
        const size_t slot = (static_cast<size_t>(_turnIndex) + i) % slots;
        if (SideCanAct(SlotUnit(slot).Team())) {
            _turnIndex = static_cast<int32_t>(slot);
            return;
        }
    }
    // Nobody left to act: the round ends and timed effects run down, dead units' included.
    std::fill(_actedThisRound.begin(), _actedThisRound.end(), 0);
    for (BattleUnit& each : _units) {
        each.TickEffects();
    }
    ++_round;
    // A new round starts again at the first slot, so the side of the fastest unit opens it,
    // wherever the last round stopped.
    _turnIndex = 0;
}

} // namespace Quorvane::Core
