#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "host/gfx/Color.h"
#include "host/gfx/Material.h"
#include "host/gfx/Mesh.h"

namespace Quorvane::Host {

// Draws a mesh with a material at its node. The material is the renderer's own copy.
class MeshRenderer {
public:
    MeshRenderer(std::shared_ptr<const Quorvane::Host::Mesh> mesh, Quorvane::Host::Material material)
        : _mesh(std::move(mesh)), _material(std::move(material)) {}

    const std::shared_ptr<const Quorvane::Host::Mesh>& Mesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<const Quorvane::Host::Mesh> mesh) { _mesh = std::move(mesh); }
    Quorvane::Host::Material& Material() { return _material; }
    const Quorvane::Host::Material& Material() const { return _material; }
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

private:
    std::shared_ptr<const Quorvane::Host::Mesh> _mesh;
    Quorvane::Host::Material _material;
    bool _enabled = true;
};

// A two-point line in its node's space, drawn as a flat band facing the camera whose width goes
// from StartWidth to EndWidth (world units), always blended.
struct LineRenderer {
    glm::vec3 Start{0.0f};
    glm::vec3 End{0.0f};
    float StartWidth = 0.1f;
    float EndWidth = 0.1f;
    Color Tint;
    bool Enabled = true;
};

// A scene node: position, rotation and scale relative to its parent, owned children, and
// optionally a mesh renderer and a line renderer. An inactive node hides its whole subtree.
class Node {
public:
    explicit Node(std::string name = {}) : _name(std::move(name)) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return _name; }
    Node* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }

    Node& AddChild(std::string name = {});
    // Destroys a direct child and its subtree; false when `child` is not a child of this node.
    bool RemoveChild(const Node& child);
    Node* FindChild(std::string_view name) const;

    const glm::vec3& LocalPosition() const { return _position; }
    void SetLocalPosition(const glm::vec3& position) { _position = position; }
    const glm::quat& LocalRotation() const { return _rotation; }
    void SetLocalRotation(const glm::quat& rotation) { _rotation = glm::normalize(rotation); }
    // Rotation from angles in degrees about z, then x, then y (the usual order of game engines).
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return _scale; }
    void SetLocalScale(const glm::vec3& scale) { _scale = scale; }

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 WorldPosition() const;

    bool Active() const { return _active; }
    void SetActive(bool active) { _active = active; }
    bool ActiveInHierarchy() const;

    MeshRenderer* Renderer() const { return _meshRenderer.get(); }
    MeshRenderer& AddMeshRenderer(std::shared_ptr<const Mesh> mesh, Material material);
    LineRenderer* Line() const { return _lineRenderer.get(); }
    LineRenderer& AddLineRenderer();

private:
    std::string _name;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    glm::vec3 _position{0.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _scale{1.0f};
    bool _active = true;
    std::unique_ptr<MeshRenderer> _meshRenderer;
    std::unique_ptr<LineRenderer> _lineRenderer;
};

} // namespace Quorvane::Host
