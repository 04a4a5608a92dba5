/*
 * Builds triangle meshes on the CPU and keeps track of the GPU handles attached to them. The
 * constructor checks its input, fills in texture coordinates and normals, then enters the mesh in
 * a registry of living meshes that the destructor takes it out of. Through that registry
 * ForgetGpuMeshes can reset the handles of every living mesh, while a deleter set from outside
 * frees the handles of a mesh that dies.
 */
#include "host/gfx/Mesh.h"

#include <stdexcept>
#include <unordered_set>

#include <glm/geometric.hpp>

namespace Quorvane::Host {

namespace {

GpuMeshDeleter g_meshDeleter = nullptr;

std::unordered_set<const Mesh*>& LiveMeshes() {
    static std::unordered_set<const Mesh*> live;
    return live;
}

// Sums the face normals at each vertex, then normalises, so triangles that share a vertex shade
// smoothly across it. Indices are used unchecked; the constructor must have validated them.
std::vector<glm::vec3> ComputeNormals(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& triangles) {
    std::vector<glm::vec3> normals(vertices.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec3& a = vertices[triangles[i]];
        const glm::vec3& b = vertices[triangles[i + 1]];
        const glm::vec3& c = vertices[triangles[i + 2]];
        // The cross product's length is twice the area: larger triangles weigh more.
        const glm::vec3 n = glm::cross(b - a, c - a);
        normals[triangles[i]] += n;
        normals[triangles[i + 1]] += n;
        normals[triangles[i + 2]] += n;
    }
    for (auto& n : normals) {
        const float length = glm::length(n);
        // A vertex in no triangle, or only in zero-area ones, has a zero sum; it gets straight up
        // instead of a division by zero.
        n = length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    return normals;
}

} // namespace

Mesh::Mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> triangles, std::vector<glm::vec2> uvs)
    : _vertices(std::move(vertices)), _triangles(std::move(triangles)), _uvs(std::move(uvs)) {
    if (_triangles.size() % 3 != 0) {
        throw std::invalid_argument("mesh triangle list length is not a multiple of 3");
    }
    for (uint32_t index : _triangles) {
        if (index >= _vertices.size()) {
            throw std::invalid_argument("mesh triangle index past the last vertex");
        }
    }
    if (!_uvs.empty() && _uvs.size() != _vertices.size()) {
        throw std::invalid_argument("mesh texture coordinates do not match the vertices");
    }
    if (_uvs.empty()) {
        _uvs.assign(_vertices.size(), glm::vec2(0.0f));
    }
    _normals = ComputeNormals(_vertices, _triangles);
    // Comes last because a constructor that throws never runs the destructor, which would leave a
    // dangling pointer in the set.
    LiveMeshes().insert(this);
}

Mesh::~Mesh() {
    LiveMeshes().erase(this);
    if (_gpu.VertexArray != 0 && g_meshDeleter != nullptr) {
        g_meshDeleter(_gpu);
    }
}

void SetGpuMeshDeleter(GpuMeshDeleter deleter) { g_meshDeleter = deleter; }

// Drops the handles without calling the deleter. A mesh destroyed afterwards has VertexArray 0, so
// its destructor skips the deleter too.
void ForgetGpuMeshes() {
    for (const Mesh* mesh : LiveMeshes()) {
        mesh->SetGpu({});
    }
}

std::shared_ptr<const Mesh> MakeQuadMesh() {
    // This winding gives the normal (0, 0, -1): the quad faces negative z.
    return Mesh::Create({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}},
                        {0, 2, 1, 0, 3, 2}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

std::shared_ptr<const Mesh> MakeCubeMesh() {
    // Each face: its centre direction n and two in-plane axes u, v with u x v = n, so every face
    // is wound the same way and its texture reads upright.
    struct Face {
        glm::vec3 N, U, V;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> triangles;
    std::vector<glm::vec2> uvs;
    for (const Face& f : faces) {
        // Faces share no vertices, so their normals stay flat. The second face has base 4 and
        // triangles 4, 5, 6 and 4, 6, 7.
        const auto base = uint32_t(vertices.size());
        const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const glm::vec2& c : corners) {
            vertices.push_back(0.5f * f.N + (c.x - 0.5f) * f.U + (c.y - 0.5f) * f.V);
            uvs.push_back(c);
        }
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return Mesh::Create(std::move(vertices), std::move(triangles), std::move(uvs));
}

} // namespace Quorvane::Host
