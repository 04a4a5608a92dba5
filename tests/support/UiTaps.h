#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "host/headless/HeadlessHost.h"
#include "host/ui_layer/UiLayer.h"

namespace Quorvane::Host::Testing {

// The first element on `path` that is active in the hierarchy: "Screen/Panel/Button" looks for
// Screen anywhere in the tree, then Panel anywhere below it, then Button below that. Inactive
// subtrees are skipped, so a name shared by several screens finds the one showing. Null when
// nothing matches.
inline Ui::Element* FindActiveBelow(Ui::Element& from, std::string_view name) {
    if (!from.Active()) {
        return nullptr;
    }
    for (size_t i = 0; i < from.ChildCount(); ++i) {
        Ui::Element& child = from.Child(i);
        if (child.Active() && child.Name() == name) {
            return &child;
        }
        if (Ui::Element* found = FindActiveBelow(child, name)) {
            return found;
        }
    }
    return nullptr;
}

inline Ui::Element* FindElement(UiLayer& ui, std::string_view path) {
    Ui::Element* at = &ui.Canvas().Root();
    while (at != nullptr && !path.empty()) {
        const size_t slash = path.find('/');
        at = FindActiveBelow(*at, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == &ui.Canvas().Root() ? nullptr : at;
}

// Where the centre of an element's last laid-out rectangle shows, in window pixels from the
// lower-left corner, turns and scales of the element and its ancestors included.
inline glm::vec2 ScreenCentre(UiLayer& ui, const Ui::Element& element) {
    const Ui::UiRect& rect = element.Rect();
    glm::vec3 point((rect.Min + rect.Max) * 0.5f, 1.0f);
    for (const Ui::Element* e = &element; e != nullptr; e = e->Parent()) {
        if (e->IsTransformed()) {
            point = e->LocalTransform() * point;
        }
    }
    return glm::vec2(point) * ui.Canvas().ScaleFactor();
}

// Taps the centre of the element on `path` with a synthetic touch and runs the two frames of
// the tap (press, then release and click), so its listeners have run on return. False, with
// nothing tapped, when no active element is on that path.
inline bool TapElement(HeadlessHost& host, UiLayer& ui, std::string_view path, float frameSeconds = 1.0f / 60.0f) {
    const Ui::Element* element = FindElement(ui, path);
    if (element == nullptr) {
        return false;
    }
    const glm::vec2 centre = ScreenCentre(ui, *element);
    host.Input().Tap(centre.x, centre.y);
    host.Step(frameSeconds);
    host.Step(frameSeconds);
    return true;
}

} // namespace Quorvane::Host::Testing
