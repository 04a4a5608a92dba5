/*
 * Turns a sprite and a target rectangle into textured quads for a draw list. AddSprite picks the
 * mode: one stretched quad, up to nine slices, or a grid of tiles. All three take their texture
 * coordinates from SpriteUvRect, while positions are worked out separately in target space, which
 * lets a piece be drawn at a size unlike its size in the texture. The functions keep no state
 * between calls.
 */
#include "host/gfx/SpriteGeometry.h"

namespace Quorvane::Host {

namespace {

// Fits two borders into a length: they keep their size when they fit, else shrink in proportion.
void FitBorders(float length, float& first, float& second) {
    const float sum = first + second;
    // Borders of 30 and 10 in a length of 20 get scale 0.5 and become 15 and 5, which fill it
    // exactly and leave the centre no room. A length of zero or less turns both to 0.
    if (sum > length && sum > 0) {
        const float scale = length > 0 ? length / sum : 0.0f;
        first *= scale;
        second *= scale;
    }
}

void AddQuad(DrawList& list, const Texture* texture, const ClipRect& clip, const SpriteQuad& q, uint32_t rgba) {
    list.AddRect(texture, clip, q.X0, q.Y0, q.X1, q.Y1, q.U0, q.V0, q.U1, q.V1, rgba);
}

} // namespace

SpriteQuad SpriteUvRect(const Sprite& sprite) {
    // Without a texture that has a size there is nothing to divide by, so the quad covers the full
    // 0-1 range.
    if (!sprite.Source || sprite.Source->Width() <= 0 || sprite.Source->Height() <= 0) {
        return {0, 0, 0, 0, 0, 0, 1, 1};
    }
    const auto w = float(sprite.Source->Width());
    const auto h = float(sprite.Source->Height());
    const PixelRect& r = sprite.Rect;
    // The corners stay zero here; callers that need positions fill them in. A 32 pixel wide
    // rectangle at X 16 in a 64 pixel texture gives U from 0.25 to 0.75.
    return {0, 0, 0, 0, r.X / w, r.Y / h, (r.X + r.Width) / w, (r.Y + r.Height) / h};
}

size_t NineSliceQuads(const Sprite& sprite, const ScreenRect& rect, float pixelScale, std::array<SpriteQuad, 9>& out) {
    float left = sprite.Border.Left * pixelScale, right = sprite.Border.Right * pixelScale;
    float bottom = sprite.Border.Bottom * pixelScale, top = sprite.Border.Top * pixelScale;
    FitBorders(rect.Width, left, right);
    FitBorders(rect.Height, bottom, top);
    // Four cuts on each axis bound three columns and three rows; the same indices pick the
    // matching texture cuts in us and vs.
    const float xs[4] = {rect.X, rect.X + left, rect.X + rect.Width - right, rect.X + rect.Width};
    const float ys[4] = {rect.Y, rect.Y + bottom, rect.Y + rect.Height - top, rect.Y + rect.Height};

    // The texture is cut at the sprite's own border pixels, whatever size the borders are drawn.
    const SpriteQuad uv = SpriteUvRect(sprite);
    // Texture coordinates per sprite pixel, which turn border pixels into offsets from the
    // sprite's edges.
    const float du = sprite.Rect.Width > 0 ? (uv.U1 - uv.U0) / sprite.Rect.Width : 0.0f;
    const float dv = sprite.Rect.Height > 0 ? (uv.V1 - uv.V0) / sprite.Rect.Height : 0.0f;
    const float us[4] = {uv.U0, uv.U0 + sprite.Border.Left * du, uv.U1 - sprite.Border.Right * du, uv.U1};
    const float vs[4] = {uv.V0, uv.V0 + sprite.Border.Bottom * dv, uv.V1 - sprite.Border.Top * dv, uv.V1};

    size_t count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // A zero border makes two cuts coincide, and that row or column gives no quad. The
            // quads are packed from the front of out, so entries from count onward are not
            // written.
            if (xs[column + 1] > xs[column] && ys[row + 1] > ys[row]) {
                out[count++] = {xs[column], ys[row], xs[column + 1], ys[row + 1],
                                us[column], vs[row], us[column + 1], vs[row + 1]};
            }
        }
    }
    return count;
}

void TileSize(const Sprite& sprite, const ScreenRect& rect, float pixelScale, float& width, float& height) {
    width = sprite.Rect.Width * pixelScale;
    height = sprite.Rect.Height * pixelScale;
    // The negated comparisons also catch NaN, which a plain <= 0 test would let through to the
    // loop.
    if (!(width > 0) || !(height > 0) || !(rect.Width > 0) || !(rect.Height > 0)) {
        width = height = 0;
        return;
    }
    // A 10 x 10 tile over 1000 x 1000 needs 100 x 100 = 10000 tiles, above 4096; doubled once to
    // 20 x 20 it needs 50 x 50 = 2500 and the loop stops. Doubling both sides keeps the tile's
    // proportions.
    while (std::ceil(rect.Width / width) * std::ceil(rect.Height / height) > float(MaxTilesPerSprite)) {
        width *= 2;
        height *= 2;
    }
}

void AddSprite(DrawList& list, const Sprite& sprite, const ScreenRect& rect, const Color& tint, const ClipRect& clip,
               SpriteDrawMode mode, float pixelScale) {
    const Texture* texture = sprite.Source.get();
    const uint32_t rgba = tint.PackRgba8();
    switch (mode) {
    case SpriteDrawMode::Simple: {
        SpriteQuad quad = SpriteUvRect(sprite);
        quad.X0 = rect.X, quad.Y0 = rect.Y, quad.X1 = rect.X + rect.Width, quad.Y1 = rect.Y + rect.Height;
        AddQuad(list, texture, clip, quad, rgba);
        break;
    }
    case SpriteDrawMode::Sliced: {
        std::array<SpriteQuad, 9> quads;
        const size_t count = NineSliceQuads(sprite, rect, pixelScale, quads);
        for (size_t i = 0; i < count; ++i) {
            AddQuad(list, texture, clip, quads[i], rgba);
        }
        break;
    }
    case SpriteDrawMode::Tiled:
        ForEachTile(sprite, rect, pixelScale,
                    [&](const SpriteQuad& quad) { AddQuad(list, texture, clip, quad, rgba); });
        break;
    }
}

} // namespace Quorvane::Host
