#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "host/gfx/Color.h"
#include "host/gfx/Material.h"
#include "host/gfx/Mesh.h"

namespace Quorvane::Host {

// One mesh to draw: its world matrix and the material, both owned by the scene for the frame.
struct MeshDraw {
    const Mesh* Geometry = nullptr;
    const Material* Surface = nullptr;
    glm::mat4 World{1.0f};
    float ViewDepth = 0.0f; // distance along the camera's view, for sorting blended draws
};

// A vertex of the line pass: a world position and an 8-bit RGBA colour (Color::PackRgba8).
struct LineVertex {
    glm::vec3 Position{0.0f};
    uint32_t Rgba = 0xFFFFFFFFu;
};

// Everything the 3D pass of one frame draws, prepared on the CPU from the scene. The GL renderer
// submits it; the headless backend keeps it for tests to read. Clear() keeps the capacity, so a
// warm frame allocates nothing.
struct RenderQueue {
    glm::mat4 View{1.0f};
    glm::mat4 Projection{1.0f};
    Color ClearColor{0, 0, 0, 1};
    glm::vec3 ToLight{0.0f, 1.0f, 0.0f}; // unit vector toward the light
    float Ambient = 1.0f;
    std::vector<MeshDraw> Opaque;
    std::vector<MeshDraw> Blended;         // sorted far to near
    std::vector<LineVertex> LineTriangles; // three vertices per triangle, drawn blended

    void Clear() {
        Opaque.clear();
        Blended.clear();
        LineTriangles.clear();
    }
};

} // namespace Quorvane::Host
