#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "host/gfx/Color.h"
#include "host/gfx/Texture.h"

namespace Quorvane::Host {

// How a mesh is coloured: texture (none = plain white) x tint, the texture repeated `Tiling`
// times across the mesh's texture coordinates and shifted by `Offset`. A value type: copying a
// material gives an object its own copy to tint.
struct Material {
    Color Tint;
    std::shared_ptr<const Texture> MainTexture;
    glm::vec2 Tiling{1.0f, 1.0f};
    glm::vec2 Offset{0.0f, 0.0f};
    // Lit materials take the scene's ambient and directional light; unlit ones show the exact
    // colour (figures and panels that must read as their tint).
    bool Lit = false;
    // Blended materials are drawn after the opaque ones, far to near, without writing depth; a
    // tint with alpha below 1 blends as well.
    bool Blended = false;

    bool IsBlended() const { return Blended || Tint.A < 1.0f; }
};

} // namespace Quorvane::Host
