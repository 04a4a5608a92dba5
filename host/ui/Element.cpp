/*
 * Keeps a tree of UI elements in which each parent owns its children, and provides edits, name
 * searches and rectangle arithmetic on it. Adding, removing or reordering children raises a change
 * counter on the shared canvas. Every element also holds a count of behaviours in its subtree,
 * which has to stay right along the whole chain of ancestors. Destruction runs from behaviours to
 * children to the canvas's own record of the element.
 */
#include "host/ui/Element.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "host/ui/Canvas.h"
#include "host/ui/DrawnImage.h"
#include "host/ui/Layout.h"

namespace Quorvane::Host::Ui {

Element::Element(Canvas& canvas, Element* parent, std::string name)
    : _canvas(&canvas), _parent(parent), _name(std::move(name)) {}

Element::~Element() {
    // Behaviours go while their element is still whole; then the children, each one forgotten
    // by the canvas while its parent still exists.
    _behaviours.clear();
    _children.clear();
    _canvas->Forget(*this);
}

// The reference stays good when more children are added, since the vector moves only the owning
// pointers.
Element& Element::AddChild(std::string name) {
    LayoutChanged();
    _children.push_back(std::unique_ptr<Element>(new Element(*_canvas, this, std::move(name))));
    return *_children.back();
}

void Element::Destroy() {
    if (_parent == nullptr) {
        return;
    }
    // The ancestors' counts drop by the whole subtree's total, while the parent links can still be
    // followed.
    for (Element* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->_parent) {
        ancestor->_behavioursInSubtree -= _behavioursInSubtree;
    }
    LayoutChanged();
    auto& siblings = _parent->_children;
    const auto self = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    siblings.erase(self); // destroys this element: nothing may touch it afterwards
}

void Element::SetAsLastSibling() {
    if (_parent == nullptr) {
        return;
    }
    auto& siblings = _parent->_children;
    const auto self = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Shifts the later siblings down one place and keeps their order: A B C with A moved becomes B
    // C A, so A is drawn last.
    std::rotate(self, self + 1, siblings.end());
    LayoutChanged();
}

void Element::LayoutChanged() { ++_canvas->_layoutChanges; }

void Element::SetTransform(float degrees, glm::vec2 scale) {
    const bool was = IsTransformed();
    _rotation = degrees;
    _scale = scale;
    // Only gaining or losing a transform counts as a layout change; going from one angle to
    // another does not.
    if (IsTransformed() != was) {
        LayoutChanged();
    }
}

void Element::CountBehaviourInSubtree() {
    for (Element* e = this; e != nullptr; e = e->_parent) {
        ++e->_behavioursInSubtree;
    }
}

Element* Element::FindChild(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->_name == name) {
            return child.get();
        }
    }
    return nullptr;
}

Element* Element::FindInSubtree(std::string_view name) {
    if (_name == name) {
        return this;
    }
    for (const auto& child : _children) {
        if (Element* found = child->FindInSubtree(name)) {
            return found;
        }
    }
    return nullptr;
}

bool Element::ActiveInHierarchy() const {
    for (const Element* e = this; e != nullptr; e = e->_parent) {
        if (!e->_active) {
            return false;
        }
    }
    return true;
}

// Leaves the max edge in place: with pivot 0.5 and a change of 10, the size shrinks by 10 and the
// position moves by 5.
void Element::SetOffsetMin(glm::vec2 offset) {
    const glm::vec2 change = offset - OffsetMin();
    SetSizeDelta(_sizeDelta - change);
    SetAnchoredPosition(_anchoredPosition + change * (glm::vec2(1, 1) - _pivot));
}

void Element::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 change = offset - OffsetMax();
    SetSizeDelta(_sizeDelta + change);
    SetAnchoredPosition(_anchoredPosition + change * _pivot);
}

// The anchors' share of the parent is taken off first: size 300 in a parent of 400 with anchors 0
// and 1 stores -100.
void Element::SetSizeAlong(int axis, float size) {
    const glm::vec2 parentSize = _parent != nullptr ? _parent->_rect.Size() : _canvas->Size();
    Assign(_sizeDelta[axis], size - parentSize[axis] * (_anchorMax[axis] - _anchorMin[axis]));
}

glm::mat3 Element::LocalTransform() const {
    const glm::vec2 pivot = _rect.Min + _rect.Size() * _pivot;
    const float radians = glm::radians(_rotation);
    const float c = std::cos(radians), s = std::sin(radians);
    glm::mat3 local(1.0f);
    local[0] = {c * _scale.x, s * _scale.x, 0};
    local[1] = {-s * _scale.y, c * _scale.y, 0};
    // This translation keeps the pivot fixed: unrotated, at scale 2 with pivot x 50, it is 50 -
    // 100 = -50, and 50 maps to 100 - 50 = 50.
    local[2] = {pivot.x - (c * _scale.x * pivot.x - s * _scale.y * pivot.y),
                pivot.y - (s * _scale.x * pivot.x + c * _scale.y * pivot.y), 1};
    return local;
}

} // namespace Quorvane::Host::Ui
