#include "ui/UiSprites.h"

#include "host/gfx/Image.h"
#include "host/gfx/Texture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace Quorvane::Ui::UiSprites {

using Host::Color;
using Host::Image;
using Host::Sprite;
using Host::SpriteBorder;
using Host::Texture;
using Host::TextureFilter;
using Host::TextureWrap;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Centre(int32_t pixel) { return float(pixel) + 0.5f; }

// The alpha of a stroke made of several parts: coverage of the nearest one.
float Stroke(std::initializer_list<float> distances) { return Kaplama(std::min(distances)); }

// A blank en × boy texture. It is uploaded lazily by the renderer, after it has been filled, and
// lives as long as a sprite holds it.
std::shared_ptr<Texture> YeniDoku(int32_t en, int32_t boy, TextureWrap wrap = TextureWrap::Clamp) {
    return Texture::Create(Image(en, boy), TextureFilter::Bilinear, wrap);
}

// An en × boy texture with colour(x, y) in each pixel.
template <class ColourRule>
std::shared_ptr<Texture> PaintedTexture(int32_t en, int32_t boy, ColourRule colour,
                                        TextureWrap wrap = TextureWrap::Clamp) {
    auto doku = YeniDoku(en, boy, wrap);
    Image& pixels = doku->MutablePixels();
    for (int32_t y = 0; y < boy; ++y) {
        for (int32_t x = 0; x < en; ++x) {
            pixels.SetPixel(x, y, colour(x, y));
        }
    }
    return doku;
}

// A white n × n texture with alpha(x, y) in its alpha channel.
template <class AlphaRule>
std::shared_ptr<Texture> WhiteTexture(int32_t n, AlphaRule alpha, TextureWrap wrap = TextureWrap::Clamp) {
    return PaintedTexture(
        n, n,
        [&](int32_t x, int32_t y) {
            return Color{1.0f, 1.0f, 1.0f, alpha(x, y)};
        },
        wrap);
}

SpritePtr PlainSprite(std::shared_ptr<Texture> doku) { return Sprite::Whole(std::move(doku)); }

// Corners keep their size, edges stretch along one axis, the centre in both.
SpritePtr DilimliSprite(std::shared_ptr<Texture> doku, int32_t kenar) {
    const auto k = float(kenar);
    return Sprite::Whole(std::move(doku), SpriteBorder{k, k, k, k});
}

// An icon: a plain white sprite of n² whose alpha comes from the pixel centre.
template <class AlphaRule>
SpritePtr IconSprite(int32_t n, AlphaRule alpha) {
    return PlainSprite(WhiteTexture(n, [&](int32_t x, int32_t y) { return alpha(Centre(x), Centre(y)); }));
}

// A ring `kalinlik` pixels wide inside the edge at distance d, anti-aliased on both sides.
float Ring(float d, float kalinlik) { return Clamp01(Kaplama(d) - Kaplama(d + kalinlik)); }

// Keys write numbers in plain decimal: "cerceve8_2".
std::string Key(const char* prefix, std::initializer_list<int32_t> numbers) {
    std::string key = prefix;
    bool first = true;
    for (const int32_t number : numbers) {
        if (!first) {
            key += '_';
        }
        key += std::to_string(number);
        first = false;
    }
    return key;
}

int32_t NonNegative(int32_t v) { return std::max(v, 0); }

Color Stored(const Color& c) {
    const uint32_t packed = c.PackRgba8();
    return Color::FromRgba8(uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24));
}

Color Blend(const Color& from, const Color& to, float s) {
    return {from.R + (to.R - from.R) * s, from.G + (to.G - from.G) * s, from.B + (to.B - from.B) * s,
            from.A + (to.A - from.A) * s};
}

// Distance of a pixel centre of the 256² background textures from their centre, in half-sizes.
float RadialDistance(int32_t x, int32_t y) {
    const float u = Centre(x) / 256.0f * 2.0f - 1.0f;
    const float v = Centre(y) / 256.0f * 2.0f - 1.0f;
    return std::sqrt(u * u + v * v);
}

} // namespace

SpriteCache& Onbellek() {
    static SpriteCache cache;
    return cache;
}

SpritePtr Uret(const std::string& anahtar, const SpriteCache::Producer& uretici) {
    return Onbellek().Uret(anahtar, uretici);
}

// --- distance functions ---

float Mesafe(int32_t x, int32_t y, int32_t n, float yaricap) {
    const float h = float(n) / 2.0f;
    const float dx = std::abs(Centre(x) - h) - (h - yaricap);
    const float dy = std::abs(Centre(y) - h) - (h - yaricap);
    const float ox = std::max(dx, 0.0f);
    const float oy = std::max(dy, 0.0f);
    return std::min(std::max(dx, dy), 0.0f) + std::sqrt(ox * ox + oy * oy) - yaricap;
}

