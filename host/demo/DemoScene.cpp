/*
 * Builds a small demo picture from generated art: a tiled board with crates and a beam in the 3D
 * scene, and a panel, badges and a strip as screen sprites. MakeArt comes first, because
 * BuildBoard and DrawSprites both use the textures and sprites it returns. FitCamera depends on
 * the board's dimensions and the screen size alone, so it can be run again whenever the screen
 * changes.
 */
#include "host/demo/DemoScene.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "host/gfx/SpriteGeometry.h"

namespace Quorvane::Host::Demo {

namespace {

Image Checker(int32_t size, int32_t cell, const Color& a, const Color& b) {
    Image image(size, size);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            // Integer division finds the cell, and the parity of the two indices picks the colour.
            // With size 64 and cell 16 there are four cells a side, an even number, so the pattern
            // repeats without a seam.
            image.SetPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
        }
    }
    return image;
}

// A square with a darker frame: the crate on every box face.
Image Framed(int32_t size, int32_t frame, const Color& inside, const Color& edge) {
    Image image(size, size);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            // The smallest distance to any side decides. For size 32 and frame 3, columns 0 to 2
            // and 29 to 31 are edge.
            const bool onFrame = std::min({x, y, size - 1 - x, size - 1 - y}) < frame;
            image.SetPixel(x, y, onFrame ? edge : inside);
        }
    }
    return image;
}

// A disc with a soft edge, transparent outside.
Image Disc(int32_t size, const Color& color) {
    Image image(size, size);
    const float radius = float(size) * 0.5f;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - radius, float(y) + 0.5f - radius);
            Color c = color;
            // Alpha falls from 1 to 0 over the last pixel of the radius: with radius 32, a pixel
            // centre 31.25 away gets 0.75. The colour is kept even where alpha is 0.
            c.A = std::clamp(radius - d, 0.0f, 1.0f);
            image.SetPixel(x, y, c);
        }
    }
    return image;
}

void AddBox(Node& parent, const std::shared_ptr<const Mesh>& cube, const glm::vec3& centre, const glm::vec3& size,
            const Material& material) {
    Node& box = parent.AddChild("Box");
    box.SetLocalPosition(centre);
    box.SetLocalScale(size);
    box.AddMeshRenderer(cube, material);
}

} // namespace

void FitCamera(Camera& camera, int32_t screenWidth, int32_t screenHeight) {
    const float pitch = glm::radians(CameraPitch);
    camera.SetPitch(CameraPitch);
    camera.SetClearColor(ClearColor);
    // Returning here avoids a division by zero; the pitch and clear colour are already set, while
    // size and position keep their old values.
    if (screenWidth <= 0 || screenHeight <= 0) {
        return;
    }
    const float aspect = float(screenWidth) / float(screenHeight);
    // Leave room for the sprites along the bottom and the top.
    const float size = std::max(float(BoardHeight) * std::sin(pitch) * 0.5f / 0.7f, float(BoardWidth) * 0.6f / aspect);
    camera.SetOrthographicSize(size);
    // Tiles sit at 0 to BoardWidth - 1, hence the -1 in the centre. At height 12, stepping back 12
    // / tan(pitch) puts the board's centre on the line of sight; at 45 degrees that is 12 units.
    camera.SetPosition({(BoardWidth - 1) * 0.5f, 12.0f, (BoardHeight - 1) * 0.5f - 12.0f / std::tan(pitch)});
}

DemoArt MakeArt() {
    DemoArt art;
    art.Floor = Texture::Create(Checker(64, 16, {0.62f, 0.63f, 0.68f, 1}, {0.50f, 0.51f, 0.56f, 1}),
                                TextureFilter::Point, TextureWrap::Repeat);
    art.Crate = Texture::Create(Framed(32, 3, {1, 1, 1, 1}, {0.55f, 0.55f, 0.55f, 1}));
    // The slice borders equal the 12-pixel frame, so stretching the panel leaves the frame's
    // thickness alone.
    art.Panel = Sprite::Whole(Texture::Create(Framed(48, 12, {0.16f, 0.18f, 0.26f, 0.92f}, {0.45f, 0.85f, 1.0f, 1})),
                              {12, 12, 12, 12});
    art.Badge = Sprite::Whole(Texture::Create(Disc(64, {1, 1, 1, 1})));
    return art;
}

