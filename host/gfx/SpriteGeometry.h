#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "host/gfx/Color.h"
#include "host/gfx/DrawList.h"
#include "host/gfx/ScreenRect.h"
#include "host/gfx/Sprite.h"

namespace Quorvane::Host {

// One textured quad: corners in target space and texture coordinates (0-1, v up).
struct SpriteQuad {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

// More tiles than this would flood the draw list (a tiny sprite over a whole screen); past it the
// tiles grow by powers of two until they fit.
inline constexpr size_t MaxTilesPerSprite = 4096;

// The sprite's rectangle as texture coordinates.
SpriteQuad SpriteUvRect(const Sprite& sprite);

// Nine-slice: corners keep their size (border pixels x `pixelScale`), edges stretch along one
// axis, the centre along both. When the rectangle is smaller than two borders, both borders
// shrink in proportion. Pieces with no area are left out. Returns the number of quads written.
size_t NineSliceQuads(const Sprite& sprite, const ScreenRect& rect, float pixelScale, std::array<SpriteQuad, 9>& out);

// The tile size in target space: the sprite's pixel size x `pixelScale`, doubled until the
// rectangle holds at most MaxTilesPerSprite tiles. Zero when nothing can be tiled.
void TileSize(const Sprite& sprite, const ScreenRect& rect, float pixelScale, float& width, float& height);

// Tiles of the sprite's size from the rectangle's lower-left corner; the tiles of the last
// column and row are cut at the rectangle's edge, with their texture cut to match.
template <class Fn>
void ForEachTile(const Sprite& sprite, const ScreenRect& rect, float pixelScale, Fn&& fn) {
    float tileWidth = 0, tileHeight = 0;
    TileSize(sprite, rect, pixelScale, tileWidth, tileHeight);
    if (tileWidth <= 0 || tileHeight <= 0) {
        return;
    }
    const SpriteQuad uv = SpriteUvRect(sprite);
    const auto columns = size_t(std::ceil(rect.Width / tileWidth));
    const auto rows = size_t(std::ceil(rect.Height / tileHeight));
    for (size_t row = 0; row < rows; ++row) {
        const float y0 = rect.Y + float(row) * tileHeight;
        const float y1 = std::fmin(y0 + tileHeight, rect.Y + rect.Height);
        const float v1 = uv.V0 + (uv.V1 - uv.V0) * (y1 - y0) / tileHeight;
        for (size_t column = 0; column < columns; ++column) {
            const float x0 = rect.X + float(column) * tileWidth;
            const float x1 = std::fmin(x0 + tileWidth, rect.X + rect.Width);
            const float u1 = uv.U0 + (uv.U1 - uv.U0) * (x1 - x0) / tileWidth;
            fn(SpriteQuad{x0, y0, x1, y1, uv.U0, uv.V0, u1, v1});
        }
    }
}

// Adds a sprite over `rect` to the draw list, tinted, in the given mode. `pixelScale` is the
// target-space length of one sprite pixel (for borders and tiles).
void AddSprite(DrawList& list, const Sprite& sprite, const ScreenRect& rect, const Color& tint, const ClipRect& clip,
               SpriteDrawMode mode, float pixelScale);

} // namespace Quorvane::Host
