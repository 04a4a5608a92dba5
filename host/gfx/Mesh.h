#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Quorvane::Host {

// The GPU copy of a mesh (vertex array, vertex and index buffers), set by the GL renderer.
struct GpuMeshHandles {
    uint32_t VertexArray = 0;
    uint32_t VertexBuffer = 0;
    uint32_t IndexBuffer = 0;
};

// A triangle mesh built from vertex, triangle and texture-coordinate lists. Normals are computed
// from the triangles (area weighted), so a cube whose faces have their own corners shades flat.
// Like a texture, a mesh needs no device: the renderer uploads it on first draw.
class Mesh {
public:
    // Throws std::invalid_argument when the lists do not fit together: a triangle list whose
    // length is not a multiple of three, an index past the last vertex, or a texture-coordinate
    // list (when given) of another length than the vertex list.
    Mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> triangles, std::vector<glm::vec2> uvs = {});
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    static std::shared_ptr<const Mesh> Create(std::vector<glm::vec3> vertices, std::vector<uint32_t> triangles,
                                              std::vector<glm::vec2> uvs = {}) {
        return std::make_shared<const Mesh>(std::move(vertices), std::move(triangles), std::move(uvs));
    }

    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Triangles() const { return _triangles; }
    const std::vector<glm::vec2>& Uvs() const { return _uvs; }
    const std::vector<glm::vec3>& Normals() const { return _normals; }

    // For the GPU renderer only (the GPU copy is a cache, hence const).
    const GpuMeshHandles& Gpu() const { return _gpu; }
    void SetGpu(const GpuMeshHandles& handles) const { _gpu = handles; }

private:
    std::vector<glm::vec3> _vertices;
    std::vector<uint32_t> _triangles;
    std::vector<glm::vec2> _uvs;
    std::vector<glm::vec3> _normals;
    mutable GpuMeshHandles _gpu;
};

// The GPU renderer installs this so that a mesh destroyed anywhere frees its GPU copy.
using GpuMeshDeleter = void (*)(const GpuMeshHandles& handles);
void SetGpuMeshDeleter(GpuMeshDeleter deleter);

// After a lost GL context: every live mesh forgets its GPU copy without freeing it, so the next
// draw uploads it again.
void ForgetGpuMeshes();

// A unit square in the XY plane facing -Z, corners at ±0.5, texture (0,0) to (1,1).
std::shared_ptr<const Mesh> MakeQuadMesh();
// A unit cube centred on the origin; each face has its own four corners and the full texture.
std::shared_ptr<const Mesh> MakeCubeMesh();

} // namespace Quorvane::Host