// Returns the beam's node, not the board's, so the caller can reach the beam afterwards. All boxes
// share one cube mesh, and TallBoxes needs at least two entries for the beam's ends.
Node& BuildBoard(Scene& scene, const DemoArt& art) {
    scene.SetLight({0.3f, 1.0f, -0.6f}, 0.5f);
    const auto cube = MakeCubeMesh();
    Node& board = scene.Root().AddChild("Board");
    Material tile;
    tile.MainTexture = art.Floor;
    tile.Lit = true;
    for (int32_t x = 0; x < BoardWidth; ++x) {
        for (int32_t y = 0; y < BoardHeight; ++y) {
            AddBox(board, cube, {float(x), 0.0f, float(y)}, {0.94f, 0.1f, 0.94f}, tile);
        }
    }
    for (const DemoBox& box : TallBoxes) {
        Material crate;
        crate.MainTexture = art.Crate;
        crate.Tint = box.Tint;
        crate.Lit = true;
        AddBox(board, cube, box.Centre, box.Size, crate);
    }
    Node& beam = board.AddChild("Beam");
    LineRenderer& line = beam.AddLineRenderer();
    line.Start = TallBoxes[0].Centre + glm::vec3(0, 0.7f, 0);
    line.End = TallBoxes[1].Centre + glm::vec3(0, 0.7f, 0);
    line.StartWidth = 0.14f;
    line.EndWidth = 0.05f;
    line.Tint = {1.0f, 0.92f, 0.55f, 0.9f};
    return beam;
}

void DrawSprites(DrawList& list, const DemoArt& art, int32_t screenWidth, int32_t screenHeight) {
    // Layout numbers are for a screen 1080 high; at 2160 the scale is 2 and the panel becomes 840
    // by 240.
    const float scale = float(screenHeight) / 1080.0f;
    const ClipRect noClip;
    const ScreenRect panel{24 * scale, 24 * scale, 420 * scale, 120 * scale};
    AddSprite(list, *art.Panel, panel, {1, 1, 1, 1}, noClip, SpriteDrawMode::Sliced, scale);
    const Color badges[3] = {{1.0f, 0.55f, 0.42f, 1}, {0.35f, 1.0f, 0.65f, 1}, {0.70f, 0.45f, 1.0f, 1}};
    for (int i = 0; i < 3; ++i) {
        // Badges are 130 apart and 80 wide, so the last spans 290 to 370 inside the 420-wide
        // panel, with 20 above and below.
        const ScreenRect badge{panel.X + (30 + 130 * float(i)) * scale, panel.Y + 20 * scale, 80 * scale, 80 * scale};
        AddSprite(list, *art.Badge, badge, badges[i], noClip, SpriteDrawMode::Simple, scale);
    }
    // A strip of small tiles, clipped to the left half of the screen.
    const ClipRect leftHalf{0, 0, screenWidth / 2, screenHeight, true};
    // Starts at 24 + 420 + 24 = 468 and runs past the right edge on purpose, leaving the clip to
    // end it: at 1920 by 1080 it shows from 468 to 960.
    const ScreenRect strip{panel.X + panel.Width + 24 * scale, 24 * scale, float(screenWidth), 24 * scale};
    // A scale of 24 / 64 shrinks the 64-pixel disc to the strip's height, giving a single row of
    // tiles.
    AddSprite(list, *art.Badge, strip, {1, 0.92f, 0.45f, 1}, leftHalf, SpriteDrawMode::Tiled, 24 * scale / 64.0f);
}

} // namespace Quorvane::Host::Demo
