#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "host/gfx/RenderQueue.h"
#include "host/scene/Camera.h"
#include "host/scene/Node.h"

namespace Quorvane::Host {

// The 3D scene: a root node, the main camera and one directional light for lit materials.
class Scene {
public:
    Node& Root() { return _root; }
    const Node& Root() const { return _root; }
    Camera& MainCamera() { return _camera; }
    const Camera& MainCamera() const { return _camera; }

    // `toLight` points from the scene toward the light; `ambient` is the share of light every
    // face gets whatever its direction (0-1).
    void SetLight(const glm::vec3& toLight, float ambient);

    // Prepares the frame's 3D pass: every active mesh and line, opaque draws first, blended draws
    // sorted far to near. Keeps the queue's capacity.
    void BuildRenderQueue(RenderQueue& queue) const;

private:
    Node _root{"Scene"};
    Camera _camera;
    glm::vec3 _toLight{0.0f, 1.0f, 0.0f};
    float _ambient = 1.0f;
};

// The two triangles of a camera-facing band from `start` to `end` (world space), appended to
// `out`. Nothing is added for a line of no length or one that runs along the view.
void AppendLineTriangles(const glm::vec3& start, const glm::vec3& end, float startWidth, float endWidth,
                         const glm::vec3& viewForward, uint32_t rgba, std::vector<LineVertex>& out);

} // namespace Quorvane::Host
