#include "app/StandInIcons.h"

#include "host/gfx/Image.h"
#include "host/gfx/Texture.h"
#include "ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace Quorvane::App {

namespace {

using Ui::UiSprites::Kaplama;
using Ui::UiSprites::Parca;

constexpr int32_t Side = 96;

// Signed distance (negative inside) to a convex polygon given counter-clockwise: the largest
// distance beyond one of its edges. Exact inside, slightly short outside the corners, which is
// all a one-pixel edge ramp needs.
float Convex(glm::vec2 p, std::initializer_list<glm::vec2> corners) {
    float distance = -1e9f;
    const glm::vec2* previous = std::prev(corners.end());
    for (const glm::vec2& corner : corners) {
        const glm::vec2 edge = glm::normalize(corner - *previous);
        const glm::vec2 outward{edge.y, -edge.x};
        distance = std::max(distance, glm::dot(p - *previous, outward));
        previous = &corner;
    }
    return distance;
}

float Circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float Box(glm::vec2 p, glm::vec2 min, glm::vec2 max) { return Convex(p, {min, {max.x, min.y}, max, {min.x, max.y}}); }

// A cup on a stem and a foot, with a handle on each side.
float Trophy(glm::vec2 p) {
    const float bowl = std::max(Circle(p, {48, 64}, 26), 44 - p.y);
    const float rim = Box(p, {20, 74}, {76, 82});
    const float rings = std::min(std::abs(Circle(p, {22, 64}, 10)), std::abs(Circle(p, {74, 64}, 10))) - 3.5f;
    const float handles = std::max(rings, 52 - p.y);
    const float stem = Box(p, {43, 24}, {53, 46});
    const float foot = Box(p, {28, 12}, {68, 24});
    return std::min({bowl, rim, handles, stem, foot});
}

// A cut gem: a flat crown over a point, the facets left as thin gaps.
float GemFacets(glm::vec2 p) {
    return std::min({Parca(p.x, p.y, 16, 62, 80, 62, 1.6f), Parca(p.x, p.y, 36, 62, 48, 14, 1.6f),
                     Parca(p.x, p.y, 60, 62, 48, 14, 1.6f)});
}
float Gem(glm::vec2 p) { return Convex(p, {{48, 12}, {84, 62}, {66, 82}, {30, 82}, {12, 62}}); }

// A padlock: a shackle over a body with a keyhole.
float LockBody(glm::vec2 p) { return Box(p, {20, 10}, {76, 54}); }
float Shackle(glm::vec2 p) {
    const float ring = std::abs(Circle(p, {48, 60}, 17)) - 5;
    return std::max(ring, 52 - p.y);
}
float Keyhole(glm::vec2 p) { return std::min(Circle(p, {48, 36}, 6), Box(p, {45, 20}, {51, 34})); }

// A sword pointing up and to the right, with its guard and grip.
float Sword(glm::vec2 p) {
    return std::min({Parca(p.x, p.y, 30, 30, 82, 82, 5.5f), Parca(p.x, p.y, 18, 42, 42, 18, 4.5f),
                     Parca(p.x, p.y, 14, 14, 28, 28, 5.0f)});
}

// A shield with a pointed foot.
float Shield(glm::vec2 p) { return Convex(p, {{48, 8}, {80, 44}, {80, 84}, {16, 84}, {16, 44}}); }

// A lightning bolt: two slanted wedges meeting in the middle.
float Bolt(glm::vec2 p) {
    return std::min(Convex(p, {{22, 44}, {52, 44}, {62, 88}}), Convex(p, {{34, 52}, {34, 8}, {74, 52}}));
}

// The weapon slot: an upright dagger with its guard, grip and pommel.
float Dagger(glm::vec2 p) {
    return std::min({Convex(p, {{39, 38}, {57, 38}, {48, 90}}), Box(p, {26, 30}, {70, 38}), Box(p, {44, 14}, {52, 30}),
                     Circle(p, {48, 11}, 6)});
}

// The armour slot: a breastplate with shoulder guards, a neck opening and a seam down the middle.
float Breastplate(glm::vec2 p) {
    const float torso = Convex(p, {{28, 10}, {68, 10}, {68, 62}, {58, 78}, {38, 78}, {28, 62}});
    return std::min({torso, Circle(p, {25, 66}, 11), Circle(p, {71, 66}, 11)});
}
float BreastplateGaps(glm::vec2 p) { return std::min(Circle(p, {48, 82}, 13), Parca(p.x, p.y, 48, 16, 48, 62, 1.5f)); }

// The charm slot: a cut stone hanging from a ring.
float Pendant(glm::vec2 p) {
    return std::min(Convex(p, {{48, 8}, {72, 38}, {48, 64}, {24, 38}}), std::abs(Circle(p, {48, 76}, 11)) - 3);
}
float PendantFacets(glm::vec2 p) {
    return std::min(Parca(p.x, p.y, 24, 38, 72, 38, 1.4f), Parca(p.x, p.y, 48, 14, 48, 58, 1.4f));
}

Ui::SpritePtr Draw(const std::function<float(glm::vec2)>& alpha) {
    auto texture = Host::Texture::Create(Host::Image(Side, Side), Host::TextureFilter::Bilinear);
    Host::Image& pixels = texture->MutablePixels();
    for (int32_t y = 0; y < Side; ++y) {
        for (int32_t x = 0; x < Side; ++x) {
            pixels.SetPixel(x, y, {1, 1, 1, std::clamp(alpha({float(x) + 0.5f, float(y) + 0.5f}), 0.0f, 1.0f)});
        }
    }
    return Host::Sprite::Whole(std::move(texture));
}

// A filled shape with its details cut out.
float Cut(float shape, float gaps) { return Kaplama(shape) * (1 - Kaplama(gaps)); }

} // namespace

Ui::SpritePtr StandInIcon(std::string_view path) {
    using Shape = std::function<float(glm::vec2)>;
    struct Entry {
        std::string_view Path;
        Shape Alpha;
    };
    static const Entry entries[] = {
        {"Icons/kupa", [](glm::vec2 p) { return Kaplama(Trophy(p)); }},
        {"Icons/elmas", [](glm::vec2 p) { return Cut(Gem(p), GemFacets(p)); }},
        {"Icons/kilit", [](glm::vec2 p) { return Cut(std::min(LockBody(p), Shackle(p)), Keyhole(p)); }},
        {"Icons/saldiri", [](glm::vec2 p) { return Kaplama(Sword(p)); }},
        {"Icons/savunma", [](glm::vec2 p) { return Cut(Shield(p), std::abs(Shield(p) + 9) - 1.5f); }},
        {"Icons/hiz", [](glm::vec2 p) { return Kaplama(Bolt(p)); }},
        {"Icons/yuva_silah", [](glm::vec2 p) { return Kaplama(Dagger(p)); }},
        {"Icons/yuva_zirh", [](glm::vec2 p) { return Cut(Breastplate(p), BreastplateGaps(p)); }},
        {"Icons/yuva_tilsim", [](glm::vec2 p) { return Cut(Pendant(p), PendantFacets(p)); }},
    };
    if (path == "Icons/izotop") {
        return Ui::UiSprites::Isotope(); // the toolkit draws the reactor's isotope already
    }
    for (const Entry& entry : entries) {
        if (entry.Path == path) {
            const Shape& alpha = entry.Alpha;
            return Ui::UiSprites::Uret("yedek:" + std::string(path), [&alpha] { return Draw(alpha); });
        }
    }
    return nullptr;
}

} // namespace Quorvane::App
