#pragma once

#include <memory>

#include "host/gfx/Texture.h"

namespace Quorvane::Host {

// Border widths in texture pixels, for nine-slice drawing: corners keep their size, edges stretch
// along one axis and the centre in both.
struct SpriteBorder {
    float Left = 0, Bottom = 0, Right = 0, Top = 0;
    bool IsZero() const { return Left == 0 && Bottom == 0 && Right == 0 && Top == 0; }
};

// A rectangle of a texture, in pixels from the texture's lower-left corner.
struct PixelRect {
    float X = 0, Y = 0, Width = 0, Height = 0;
};

// A sprite cut from a texture. Its size in interface units is its pixel size / PixelsPerUnit
// (100 by default, the convention of every procedural sprite).
struct Sprite {
    std::shared_ptr<Texture> Source;
    PixelRect Rect;
    SpriteBorder Border;
    float PixelsPerUnit = 100.0f;

    // A sprite that covers the whole texture.
    static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture, SpriteBorder border = {}) {
        auto sprite = std::make_shared<Sprite>();
        sprite->Rect = {0, 0, float(texture->Width()), float(texture->Height())};
        sprite->Border = border;
        sprite->Source = std::move(texture);
        return sprite;
    }
};

} // namespace Quorvane::Host
