#pragma once

#include <algorithm>
#include <cstdint>

namespace Quorvane::Host {

// A linear RGBA colour with float channels in 0-1, as the interface and the scene tint with it.
struct Color {
    float R = 1.0f;
    float G = 1.0f;
    float B = 1.0f;
    float A = 1.0f;

    constexpr Color operator*(const Color& o) const { return {R * o.R, G * o.G, B * o.B, A * o.A}; }
    constexpr bool operator==(const Color&) const = default;

    // 8-bit channels packed as 0xAABBGGRR, the byte order of an RGBA vertex attribute.
    uint32_t PackRgba8() const {
        // The clamped channel is not negative, so adding a half and cutting rounds it half up.
        // NOLINTNEXTLINE(bugprone-incorrect-roundings)
        auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return byte(R) | (byte(G) << 8) | (byte(B) << 16) | (byte(A) << 24);
    }

    static constexpr Color FromRgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
    }
};

} // namespace Quorvane::Host
