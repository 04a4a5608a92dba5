#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "host/ui/Behaviour.h"
#include "host/ui/Capabilities.h"

namespace Quorvane::Host::Ui {

class Canvas;
struct DrawnImage;
struct LaidOutContent;

// A rectangle in canvas units: x to the right, y upward, the canvas's lower-left corner at 0.
struct UiRect {
    glm::vec2 Min{0, 0}, Max{0, 0};
    glm::vec2 Size() const { return Max - Min; }
    bool Contains(glm::vec2 p) const { return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y; }
    bool operator==(const UiRect&) const = default;
};

// One node of the interface tree. Its rectangle follows from its parent's: the anchors pick a
// box inside the parent (fractions of the parent's rectangle), the pivot is a point of the
// element's own rectangle (fractions of its size), the anchored position places the pivot
// relative to the anchor box, and the size delta is the size beyond the anchor box. The edge
// offsets are the same placement seen from the corners; both forms read and write the one state.
class Element {
public:
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    ~Element();

    // A new last child: drawn over its parent and over the earlier siblings.
    Element& AddChild(std::string name);
    // Removes this element and its subtree at once. The root stays.
    void Destroy();
    void SetAsLastSibling();

    const std::string& Name() const { return _name; }
    Element* Parent() const { return _parent; }
    Canvas& Owner() const { return *_canvas; }
    size_t ChildCount() const { return _children.size(); }
    Element& Child(size_t index) const { return *_children[index]; }
    Element* FindChild(std::string_view name) const;
    // The first element of that name in the subtree, this element included (depth first).
    Element* FindInSubtree(std::string_view name);

    bool Active() const { return _active; }
    void SetActive(bool active) { Assign(_active, active); }
    bool ActiveInHierarchy() const;

    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    glm::vec2 Pivot() const { return _pivot; }
    glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    // Anchors, pivot, position and size delta are set as they are; the rectangle follows.
    void SetAnchorMin(glm::vec2 v) { Assign(_anchorMin, v); }
    void SetAnchorMax(glm::vec2 v) { Assign(_anchorMax, v); }
    void SetAnchors(glm::vec2 min, glm::vec2 max) { Assign(_anchorMin, min), Assign(_anchorMax, max); }
    void SetPivot(glm::vec2 v) { Assign(_pivot, v); }
    void SetAnchoredPosition(glm::vec2 v) { Assign(_anchoredPosition, v); }
    void SetSizeDelta(glm::vec2 v) { Assign(_sizeDelta, v); }

    // Lower-left corner from the lower-left anchor, upper-right corner from the upper-right one.
    glm::vec2 OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
    glm::vec2 OffsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1, 1) - _pivot); }
    void SetOffsetMin(glm::vec2 offset);
    void SetOffsetMax(glm::vec2 offset);
    // Sets the size along one axis (0: x, 1: y) with the current anchors, keeping the pivot point.
    void SetSizeAlong(int axis, float size);
    void SetSize(glm::vec2 size) { SetSizeAlong(0, size.x), SetSizeAlong(1, size.y); }

    // Drawing only (layout ignores them): turns by degrees (counter-clockwise) and scales about
    // the pivot, children included.
    float Rotation() const { return _rotation; }
    // Only turning or scaling at all matters to the layout (what a solid panel hides).
    void SetRotation(float degrees) { SetTransform(degrees, _scale); }
    glm::vec2 Scale() const { return _scale; }
    void SetScale(glm::vec2 scale) { SetTransform(_rotation, scale); }
    bool IsTransformed() const { return _rotation != 0.0f || _scale != glm::vec2(1, 1); }
    // The turn and scale about the pivot of the last layout, as a map of canvas units.
    glm::mat3 LocalTransform() const;

    // The rectangle of the last layout, in canvas units.
    const UiRect& Rect() const { return _rect; }

    // Capabilities: Add returns the existing one when present.
    template <class C>
    C& Add() {
        auto& slot = std::get<std::unique_ptr<C>>(_capabilities);
        if (!slot) {
            slot = std::make_unique<C>();
            LayoutChanged();
        }
        return *slot;
    }
    template <class C>
    C* Get() const {
        return std::get<std::unique_ptr<C>>(_capabilities).get();
    }
    template <class C>
    void Remove() {
        if (auto& slot = std::get<std::unique_ptr<C>>(_capabilities)) {
            slot.reset();
            LayoutChanged();
        }
    }

    // Behaviours (see Behaviour.h), owned by the element and destroyed with it, at most one of a
    // kind: AddBehaviour makes one with `args` after the element, or returns the existing one.
    template <class T, class... Args>
    T& AddBehaviour(Args&&... args) {
        if (T* existing = GetBehaviour<T>()) {
            return *existing;
        }
        auto behaviour = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& added = *behaviour;
        _behaviours.push_back(std::move(behaviour));
        CountBehaviourInSubtree();
        return added;
    }
    template <class T>
    T* GetBehaviour() const {
        for (const auto& behaviour : _behaviours) {
            if (auto* found = dynamic_cast<T*>(behaviour.get())) {
                return found;
            }
        }
        return nullptr;
    }
    size_t BehaviourCount() const { return _behaviours.size(); }

private:
    friend class Canvas;
    friend class LayoutPass;
    Element(Canvas& canvas, Element* parent, std::string name);
    // The canvas lays out again only after something its layout reads has changed: every write
    // of the tree's shape and of the placement goes through here.
    void LayoutChanged();
    template <class T>
    void Assign(T& field, const T& value) {
        if (field != value) {
            field = value;
            LayoutChanged();
        }
    }
    // Counts a new behaviour on this element and its ancestors, so that running them skips the
    // subtrees that hold none.
    void CountBehaviourInSubtree();
    void SetTransform(float degrees, glm::vec2 scale);

    Canvas* _canvas;
    Element* _parent;
    std::string _name;
    std::vector<std::unique_ptr<Element>> _children;
    bool _active = true;

    glm::vec2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f}, _pivot{0.5f, 0.5f};
    glm::vec2 _anchoredPosition{0, 0}, _sizeDelta{100, 100};
    float _rotation = 0;
    glm::vec2 _scale{1, 1};

    std::tuple<std::unique_ptr<Image>, std::unique_ptr<TextLabel>, std::unique_ptr<Button>, std::unique_ptr<InputField>,
               std::unique_ptr<StackLayout>, std::unique_ptr<GridLayout>, std::unique_ptr<LayoutSize>,
               std::unique_ptr<ContentSizeFitter>, std::unique_ptr<ScrollView>, std::unique_ptr<RectClip>,
               std::unique_ptr<AspectFitter>, std::unique_ptr<GroupOpacity>, std::unique_ptr<PointerListener>>
        _capabilities;
    std::vector<std::unique_ptr<Behaviour>> _behaviours;
    size_t _behavioursInSubtree = 0; // this element's and its descendants'

    // Written by the layout pass.
    UiRect _rect;
    float _minSize[2] = {0, 0}, _preferredSize[2] = {0, 0}, _flexibleSize[2] = {0, 0};
    size_t _firstLaidOutChild = 0;                   // the children before it lie under a solid panel
    std::unique_ptr<LaidOutContent> _laidOutContent; // what the last pass read of the capabilities
    std::unique_ptr<DrawnImage> _drawnImage;         // the image's quads of the last drawing
};

} // namespace Quorvane::Host::Ui
