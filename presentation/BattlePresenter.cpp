/*
 * Turns taps into battle commands and the battle's state into a drawable model. A tap goes through
 * Tap to TapEnemy or TapEmptyTile, which remember a first choice in _standAt or _pendingTargetId
 * and pass a confirmed one to Apply. Apply either executes the commands on the battle or hands
 * them to the sink, whose echoes return through ApplyRemote. Build reads the same selection to
 * mark tiles and preview damage, so what it shows matches what the next tap would do. Whatever
 * acts on the battle ends by clearing the chosen tile and target, since they were picked for the
 * earlier state.
 */
#include "presentation/BattlePresenter.h"

#include <algorithm>

namespace Quorvane::Presentation {

using Core::BattleCommand;
using Core::BattleUnit;
using Core::GridPosition;

namespace {

// A later marker on the same tile replaces the earlier one; the tile keeps its place in the list.
void SetMarker(std::vector<TileView>& tiles, GridPosition position, TileMarker marker) {
    // Searching first keeps one entry for a tile, which is what lets MarkerAt stop at its first
    // match.
    for (TileView& tile : tiles) {
        if (tile.Position == position) {
            tile.Marker = marker;
            return;
        }
    }
    tiles.push_back({position, marker});
}

UnitView ViewOf(const BattleUnit& unit, bool isActive, bool canAct) {
    // The values follow the member order of UnitView. Several neighbours share the type int32_t,
    // so swapping two of those fields there would compile and show wrong numbers.
    UnitView view{unit.Id(), unit.Name(), unit.Team(), unit.Position(), unit.Health(),  unit.MaxHealth(),
                  isActive,  {},          canAct,      unit.Attack(),   unit.Defense(), unit.Speed()};
    view.Effects.reserve(unit.Effects().size());
    for (const Core::StatusEffect& effect : unit.Effects()) {
        view.Effects.push_back(effect.Id());
    }
    return view;
}

} // namespace

TileMarker BattleViewModel::MarkerAt(GridPosition position) const {
    for (const TileView& tile : Tiles) {
        if (tile.Position == position) {
            return tile.Marker;
        }
    }
    return TileMarker::None;
}

bool BattlePresenter::IsPlayerTurn() const {
    const BattleUnit* current = _battle.CurrentUnit();
    return current != nullptr && current->Team() == _myTeam && _battle.Outcome() == Core::BattleOutcome::Ongoing;
}

const BattleUnit* BattlePresenter::SelectedUnit() const {
    if (_selectedUnitId) {
        const BattleUnit* selected = _battle.UnitById(*_selectedUnitId);
        if (_battle.IsActivatable(selected)) {
            return selected;
        }
        _selectedUnitId.reset();
    }
    // This may be null, so callers test the result before using it.
    return _battle.CurrentUnit();
}

bool BattlePresenter::Select(const std::string& unitId) {
    if (!_battle.IsActivatable(_battle.UnitById(unitId))) {
        return false;
    }
    _selectedUnitId = unitId;
    // The move tile and target were chosen for the unit selected before; kept, they would be read
    // as choices of the new one.
    ClearSelection();
    return true;
}

void BattlePresenter::ClearSelection() {
    _standAt.reset();
    _pendingTargetId.reset();
}

// Before a move tile is chosen, the unit counts as standing where it is.
GridPosition BattlePresenter::StandTile(const BattleUnit& unit) const { return _standAt.value_or(unit.Position()); }

BattlePresenter::CommandList BattlePresenter::Tap(GridPosition position) {
    const BattleUnit* unit = IsPlayerTurn() ? SelectedUnit() : nullptr;
    if (unit == nullptr) {
        return Nothing;
    }
    const BattleUnit* tapped = _battle.UnitAt(position);
    if (tapped == nullptr) {
        return TapEmptyTile(*unit, position);
    }
    if (tapped->Team() != unit->Team()) {
        return TapEnemy(*unit, *tapped);
    }
    if (tapped == unit) {
        // Tapping the selected unit itself takes back the chosen tile and target.
        ClearSelection();
    } else {
        Select(tapped->Id());
    }
    return Nothing;
}

// Range is measured from the stand tile, not from the unit. With a range of 2, an enemy 5 away can
// be hit once a move tile 2 away from it is chosen: the first tap marks it as pending, the second
// sends Move, then Attack.
BattlePresenter::CommandList BattlePresenter::TapEnemy(const BattleUnit& unit, const BattleUnit& enemy) {
    const GridPosition stand = StandTile(unit);
    if (stand.DistanceTo(enemy.Position()) > unit.AttackRange()) {
        return Nothing;
    }
    // Tapping a different enemy in range moves the pending mark to it and attacks nobody.
    if (_pendingTargetId != enemy.Id()) {
        _pendingTargetId = enemy.Id();
        return Nothing;
    }
    CommandList commands;
    // The move has to precede the attack, because the range check above holds for the stand tile.
    // A unit that stays put sends the attack alone.
    if (stand != unit.Position()) {
        commands.push_back(BattleCommand::Move(unit.Id(), stand));
    }
    commands.push_back(BattleCommand::Attack(unit.Id(), enemy.Id()));
    return Apply(std::move(commands));
}

// The unit's own tile always holds the unit, so an empty tile is a move tile or nothing.
BattlePresenter::CommandList BattlePresenter::TapEmptyTile(const BattleUnit& unit, GridPosition tile) {
    if (!_battle.LegalMoves(&unit).contains(tile)) {
        return Nothing;
    }
    if (_standAt == tile) {
        return Apply({BattleCommand::Move(unit.Id(), tile)});
    }
    _standAt = tile;
    // The pending target was checked from the old stand tile and may be out of reach from the new
    // one.
    _pendingTargetId.reset();
    return Nothing;
}

BattlePresenter::CommandList BattlePresenter::Wait() {
    const BattleUnit* unit = IsPlayerTurn() ? SelectedUnit() : nullptr;
    if (unit == nullptr) {
        return Nothing;
    }
    // A move tile that was chosen but not confirmed is not walked to; Apply discards it.
    return Apply({BattleCommand::Wait(unit->Id())});
}

// The selected unit id is kept: once that unit has attacked or waited, SelectedUnit falls back to
// the current unit by itself.
BattlePresenter::CommandList BattlePresenter::Apply(CommandList commands) {
    // With a sink the battle and the transcript stay untouched here. The sink receives a view of
    // this local list, so it must copy the commands if it keeps them beyond the call.
    if (_commandSink) {
        // The server echoes the commands back; they are applied then, through ApplyRemote.
        _commandSink(commands);
        ClearSelection();
        return commands;
    }
    CommandList accepted;
    for (BattleCommand& command : commands) {
        // The first refusal ends the list, but earlier commands stay done: if Move succeeds and
        // Attack is refused, the move remains in the battle, the transcript and the returned list.
        if (Core::BattleCommandExtensions::Execute(_battle, command) != Core::ActionResult::Ok) {
            break;
        }
        // The transcript takes its copy before the command is moved into the accepted list.
        _transcript.push_back(command);
        accepted.push_back(std::move(command));
    }
    ClearSelection();
    return accepted;
}

// One call performs one activation, so several computer units in a row need several calls. Nothing
// is added to the transcript.
bool BattlePresenter::AdvanceEnemy() {
    const BattleUnit* current = _battle.CurrentUnit();
    if (_battle.Outcome() != Core::BattleOutcome::Ongoing || current == nullptr || current->Team() == _myTeam) {
        return false;
    }
    // The same whole activation that the server's replay of a solo match performs.
    Core::EnemyPlanner::Act(_battle, current);
    ClearSelection();
    return true;
}

Core::ActionResult BattlePresenter::ApplyRemote(const BattleCommand& command) {
    const Core::ActionResult result = Core::BattleCommandExtensions::Execute(_battle, command);
    // The choices are dropped even when the command was refused.
    ClearSelection();
    return result;
}

BattleViewModel BattlePresenter::Build() const {
    BattleViewModel model;
    model.Round = _battle.Round();
    model.Outcome = _battle.Outcome();
    model.IsPlayerTurn = IsPlayerTurn();
    // SelectedUnit may forget a stale selection here, although Build is const.
    const BattleUnit* active = model.IsPlayerTurn ? SelectedUnit() : _battle.CurrentUnit();
    for (const GridPosition& blocked : _battle.Field().BlockedTiles()) {
        model.Tiles.push_back({blocked, TileMarker::Blocked});
    }
    if (active != nullptr) {
        model.ActiveUnitId = active->Id();
        if (model.IsPlayerTurn) {
            MarkPlayerTurn(*active, model);
        } else {
            MarkEnemyTurn(*active, model);
        }
    }
    model.Units.reserve(_battle.Units().size());
    for (const BattleUnit& unit : _battle.Units()) {
        if (unit.IsAlive()) {
            // The active unit is recognised by address, which also tells apart units that share a
            // name.
            model.Units.push_back(ViewOf(unit, &unit == active, _battle.IsActivatable(&unit)));
        }
    }
    return model;
}

// Previews are measured from the stand tile, so choosing a move tile changes which enemies are
// listed and for how much; reachable tiles are always measured from where the unit stands.
void BattlePresenter::MarkPlayerTurn(const BattleUnit& active, BattleViewModel& model) const {
    // The order of marking decides what shows, since later markers win: a chosen move tile is
    // first Reachable, then PreviewStand, and the active unit's own tile comes last.
    _battle.VisitLegalMoves(active,
                            [&model](GridPosition tile) { SetMarker(model.Tiles, tile, TileMarker::Reachable); });
    const GridPosition stand = StandTile(active);
    for (const BattleUnit& unit : _battle.Units()) {
        if (!unit.IsAlive() || unit.Team() == active.Team() ||
            stand.DistanceTo(unit.Position()) > active.AttackRange()) {
            continue;
        }
        const int32_t damage = _battle.PredictDamage(&active, &unit, stand);
        // Damage equal to the remaining health is lethal: 12 against 12 kills, 11 does not.
        TargetPreview preview{unit.Id(), stand, damage, damage >= unit.Health()};
        const bool pending = _pendingTargetId == unit.Id();
        SetMarker(model.Tiles, unit.Position(), pending ? TileMarker::PendingTarget : TileMarker::Target);
        if (pending) {
            // The preview is copied here before the move below empties it, so a pending target
            // appears both in Pending and in Previews.
            model.Pending = preview;
        }
        model.Previews.push_back(std::move(preview));
    }
    if (_standAt) {
        SetMarker(model.Tiles, *_standAt, TileMarker::PreviewStand);
    }
    SetMarker(model.Tiles, active.Position(), TileMarker::ActiveUnit);
}

// The intent shown is the one AdvanceEnemy will perform on this same state. A remote opponent's
// next action is unknown: only the acting unit is marked, with no telegraph.
void BattlePresenter::MarkEnemyTurn(const BattleUnit& active, BattleViewModel& model) const {
    if (_commandSink) {
        SetMarker(model.Tiles, active.Position(), TileMarker::ActiveUnit);
        return;
    }
    const Core::EnemyIntent intent = Core::EnemyPlanner::Plan(_battle, &active);
    model.Telegraph = TelegraphView{active.Id(),    intent.Kind, intent.MoveTo, intent.TargetId, intent.PredictedDamage,
                                    intent.IsLethal};
    SetMarker(model.Tiles, active.Position(), TileMarker::ActiveUnit);
    // An intent without a target leaves just the acting unit marked, though the telegraph is still
    // filled in.
    if (intent.TargetId) {
        if (const BattleUnit* target = _battle.UnitById(*intent.TargetId)) {
            SetMarker(model.Tiles, target->Position(), TileMarker::Threatened);
        }
    }
}

} // namespace Quorvane::Presentation
