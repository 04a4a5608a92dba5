#pragma once

#include "host/gfx/Image.h"

#include <cstdint>

namespace Quorvane::Ui {

// The application icon at `size` × `size` pixels (at least 16): the crossed swords of the battle
// button in ink, inside an accent ring, on a rounded tile of the screen background; transparent
// around the tile. Drawn from the sprites' own distance functions at each size, so every size is
// sharp rather than scaled from another.
Host::Image AppIcon(int32_t size);

} // namespace Quorvane::Ui
