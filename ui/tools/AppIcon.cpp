#include "ui/tools/AppIcon.h"

#include "ui/UiSprites.h"
#include "ui/UiTheme.h"

#include <algorithm>

namespace Quorvane::Ui {

namespace {

using Host::Color;

// Proportions of the icon, as fractions of its size.
constexpr float TileMargin = 1.0f / 16.0f; // the freedesktop grid leaves a little air round the tile
constexpr float TileRadius = 0.18f;
constexpr float RingInset = 0.12f;
constexpr float RingWidth = 0.03f;
constexpr float SwordsSize = 0.56f;
// The sprite space `SwordsDistance` is written in.
constexpr float SwordsSpace = 96.0f;
// The screen background's gradient: lighter at the top of the tile.
constexpr Color TileTop{0.07f, 0.086f, 0.114f, 1.0f};

Color Mix(const Color& a, const Color& b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, 1.0f};
}

// Distance from pixel (x, y) to a rounded square inset by `inset` pixels on every side.
float InsetSquare(int32_t x, int32_t y, int32_t size, int32_t inset, float radius) {
    return UiSprites::Mesafe(x - inset, y - inset, size - 2 * inset, radius);
}

} // namespace

Host::Image AppIcon(int32_t size) {
    size = std::max(size, 16);
    const auto s = float(size);
    const auto tileInset = int32_t(s * TileMargin);
    const float tileRadius = s * TileRadius;
    const auto ringInset = int32_t(s * RingInset);
    const float ringRadius = std::max(tileRadius - float(ringInset - tileInset), 1.0f);
    const float ringWidth = std::max(s * RingWidth, 1.0f);
    const float swords = s * SwordsSize;
    const float swordsOrigin = (s - swords) / 2.0f;
    const float toSwords = SwordsSpace / swords;

    Host::Image icon(size, size);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const float tile = UiSprites::Kaplama(InsetSquare(x, y, size, tileInset, tileRadius));
            const float ringDistance = InsetSquare(x, y, size, ringInset, ringRadius);
            const float ring =
                std::clamp(UiSprites::Kaplama(ringDistance) - UiSprites::Kaplama(ringDistance + ringWidth), 0.0f, 1.0f);
            const float u = (float(x) + 0.5f - swordsOrigin) * toSwords;
            const float v = (float(y) + 0.5f - swordsOrigin) * toSwords;
            const float blade = UiSprites::Kaplama(UiSprites::SwordsDistance(u, v) / toSwords);
            Color colour = Mix(UiTheme::Background, TileTop, float(y) / s);
            colour = Mix(colour, UiTheme::Accent, ring);
            colour = Mix(colour, UiTheme::Ink, blade);
            colour.A = tile;
            icon.SetPixel(x, y, colour);
        }
    }
    return icon;
}

} // namespace Quorvane::Ui
