#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/gfx/Color.h"

namespace Quorvane::Host {

// How an image stores a pixel: 8-bit RGBA, or 8-bit coverage alone, which the renderer uploads as
// white with that alpha (glyphs: a quarter of the memory).
enum class PixelFormat : uint8_t { Rgba8, Alpha8 };

// A rectangle of an image's pixels, its corner the lower left.
struct ImageRegion {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    // The smallest rectangle that holds both.
    ImageRegion Union(const ImageRegion& other) const {
        if (Empty()) {
            return other;
        }
        if (other.Empty()) {
            return *this;
        }
        const int32_t x0 = std::min(X, other.X), y0 = std::min(Y, other.Y);
        const int32_t x1 = std::max(X + Width, other.X + other.Width),
                      y1 = std::max(Y + Height, other.Y + other.Height);
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// A CPU image of 8-bit pixels, RGBA unless it says otherwise. Row 0 is the bottom row, as textures
// are addressed, so a procedural sprite can be written with y growing upward and uploaded as it
// stands.
struct Image {
    int32_t Width = 0;
    int32_t Height = 0;
    PixelFormat Format = PixelFormat::Rgba8;
    std::vector<uint8_t> Pixels; // Width * Height * BytesPerPixel() bytes, rows bottom to top

    Image() = default;
    Image(int32_t width, int32_t height, PixelFormat format = PixelFormat::Rgba8)
        : Width(width), Height(height), Format(format),
          Pixels(size_t(width) * size_t(height) * BytesPerPixel(format), 0) {}

    static size_t BytesPerPixel(PixelFormat format) { return format == PixelFormat::Rgba8 ? 4 : 1; }
    size_t BytesPerPixel() const { return BytesPerPixel(Format); }
    bool Empty() const { return Width <= 0 || Height <= 0; }

    uint8_t* At(int32_t x, int32_t y) { return &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * BytesPerPixel()]; }
    const uint8_t* At(int32_t x, int32_t y) const {
        return &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * BytesPerPixel()];
    }

    // RGBA images only.
    void SetPixel(int32_t x, int32_t y, const Color& c) {
        const uint32_t packed = c.PackRgba8();
        uint8_t* p = At(x, y);
        p[0] = uint8_t(packed), p[1] = uint8_t(packed >> 8), p[2] = uint8_t(packed >> 16), p[3] = uint8_t(packed >> 24);
    }
    Color GetPixel(int32_t x, int32_t y) const {
        const uint8_t* p = At(x, y);
        return Color::FromRgba8(p[0], p[1], p[2], p[3]);
    }
};

} // namespace Quorvane::Host
