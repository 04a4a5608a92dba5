/*
 * Keeps a tree of transforms in which each node owns its children and points back to its parent.
 * World matrices and the effective active state are not cached: each query walks up to the root,
 * so changes to an ancestor show at once.
 */
#include "host/scene/Node.h"

#include <algorithm>

#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace Quorvane::Host {

Node& Node::AddChild(std::string name) {
    auto child = std::make_unique<Node>(std::move(name));
    child->_parent = this;
    _children.push_back(std::move(child));
    return *_children.back();
}

// The child is destroyed here, so `child` and any pointer into its subtree dangle after a true
// result.
bool Node::RemoveChild(const Node& child) {
    const auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == _children.end()) {
        return false;
    }
    _children.erase(it);
    return true;
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->_name == name) {
            return child.get();
        }
    }
    return nullptr;
}

void Node::SetLocalEulerAngles(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // The rightmost factor acts first. With x and y both 90 degrees, +z turns to -y about x and
    // then stays there.
    _rotation = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::mat4 Node::LocalMatrix() const {
    return glm::scale(glm::translate(glm::mat4(1.0f), _position) * glm::mat4_cast(_rotation), _scale);
}

glm::mat4 Node::WorldMatrix() const { return _parent ? _parent->WorldMatrix() * LocalMatrix() : LocalMatrix(); }

glm::vec3 Node::WorldPosition() const { return glm::vec3(WorldMatrix()[3]); }

bool Node::ActiveInHierarchy() const { return _active && (_parent == nullptr || _parent->ActiveInHierarchy()); }

// Replaces an existing renderer, which invalidates references to the old one.
MeshRenderer& Node::AddMeshRenderer(std::shared_ptr<const Mesh> mesh, Material material) {
    _meshRenderer = std::make_unique<MeshRenderer>(std::move(mesh), std::move(material));
    return *_meshRenderer;
}

LineRenderer& Node::AddLineRenderer() {
    _lineRenderer = std::make_unique<LineRenderer>();
    return *_lineRenderer;
}

} // namespace Quorvane::Host
