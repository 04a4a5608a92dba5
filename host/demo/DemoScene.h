#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "host/gfx/Color.h"
#include "host/gfx/DrawList.h"
#include "host/gfx/Sprite.h"
#include "host/scene/Scene.h"

namespace Quorvane::Host::Demo {

// The demo board: a few tiles, four tall coloured boxes and a beam between two of them, seen
// through the pitched orthographic camera, with sprites drawn over it. The screenshot test reads
// the same layout to know where the boxes stand.
inline constexpr int32_t BoardWidth = 6;
inline constexpr int32_t BoardHeight = 4;
inline constexpr float CameraPitch = 64.0f;
inline constexpr Color ClearColor{0.10f, 0.10f, 0.12f, 1.0f};

struct DemoBox {
    glm::vec3 Centre;
    glm::vec3 Size;
    Color Tint;
};
inline constexpr std::array<DemoBox, 4> TallBoxes = {{
    {{0.0f, 0.45f, 0.0f}, {0.8f, 0.9f, 0.8f}, {0.95f, 0.26f, 0.26f, 1.0f}},
    {{2.0f, 0.45f, 2.0f}, {0.8f, 0.9f, 0.8f}, {0.20f, 0.85f, 0.48f, 1.0f}},
    {{4.0f, 0.45f, 1.0f}, {0.8f, 0.9f, 0.8f}, {0.38f, 0.66f, 1.00f, 1.0f}},
    {{5.0f, 0.45f, 3.0f}, {0.8f, 0.9f, 0.8f}, {0.92f, 0.86f, 0.55f, 1.0f}},
}};

// Places the camera so the whole board fits the screen, a little above its centre.
void FitCamera(Camera& camera, int32_t screenWidth, int32_t screenHeight);

// The textures the demo draws with, made pixel by pixel.
struct DemoArt {
    std::shared_ptr<Texture> Floor;
    std::shared_ptr<Texture> Crate;
    std::shared_ptr<Sprite> Panel; // nine-slice
    std::shared_ptr<Sprite> Badge;
};
DemoArt MakeArt();

// Adds the board to the scene; returns the node of the beam so the demo can animate it.
Node& BuildBoard(Scene& scene, const DemoArt& art);

// The sprites over the scene: a nine-slice panel in the lower-left corner holding three badges,
// and a tiled strip along the bottom. The upper-right corner stays free.
void DrawSprites(DrawList& list, const DemoArt& art, int32_t screenWidth, int32_t screenHeight);

} // namespace Quorvane::Host::Demo
