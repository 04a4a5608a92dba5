#pragma once

#include "core/Battle.h"
#include "core/EnemyPlanner.h"
#include "core/Grid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::Presentation {

// How a tile is drawn.
enum class TileMarker : int32_t {
    None = 0,
    ActiveUnit = 1,    // the unit whose activation is shown
    Reachable = 2,     // a legal move of the selected unit
    PreviewStand = 3,  // the move tile chosen but not yet confirmed
    Target = 4,        // an enemy the selected unit can hit from its stand tile
    PendingTarget = 5, // that enemy, when it awaits confirmation
    Threatened = 6,    // the target of the computer-side unit's planned attack
    Blocked = 7,
};

struct TileView {
    Core::GridPosition Position;
    TileMarker Marker = TileMarker::None;
};

struct UnitView {
    std::string Id;
    std::string Name;
    Core::Team Team = Core::Team::Player;
    Core::GridPosition Position;
    int32_t Health = 0;
    int32_t MaxHealth = 0;
    bool IsActive = false;
    std::vector<std::string> Effects; // effect ids, in the unit's order
    bool CanAct = false;
    // After gear, before effects.
    int32_t Attack = 0;
    int32_t Defense = 0;
    int32_t Speed = 0;
};

struct TargetPreview {
    std::string TargetId;
    Core::GridPosition From; // the tile the attack would be made from
    int32_t Damage = 0;
    bool IsLethal = false;
};

// What the computer-side unit is about to do.
struct TelegraphView {
    std::string UnitId;
    Core::IntentKind Kind = Core::IntentKind::Wait;
    Core::GridPosition MoveTo;
    std::optional<std::string> TargetId;
    int32_t Damage = 0;
    bool IsLethal = false;
};

// A snapshot of a battle made for drawing. It holds no reference into the battle and is rebuilt
// from scratch after every change.
struct BattleViewModel {
    int32_t Round = 0;
    Core::BattleOutcome Outcome = Core::BattleOutcome::Ongoing;
    bool IsPlayerTurn = false;
    std::optional<std::string> ActiveUnitId;
    std::vector<TileView> Tiles; // only marked tiles, in the order they were first marked
    std::vector<UnitView> Units; // living units, in the battle's order
    std::vector<TargetPreview> Previews;
    std::optional<TargetPreview> Pending;
    std::optional<TelegraphView> Telegraph;

    // The marker of the first listed tile at that position; None when none is listed there.
    TileMarker MarkerAt(Core::GridPosition position) const;
};

} // namespace Quorvane::Presentation