float Kaplama(float mesafe) { return Clamp01(0.5f - mesafe); }

float Parca(float px, float py, float ax, float ay, float bx, float by, float kalinlik) {
    const float abx = bx - ax;
    const float aby = by - ay;
    const float lengthSquared = abx * abx + aby * aby;
    float t = lengthSquared > 0.0f ? ((px - ax) * abx + (py - ay) * aby) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float cx = px - (ax + t * abx);
    const float cy = py - (ay + t * aby);
    return std::sqrt(cx * cx + cy * cy) - kalinlik;
}

float Yorunge(float dx, float dy, float derece) {
    const float theta = derece * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(theta) * dx + std::sin(theta) * dy;
    const float e = std::cos(theta) * dy - std::sin(theta) * dx;
    return std::abs(std::sqrt(c * c / 1600.0f + e * e / 225.0f) - 1.0f) * 15.0f - 1.3f;
}

int32_t Hash(const Color& c) { return int32_t(c.PackRgba8()); }

// --- nine-slice frames ---

// A filled square with corners of radius r and straight edges 2 pixels long.
SpritePtr Rounded(int32_t yaricap) {
    const int32_t r = NonNegative(yaricap);
    return Uret(Key("dolu", {r}), [r] {
        const int32_t n = 2 * r + 4;
        return DilimliSprite(WhiteTexture(n, [&](int32_t x, int32_t y) { return Kaplama(Mesafe(x, y, n, float(r))); }),
                             r + 1);
    });
}

// A ring k pixels wide along the outer edge of the same square.
SpritePtr RoundedOutline(int32_t yaricap, int32_t kalinlik) {
    const int32_t r = NonNegative(yaricap);
    const int32_t k = NonNegative(kalinlik);
    return Uret(Key("cerceve", {r, k}), [r, k] {
        const int32_t n = 2 * r + 4;
        return DilimliSprite(
            WhiteTexture(n, [&](int32_t x, int32_t y) { return Ring(Mesafe(x, y, n, float(r)), float(k)); }), r + 1);
    });
}

// An opaque line along the texture's edge with a 55 % fill inside; outside the corner arcs the
// fill fades out over h pixels. The image is laid h beyond its parent on every side.
SpritePtr NeonBorder(int32_t yaricap, int32_t kalinlik, int32_t hale) {
    const int32_t r = NonNegative(yaricap);
    const int32_t k = NonNegative(kalinlik);
    const int32_t h = std::max(hale, 1);
    return Uret(Key("neon", {r, k, h}), [r, k, h] {
        const int32_t n = 2 * r + 2 * h + 8;
        const auto radius = float(r + h + 2);
        const auto alpha = [&](int32_t x, int32_t y) {
            const float d = Mesafe(x, y, n, radius);
            const float fade = Clamp01(1.0f - std::max(d, 0.0f) / float(h));
            return Clamp01(std::max(Ring(d, float(k)), fade * fade * 0.55f));
        };
        return DilimliSprite(WhiteTexture(n, alpha), r + h + 3);
    });
}

// L-shaped brackets in the four corners, arms L long and k thick, hard edges, empty centre.
SpritePtr CornerBrackets(int32_t uzunluk, int32_t kalinlik) {
    const int32_t L = NonNegative(uzunluk);
    const int32_t k = NonNegative(kalinlik);
    return Uret(Key("koseler", {L, k}), [L, k] {
        const int32_t m = 2 * L + 7;
        const auto alpha = [&](int32_t x, int32_t y) {
            const int32_t ey = std::min(y, m - y);
            const int32_t ex = std::min(x, m - x);
            return (ey < k && ex < L) || (ex < k && ey < L) ? 1.0f : 0.0f;
        };
        return DilimliSprite(WhiteTexture(m + 1, alpha), L + 2);
    });
}

// --- screen background ---

// `alt` in the bottom row, `ust` in the top row, a smooth-step blend between. Drawn from the colours
// as the texture stores them, so that the key (made of those stored values) names the pixels.
SpritePtr VerticalGradient(const Color& ust, const Color& alt) {
    const Color top = Stored(ust);
    const Color bottom = Stored(alt);
    return Uret("gecis" + std::to_string(Hash(ust)) + "_" + std::to_string(Hash(alt)), [&] {
        constexpr int32_t Height = 128;
        return PlainSprite(PaintedTexture(4, Height, [&](int32_t, int32_t y) {
            const float t = float(y) / float(Height - 1);
            return Blend(bottom, top, Clamp01(t * t * (3.0f - 2.0f * t)));
        }));
    });
}

// One line along the left column and the bottom row; tiled, it forms a grid with a pitch of n.
// Four cells a side in one texture: a full-screen grid is then a sixteenth of the quads it would be
// with one cell a tile, and the lines fall where they did.
constexpr int32_t GridCellsPerSide = 4;

