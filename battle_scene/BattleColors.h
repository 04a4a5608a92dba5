#pragma once

#include "core/Units.h"
#include "host/gfx/Color.h"
#include "presentation/BattleViewModel.h"

namespace Quorvane::BattleScene {

// The colours of the board and the figures. Each tile's marker lies over it as a soft overlay in
// its colour and with a pattern of its own (BoardTextures), so the player reads the state of the
// turn from the floor alone: blue where the selected unit may go, orange where it can hit, pink
// where the enemy is about to hit.
namespace BattleColors {
using Host::Color;

inline constexpr Color TileIdle{0.60f, 0.61f, 0.66f, 1};
inline constexpr Color TileBlocked{0.14f, 0.14f, 0.17f, 1};
inline constexpr Color TileReachable{0.38f, 0.66f, 1.00f, 1};
inline constexpr Color TilePreviewStand{0.55f, 0.82f, 1.00f, 1};
inline constexpr Color TileTarget{1.00f, 0.55f, 0.42f, 1};
inline constexpr Color TilePendingTarget{1.00f, 0.42f, 0.28f, 1};
inline constexpr Color TileThreatened{1.00f, 0.34f, 0.60f, 1};
inline constexpr Color TileActiveUnit{0.92f, 0.86f, 0.55f, 1};
inline constexpr Color PlayerUnit{0.20f, 0.85f, 0.48f, 1};
inline constexpr Color EnemyUnit{0.95f, 0.26f, 0.26f, 1};
inline constexpr Color ActiveOutline{1.00f, 0.92f, 0.45f, 1};

inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color HealthBarBackground{0.10f, 0.10f, 0.12f, 1};
inline constexpr Color DamageNumber{1, 0.45f, 0.4f, 1};

// The tile colour of a marker; TileIdle for None and any value it does not know.
Color ColorFor(Presentation::TileMarker marker);

// The colour of an attack beam by the attacker's class; white when the attacker is no roster
// character.
Color BeamColour(const Core::CharacterDefinition* character);

// `from` moved toward `to` by `amount` (0-1), alpha kept.
Color Toward(const Color& from, const Color& to, float amount);

// The health bar's colour at a fill fraction: red when empty, green when full.
Color HealthColor(float fraction);
} // namespace BattleColors

} // namespace Quorvane::BattleScene
