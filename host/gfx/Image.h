#pragma once

#include <cstdint>
#include <vector>

#include "host/gfx/Color.h"

namespace Quorvane::Host {

// A CPU image of 8-bit RGBA pixels. Row 0 is the bottom row, as textures are addressed, so a
// procedural sprite can be written with y growing upward and uploaded as it stands.
struct Image {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels; // Width * Height * 4 bytes, rows bottom to top

    Image() = default;
    Image(int32_t width, int32_t height)
        : Width(width), Height(height), Pixels(size_t(width) * size_t(height) * 4, 0) {}

    bool Empty() const { return Width <= 0 || Height <= 0; }

    uint8_t* At(int32_t x, int32_t y) { return &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4]; }
    const uint8_t* At(int32_t x, int32_t y) const { return &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4]; }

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
