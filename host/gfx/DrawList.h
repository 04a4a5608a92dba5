#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/gfx/Color.h"
#include "host/gfx/Texture.h"

namespace Quorvane::Host {

// One vertex of the 2D pass: position in window pixels (origin at the lower-left corner, y up),
// texture coordinates (0-1, v up) and an 8-bit RGBA colour (Color::PackRgba8).
struct Vertex2D {
    float X = 0, Y = 0;
    float U = 0, V = 0;
    uint32_t Rgba = 0xFFFFFFFFu;
};

// A scissor rectangle in window pixels (lower-left origin); disabled means the whole window.
struct ClipRect {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    bool Enabled = false;
    bool operator==(const ClipRect&) const = default;
};

// A run of triangles that share one texture (null: plain white) and one clip. Its indices refer
// only to its own vertices, so the renderer can move their texture coordinates into an atlas page.
struct DrawCommand {
    const Texture* Source = nullptr;
    ClipRect Clip;
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    uint32_t FirstVertex = 0;
    uint32_t VertexCount = 0;
};

// The batched 2D geometry of one frame: the interface layer and the overlay fill it, the renderer
// draws it after the scene. Clear() keeps the capacity, so a warm frame allocates nothing.
class DrawList {
public:
    void Clear() {
        _vertices.clear();
        _indices.clear();
        _commands.clear();
    }

    // Adds a quad from four corners given counter-clockwise from the lower-left one.
    void AddQuad(const Texture* texture, const ClipRect& clip, const Vertex2D& lowerLeft, const Vertex2D& lowerRight,
                 const Vertex2D& upperRight, const Vertex2D& upperLeft) {
        const auto base = uint32_t(_vertices.size());
        const Vertex2D corners[4] = {lowerLeft, lowerRight, upperRight, upperLeft};
        _vertices.insert(_vertices.end(), corners, corners + 4); // one capacity check, not four
        const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        AddIndices(texture, clip, quad, 6, 4);
    }

    // Adds quads given as four corners each, in the order AddQuad takes them, all with one
    // texture and one clip, in one go: an image drawn again from the vertices it was last drawn
    // with.
    void AddQuads(const Texture* texture, const ClipRect& clip, const Vertex2D* vertices, size_t vertexCount) {
        const auto base = uint32_t(_vertices.size());
        const auto count = uint32_t(vertexCount / 4 * 4);
        if (count == 0) {
            return;
        }
        _vertices.insert(_vertices.end(), vertices, vertices + count);
        if (_commands.empty() || _commands.back().Source != texture || !(_commands.back().Clip == clip)) {
            _commands.push_back({texture, clip, uint32_t(_indices.size()), 0, base, 0});
        }
        const size_t firstIndex = _indices.size();
        _indices.resize(firstIndex + count / 4 * 6);
        uint32_t* index = _indices.data() + firstIndex;
        for (uint32_t quad = base; quad < base + count; quad += 4) {
            *index++ = quad, *index++ = quad + 1, *index++ = quad + 2;
            *index++ = quad, *index++ = quad + 2, *index++ = quad + 3;
        }
        _commands.back().IndexCount += count / 4 * 6;
        _commands.back().VertexCount += count;
    }

    // Adds an axis-aligned rectangle with one colour and a texture-coordinate rectangle.
    void AddRect(const Texture* texture, const ClipRect& clip, float x0, float y0, float x1, float y1, float u0,
                 float v0, float u1, float v1, uint32_t rgba) {
        AddQuad(texture, clip, {x0, y0, u0, v0, rgba}, {x1, y0, u1, v0, rgba}, {x1, y1, u1, v1, rgba},
                {x0, y1, u0, v1, rgba});
    }

    const std::vector<Vertex2D>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<DrawCommand>& Commands() const { return _commands; }

private:
    // Counts the last `vertexCount` vertices and the given indices into the current command.
    void AddIndices(const Texture* texture, const ClipRect& clip, const uint32_t* indices, uint32_t count,
                    uint32_t vertexCount) {
        if (_commands.empty() || _commands.back().Source != texture || !(_commands.back().Clip == clip)) {
            const auto firstVertex = uint32_t(_vertices.size()) - vertexCount;
            _commands.push_back({texture, clip, uint32_t(_indices.size()), 0, firstVertex, 0});
        }
        _indices.insert(_indices.end(), indices, indices + count);
        _commands.back().IndexCount += count;
        _commands.back().VertexCount += vertexCount;
    }

    std::vector<Vertex2D> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawCommand> _commands;
};

} // namespace Quorvane::Host
