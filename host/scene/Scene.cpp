/*
 * Flattens the node tree into the lists of a RenderQueue. BuildRenderQueue copies camera and
 * light, then QueueBuilder walks down from the root, passing each world matrix on to the children,
 * and finally the blended draws are sorted. Lines become world-space triangles during the walk.
 */
#include "host/scene/Scene.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace Quorvane::Host {

namespace {

struct QueueBuilder {
    RenderQueue& Queue;
    glm::vec3 CameraPosition;
    glm::vec3 Forward;

    void Visit(const Node& node, const glm::mat4& parentWorld) {
        if (!node.Active()) {
            return;
        }
        const glm::mat4 world = parentWorld * node.LocalMatrix();
        if (const MeshRenderer* renderer = node.Renderer(); renderer && renderer->Enabled() && renderer->Mesh()) {
            const float depth = glm::dot(glm::vec3(world[3]) - CameraPosition, Forward);
            // The draw borrows the mesh and material, so the node must keep both until the queue
            // has been used. Depth is taken at the node's origin, not at the mesh's centre.
            const MeshDraw draw{renderer->Mesh().get(), &renderer->Material(), world, depth};
            (renderer->Material().IsBlended() ? Queue.Blended : Queue.Opaque).push_back(draw);
        }
        // The node's matrix moves the end points only; its scale does not change the widths.
        if (const LineRenderer* line = node.Line(); line && line->Enabled) {
            AppendLineTriangles(glm::vec3(world * glm::vec4(line->Start, 1.0f)),
                                glm::vec3(world * glm::vec4(line->End, 1.0f)), line->StartWidth, line->EndWidth,
                                Forward, line->Tint.PackRgba8(), Queue.LineTriangles);
        }
        for (const auto& child : node.Children()) {
            Visit(*child, world);
        }
    }
};

} // namespace

void Scene::SetLight(const glm::vec3& toLight, float ambient) {
    const float length = glm::length(toLight);
    // A zero vector has no direction, so the light then comes from straight above.
    _toLight = length > 0 ? toLight / length : glm::vec3(0, 1, 0);
    _ambient = std::clamp(ambient, 0.0f, 1.0f);
}

void Scene::BuildRenderQueue(RenderQueue& queue) const {
    queue.Clear();
    queue.View = _camera.ViewMatrix();
    queue.Projection = _camera.ProjectionMatrix();
    queue.ClearColor = _camera.ClearColor();
    queue.ToLight = _toLight;
    queue.Ambient = _ambient;
    QueueBuilder builder{queue, _camera.Position(), _camera.Forward()};
    builder.Visit(_root, glm::mat4(1.0f));
    std::sort(queue.Blended.begin(), queue.Blended.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.ViewDepth > b.ViewDepth; });
}

void AppendLineTriangles(const glm::vec3& start, const glm::vec3& end, float startWidth, float endWidth,
                         const glm::vec3& viewForward, uint32_t rgba, std::vector<LineVertex>& out) {
    // Perpendicular to both line and view, so the band faces the camera. From (0,0,0) to (2,0,0)
    // seen along +z this is (0,-2,0); a width of 0.2 puts the corners at y = 0.1 and -0.1.
    const glm::vec3 side = glm::cross(end - start, viewForward);
    const float length = glm::length(side);
    if (length < 1e-6f) {
        return;
    }
    const glm::vec3 unit = side / length;
    const glm::vec3 s0 = start - unit * (startWidth * 0.5f), s1 = start + unit * (startWidth * 0.5f);
    const glm::vec3 e0 = end - unit * (endWidth * 0.5f), e1 = end + unit * (endWidth * 0.5f);
    for (const glm::vec3& p : {s0, s1, e1, s0, e1, e0}) {
        out.push_back({p, rgba});
    }
}

} // namespace Quorvane::Host
