#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "host/overlay/Overlay.h"

namespace Quorvane::BattleScene {

// What the battle overlay drew in one frame, element by element: the shell's tools and the tests
// read the texts and places from it.
struct OverlayItem {
    enum class Kind { Rect, Box, Label, Button };
    Kind Type = Kind::Label;
    Host::OverlayRect Rect;
    std::string Text;
};

// Draws through the host's overlay pass and writes down every element.
class OverlayRecorder {
public:
    explicit OverlayRecorder(Host::Overlay& overlay) : _overlay(overlay) {}

    void BeginFrame() { _items.clear(); }

    void SolidRect(const Host::OverlayRect& rect, const Host::Color& color);
    void Box(const Host::OverlayRect& rect);
    void Label(const Host::OverlayRect& rect, std::string_view text, const Host::LabelStyle& style);
    bool Button(const Host::OverlayRect& rect, std::string_view text);
    glm::vec2 Measure(std::string_view text, const Host::LabelStyle& style, float wrapWidth = 0) {
        return _overlay.Measure(text, style, wrapWidth);
    }

    const std::vector<OverlayItem>& Items() const { return _items; }

private:
    void Record(OverlayItem::Kind kind, const Host::OverlayRect& rect, std::string_view text);

    Host::Overlay& _overlay;
    std::vector<OverlayItem> _items;
};

} // namespace Quorvane::BattleScene
