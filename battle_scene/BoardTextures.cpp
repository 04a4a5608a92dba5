/*
 * Draws 64 x 64 pictures in code: Paint calls a shading function once per pixel and makes a
 * texture of the result. Most shapes come from a distance passed through Band, which turns a range
 * into soft coverage. Each public function paints a picture when it is first asked for and keeps
 * it in a function-local static, so later calls return the same texture.
 */
#include "battle_scene/BoardTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "host/gfx/Image.h"

namespace Quorvane::BattleScene::BoardTextures {

namespace {

using Host::Color;
using Presentation::TileMarker;

constexpr int32_t Side = 64;

// A picture of Side x Side pixels from a function of the pixel's centre (0-1 on both axes, v up).
std::shared_ptr<const Host::Texture> Paint(const std::function<Color(float u, float v)>& shade) {
    Host::Image image(Side, Side);
    for (int32_t y = 0; y < Side; ++y) {
        for (int32_t x = 0; x < Side; ++x) {
            // Sampling at pixel centres keeps u and v off 0 and 1: the first is 0.5 / 64, about
            // 0.008.
            image.SetPixel(x, y, shade((float(x) + 0.5f) / Side, (float(y) + 0.5f) / Side));
        }
    }
    return Host::Texture::Create(std::move(image));
}

// 1 inside [from, to] with a one-pixel soft edge on each side.
float Band(float value, float from, float to) {
    const float pixel = 1.0f / Side;
    // A value exactly on a limit gives 0.5, and half a pixel further in gives 1. A band that
    // starts at edge distance 0 is therefore at full strength in the outermost pixels.
    return std::clamp(std::min(value - from, to - value) / pixel + 0.5f, 0.0f, 1.0f);
}

// Distance from the picture's edge (0 at the edge, 0.5 in the middle).
float EdgeDistance(float u, float v) { return std::min({u, v, 1 - u, 1 - v}); }

Color Grey(float level, float alpha = 1) { return {level, level, level, alpha}; }

// White with a coverage.
Color Cover(float alpha) { return {1, 1, 1, std::clamp(alpha, 0.0f, 1.0f)}; }

float Stripes(float u, float v, float period, bool rising) {
    // The fraction of s is the place within one period, and the first 45% is painted. With period
    // 0.18 and rising set, u + v = 0.40 gives 2.22 and is painted, while 0.45 gives 2.5 and falls
    // in a gap.
    const float s = (rising ? u + v : u - v + 1) / period;
    return Band(s - std::floor(s), 0.0f, 0.45f);
}

float Brackets(float u, float v, float inset, float thickness, float length) {
    // Folding both axes to the nearer edge lets one corner's arithmetic draw all four.
    const float du = std::min(u, 1 - u), dv = std::min(v, 1 - v);
    const bool corner = du < inset + length && dv < inset + length;
    // The inset tests stop each arm from running past the corner into the outer margin.
    const float ring = std::max(Band(du, inset, inset + thickness) * (dv >= inset ? 1.0f : 0.0f),
                                Band(dv, inset, inset + thickness) * (du >= inset ? 1.0f : 0.0f));
    return corner ? ring : 0.0f;
}

Color Pattern(TileMarker marker, float u, float v) {
    const float edge = EdgeDistance(u, v);
    const float inside = edge >= 0.06f ? 1.0f : 0.0f;
    switch (marker) {
    // Taking the maximum instead of a sum keeps the border at 0.9 where it lies over the fill.
    case TileMarker::Reachable: return Cover(std::max(0.36f * inside, 0.9f * Band(edge, 0.06f, 0.11f)));
    case TileMarker::PreviewStand: {
        const float dot = Band(std::hypot(u - 0.5f, v - 0.5f), 0.0f, 0.11f);
        return Cover(std::max({0.45f * inside, Band(edge, 0.06f, 0.12f), dot}));
    }
    case TileMarker::Target:
        return Cover(std::max(0.42f * Stripes(u, v, 0.18f, true) * inside, Brackets(u, v, 0.05f, 0.07f, 0.3f)));
    case TileMarker::PendingTarget:
        // The stripes add to the fill here, giving 0.65 on a stripe and 0.30 between stripes.
        return Cover(
            std::max(0.30f * inside + 0.35f * Stripes(u, v, 0.18f, true) * inside, Brackets(u, v, 0.04f, 0.1f, 0.36f)));
    case TileMarker::Threatened: {
        const float hatch = std::max(Stripes(u, v, 0.2f, true), Stripes(u, v, 0.2f, false));
        const float along = std::max(u, v) * 8;
        const float dashes = Band(along - std::floor(along), 0.0f, 0.6f) * Band(edge, 0.05f, 0.09f);
        return Cover(std::max(0.34f * hatch * inside, dashes));
    }
    case TileMarker::ActiveUnit: return Cover(std::max(0.18f * inside, Band(edge, 0.03f, 0.14f)));
    default: return Cover(0);
    }
}

} // namespace

std::shared_ptr<const Host::Texture> FloorPlate() {
    static const auto texture = Paint([](float u, float v) {
        const float edge = EdgeDistance(u, v);
        // Light from the upper left: the left and top rims catch it, the right and bottom ones fall
        // into shade.
        const float lit = edge < 0.07f ? ((u < 0.07f || v > 0.93f) ? 0.18f : -0.22f) : 0.0f;
        const float groove = -0.08f * Band(edge, 0.16f, 0.18f);
        const float grain = 0.03f * std::sin(u * 37.0f + v * 11.0f) * std::sin(v * 29.0f);
        // Away from the rim and groove the level stays within 0.03 of 0.86; the shaded rim drops
        // to about 0.64.
        return Grey(0.86f + lit + groove + grain);
    });
    return texture;
}

std::shared_ptr<const Host::Texture> BlockFace() {
    static const auto texture = Paint([](float u, float v) {
        const float edge = EdgeDistance(u, v);
        const float rim = Band(edge, 0.0f, 0.06f);
        const float brushed = 0.04f * std::sin(v * 90.0f);
        // At the rim 0.74 + 0.26 already makes 1, so the cap absorbs the brushed term's extra
        // 0.04.
        return Grey(std::min(1.0f, 0.74f + brushed + 0.26f * rim + 0.12f * Band(edge, 0.12f, 0.14f)));
    });
    return texture;
}

std::shared_ptr<const Host::Texture> SoftShadow() {
    static const auto texture = Paint([](float u, float v) {
        const float edge = EdgeDistance(u, v);
        // Coverage is half at edge distance 0.09 and full from 0.18 inward.
        return Grey(0, std::clamp(edge / 0.18f, 0.0f, 1.0f));
    });
    return texture;
}

std::shared_ptr<const Host::Texture> BaseRing() {
    static const auto texture = Paint([](float u, float v) {
        const float r = 2 * std::hypot(u - 0.5f, v - 0.5f); // 0 in the middle, 1 at the rim
        const float ring = Band(r, 0.78f, 0.92f);
        const float shadow = 0.55f * std::clamp(1 - r, 0.0f, 1.0f);
        // The ring is white (it takes the side colour), the shadow black under it.
        const float level = ring;
        // The stronger coverage wins: at r = 0.85 the ring gives 1, at r = 0.5 the black shadow
        // gives 0.275.
        return Grey(level, std::max(ring, shadow));
    });
    return texture;
}

std::shared_ptr<const Host::Texture> MarkerPattern(TileMarker marker) {
    static std::array<std::shared_ptr<const Host::Texture>, 8> patterns;
    const auto index = size_t(marker);
    // The bound is tested before the array is read, so a marker valued 8 or more gives null unless
    // the array grows. A new marker below 8 also needs a case in Pattern, or its picture is fully
    // transparent.
    if (index >= patterns.size() || marker == TileMarker::None || marker == TileMarker::Blocked) {
        return nullptr;
    }
    if (!patterns[index]) {
        patterns[index] = Paint([marker](float u, float v) { return Pattern(marker, u, v); });
    }
    return patterns[index];
}

} // namespace Quorvane::BattleScene::BoardTextures