SpritePtr Grid(int32_t hucre) {
    const int32_t n = std::max(hucre, 1);
    return Uret(Key("izgara", {n}), [n] {
        return PlainSprite(WhiteTexture(
            n * GridCellsPerSide, [n](int32_t x, int32_t y) { return x % n == 0 || y % n == 0 ? 1.0f : 0.0f; },
            TextureWrap::Repeat));
    });
}

// A soft radial spot, brightest in the centre, zero at the inscribed circle.
SpritePtr Glow() {
    return Uret("isik", [] {
        return PlainSprite(WhiteTexture(256, [](int32_t x, int32_t y) {
            const float falloff = Clamp01(1.0f - RadialDistance(x, y));
            return falloff * falloff * falloff;
        }));
    });
}

// Black, transparent in the middle, darkening towards the corners up to 90 %.
SpritePtr Vignette() {
    return Uret("vinyet", [] {
        return PlainSprite(PaintedTexture(256, 256, [](int32_t x, int32_t y) {
            const float q = std::min(RadialDistance(x, y) / 1.414f, 1.0f);
            const float w = (q - 0.35f) / 0.65f;
            return Color{0.0f, 0.0f, 0.0f, w < 0.0f ? 0.0f : std::min(w, 1.0f) * 0.9f};
        }));
    });
}

// --- icons ---

// Three bars 44 × 8 with gaps of 6, hard edges.
SpritePtr Hamburger() {
    return Uret("hamburger", [] {
        return PlainSprite(WhiteTexture(64, [](int32_t x, int32_t y) {
            const bool inBar = (y >= 14 && y <= 21) || (y >= 28 && y <= 35) || (y >= 42 && y <= 49);
            return x >= 10 && x <= 53 && inBar ? 1.0f : 0.0f;
        }));
    });
}

// A wheel with eight rounded teeth between radius 27 and 41 and a hole of radius 15 with a
// one-pixel soft inner edge. The tooth profile is 34 + 7·cos 8θ; its edge is measured across the
// profile rather than along the radius, because the flanks run almost radially and a radial ramp
// would leave them jagged, and the ramp is centred on the edge like that of every other shape.
SpritePtr Gear() {
    return Uret("disli", [] {
        return IconSprite(96, [](float px, float py) {
            const float dx = px - 48.0f;
            const float dy = py - 48.0f;
            const float rho = std::sqrt(dx * dx + dy * dy);
            if (rho < 15.0f) {
                return 0.0f;
            }
            const float theta = std::atan2(dy, dx);
            const float outer = 34.0f + 7.0f * std::cos(8.0f * theta);
            const float flankSlope = 56.0f * std::sin(8.0f * theta) / rho;
            const float alpha = Kaplama((rho - outer) / std::sqrt(1.0f + flankSlope * flankSlope));
            return rho < 18.0f ? alpha * Clamp01(rho - 15.0f) : alpha;
        });
    });
}

// Two blades crossing in the middle, hilts at the bottom, each with a short cross-guard.
float SwordsDistance(float px, float py) {
    return std::min({Parca(px, py, 20, 16, 78, 80, 4.5f), Parca(px, py, 76, 16, 18, 80, 4.5f),
                     Parca(px, py, 20, 34, 40, 22, 3.5f), Parca(px, py, 76, 34, 56, 22, 3.5f)});
}

SpritePtr Swords() {
    return Uret("kilic",
                [] { return IconSprite(96, [](float px, float py) { return Kaplama(SwordsDistance(px, py)); }); });
}

// A nucleus of radius 9 with two elliptical orbits crossing at ±60°.
SpritePtr Isotope() {
    return Uret("izotop", [] {
        return IconSprite(96, [](float px, float py) {
            const float dx = px - 48.0f;
            const float dy = py - 48.0f;
            return Stroke({std::sqrt(dx * dx + dy * dy) - 9.0f, Yorunge(dx, dy, 60.0f), Yorunge(dx, dy, -60.0f)});
        });
    });
}

// A diagonal cross 6 pixels thick with rounded ends.
SpritePtr Close() {
    return Uret("kapat", [] {
        return IconSprite(64, [](float px, float py) {
            return Stroke({Parca(px, py, 16, 16, 48, 48, 3), Parca(px, py, 48, 16, 16, 48, 3)});
        });
    });
}

// A left-pointing arrow with its tip at (22, 32), two barbs and a shaft.
SpritePtr Back() {
    return Uret("geri", [] {
        return IconSprite(64, [](float px, float py) {
            return Stroke({Parca(px, py, 22, 32, 40, 14, 3.2f), Parca(px, py, 22, 32, 40, 50, 3.2f),
                           Parca(px, py, 22, 32, 50, 32, 3.2f)});
        });
    });
}

} // namespace Quorvane::Ui::UiSprites
