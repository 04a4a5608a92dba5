#pragma once

#include <string>

#include "core/Arena.h"
#include "host/gfx/Color.h"

namespace Quorvane::BattleScene {

// The look of an arena: the packaged floor texture's name ("Textures/" + Floor) and the colours of
// the ground around the board, of its open tiles and of its raised blocks.
namespace ArenaStyle {
struct Style {
    std::string Floor;
    Host::Color Ground;
    Host::Color Tile;
    Host::Color Block;
};

// The look of the open field, also used for an arena without a style of its own and for none.
const Style& Default();
const Style& For(const Core::ArenaDefinition* arena);
} // namespace ArenaStyle

} // namespace Quorvane::BattleScene
