#pragma once

#include <memory>

#include "host/gfx/Texture.h"
#include "presentation/BattleViewModel.h"

namespace Quorvane::BattleScene {

// The board's own pictures, drawn in white and grey so that a tint gives them their colour; made
// once per process.
namespace BoardTextures {
// A floor plate with a bevel (lit upper-left edge, shaded lower-right edge) and a fine groove, for
// an arena whose packaged floor picture is missing.
std::shared_ptr<const Host::Texture> FloorPlate();
// A raised block's face: bright edges that catch the light around a faintly brushed middle.
std::shared_ptr<const Host::Texture> BlockFace();
// A block's shadow on the floor: black, its coverage soft toward the edges.
std::shared_ptr<const Host::Texture> SoftShadow();
// The ring a figure stands in: a soft dark contact shadow with a bright ring at its rim.
std::shared_ptr<const Host::Texture> BaseRing();
// A tile's marker as a soft overlay. Each marker has a pattern of its own, so it reads without its
// colour (in grey scale, to a colour-blind player): reach is a soft fill inside a thin border, the
// stand tile a fuller fill with a dot, a target diagonal stripes inside corner brackets, the
// chosen target the same filled, a threatened tile cross-hatching inside a dashed border, the
// active unit's tile a thick border. None for a marker that shows nothing.
std::shared_ptr<const Host::Texture> MarkerPattern(Presentation::TileMarker marker);
} // namespace BoardTextures

} // namespace Quorvane::BattleScene
