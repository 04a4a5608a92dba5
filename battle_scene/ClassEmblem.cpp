/*
 * Draws a small grey picture for a character class and keeps it as a shared texture. ClassEmblem
 * looks in its static array first; for an empty slot Draw asks SignDistance how far each pixel
 * lies from the class's strokes and turns that into brightness. Shapes are given in units from -1
 * to 1, apart from the pixel size.
 */
#include "battle_scene/ClassEmblem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace Quorvane::BattleScene {

namespace {

constexpr int32_t Side = 64;
constexpr float Stroke = 0.07f; // half the line width, in emblem units (-1..1)
constexpr float Background = 0.62f;

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    // Clamping keeps the nearest point between a and b, which rounds the stroke's ends. The two
    // points must differ, or this divides zero by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

float Polyline(glm::vec2 p, std::initializer_list<glm::vec2> points) {
    float best = 1e9f;
    // Needs at least one point; a single one has no segment and leaves 1e9.
    for (auto it = points.begin(); it + 1 != points.end(); ++it) {
        best = std::min(best, SegmentDistance(p, *it, *(it + 1)));
    }
    return best;
}

// Distance from p to the sign's strokes, in emblem units.
float SignDistance(Core::CharacterClass characterClass, glm::vec2 p) {
    using Core::CharacterClass;
    switch (characterClass) {
    case CharacterClass::Assassin: // a blade with its guard
        return std::min(Polyline(p, {{-0.45f, -0.45f}, {0.5f, 0.5f}}), Polyline(p, {{-0.5f, -0.05f}, {-0.05f, -0.5f}}));
    case CharacterClass::Tank: // a shield
        return Polyline(p, {{-0.5f, 0.55f}, {0.5f, 0.55f}, {0.5f, 0.0f}, {0.0f, -0.6f}, {-0.5f, 0.0f}, {-0.5f, 0.55f}});
    case CharacterClass::Sniper: // a sight
        return std::min({std::fabs(glm::length(p) - 0.45f), Polyline(p, {{-0.65f, 0}, {-0.2f, 0}}),
                         Polyline(p, {{0.2f, 0}, {0.65f, 0}}), Polyline(p, {{0, -0.65f}, {0, -0.2f}}),
                         Polyline(p, {{0, 0.2f}, {0, 0.65f}})});
    case CharacterClass::Hacker: // brackets
        return std::min({Polyline(p, {{-0.15f, 0.45f}, {-0.55f, 0.0f}, {-0.15f, -0.45f}}),
                         Polyline(p, {{0.15f, 0.45f}, {0.55f, 0.0f}, {0.15f, -0.45f}})});
    default: // a diamond with a spark
        // Inside the 0.05 disc the distance is negative; with Stroke added, the spark's radius is
        // 0.12.
        return std::min(Polyline(p, {{0, 0.6f}, {0.45f, 0}, {0, -0.6f}, {-0.45f, 0}, {0, 0.6f}}),
                        glm::length(p) - 0.05f);
    }
}

Host::Image Draw(Core::CharacterClass characterClass) {
    Host::Image image(Side, Side);
    const float pixel = 2.0f / Side;
    for (int32_t y = 0; y < Side; ++y) {
        for (int32_t x = 0; x < Side; ++x) {
            // Pixel centres run from -0.984 to 0.984, so the grid is symmetric about 0.
            const glm::vec2 p{(float(x) + 0.5f) * pixel - 1, (float(y) + 0.5f) * pixel - 1};
            // Coverage over one pixel's width smooths the edges.
            const float cover = std::clamp((Stroke - SignDistance(characterClass, p)) / pixel + 0.5f, 0.0f, 1.0f);
            // With pixel at 0.03125, a distance of 0.07 gives cover 0.5 and level 0.81; full white
            // ends near 0.054 and plain background starts near 0.086.
            const float level = Background + (1 - Background) * cover;
            image.SetPixel(x, y, {level, level, level, 1});
        }
    }
    return image;
}

} // namespace

std::shared_ptr<Host::Texture> ClassEmblem(Core::CharacterClass characterClass) {
    static std::array<std::shared_ptr<Host::Texture>, 5> emblems;
    // Values past the array share the last slot, which keeps the sign first drawn there.
    const size_t index = std::min<size_t>(size_t(characterClass), emblems.size() - 1);
    if (!emblems[index]) {
        emblems[index] = Host::Texture::Create(Draw(characterClass));
    }
    return emblems[index];
}

} // namespace Quorvane::BattleScene
