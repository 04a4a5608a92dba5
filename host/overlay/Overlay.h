#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "host/gfx/Color.h"
#include "host/gfx/DrawList.h"
#include "host/text/TextBlock.h"
#include "host/ui/LayoutReport.h"
#include "host/ui/UiInput.h"

namespace Quorvane::Host {

// A rectangle of the overlay: x to the right and y downward from the screen's top-left corner,
// in overlay units (window pixels / the overlay's scale).
struct OverlayRect {
    float X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(glm::vec2 p) const { return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height; }
};

struct LabelStyle {
    float Size = 14;
    bool Bold = false;
    TextAlign Align = TextAlign::UpperLeft;
    Color Tint{0.9f, 0.9f, 0.9f, 1};
    bool Wrap = false;
};

// The colours of the overlay's panels and buttons; the shell sets its interface's palette so the
// overlay's controls look like the menus'. A primary button is the screen's main action.
struct OverlayLook {
    Color BoxFill{0.08f, 0.09f, 0.11f, 0.82f};
    Color BoxLine{1, 1, 1, 0.14f};
    Color ButtonFill{0.22f, 0.25f, 0.3f, 0.95f};
    Color ButtonHover{0.29f, 0.33f, 0.4f, 0.95f};
    Color ButtonDown{0.15f, 0.17f, 0.21f, 0.95f};
    Color ButtonLine{1, 1, 1, 0.25f};
    Color PrimaryFill{0.22f, 0.25f, 0.3f, 0.95f};
    Color PrimaryHover{0.29f, 0.33f, 0.4f, 0.95f};
    Color PrimaryDown{0.15f, 0.17f, 0.21f, 0.95f};
    // Outlines this many overlay units wide (at least one pixel).
    float LineWidth = 1;
    // Corner radii in overlay units, as the menus round their cards and buttons.
    float BoxRadius = 10;
    float ButtonRadius = 8;
};

// The immediate-mode pass over the scene. Each frame: Begin, then boxes, labels and buttons in
// drawing order, then End. Everything is given in overlay units at the scale passed to Begin;
// text is rasterised at the resulting pixel size, so it stays crisp at any scale. A label drawn
// with the same text at the same place in the call order as last frame reuses its shaping.
class Overlay {
public:
    explicit Overlay(TextEngine& text) : _text(text) {}

    void Begin(int32_t screenWidth, int32_t screenHeight, float scale, const Ui::PointerInput& pointer, DrawList& out);
    void End();

    // The screen in overlay units.
    float Width() const { return _screen.x / _scale; }
    float Height() const { return _screen.y / _scale; }
    float Scale() const { return _scale; }

    void SolidRect(const OverlayRect& rect, const Color& color);
    // A framed panel: a dark translucent fill with a light outline.
    void Box(const OverlayRect& rect);
    void Label(const OverlayRect& rect, std::string_view text, const LabelStyle& style);
    // Draws a button; true in the frame it is clicked (pressed and released inside it).
    bool Button(const OverlayRect& rect, std::string_view text, const LabelStyle& style = ButtonStyle(),
                bool primary = false);
    void SetLook(const OverlayLook& look) { _look = look; }
    const OverlayLook& Look() const { return _look; }
    // Width and height of a text in a style; wrapped at `wrapWidth` when the style wraps.
    glm::vec2 Measure(std::string_view text, const LabelStyle& style, float wrapWidth = 0);

    // Whether a window pixel (lower-left origin) lies on a box or a button of the last finished
    // frame; asked between passes. Others read input before the overlay's pass of the frame draws,
    // so a touch in its first frame is held against what the screen showed when the player touched
    // it.
    bool CoversPixel(glm::vec2 pixel) const;
    // Adds what the last finished frame drew to a report of the window: every label's and
    // button's text with its cap height and the box its lines take, and every button as a touch
    // target, in window pixels from the top-left corner, clipped to the window.
    void AddToReport(Ui::LayoutReport& report) const;

    static LabelStyle ButtonStyle();

private:
    TextBlock& NextBlock(std::vector<std::unique_ptr<TextBlock>>& pool, size_t& used);
    // A rectangle in whole window pixels (lower-left origin): left, bottom, right, top.
    struct PixelRect {
        float X0, Y0, X1, Y1;
    };
    PixelRect Pixels(const OverlayRect& rect) const;
    // A rectangle with corners of `radius` overlay units, filled, and its outline inside its edge.
    void RoundedFill(const OverlayRect& rect, float radius, const Color& color);
    void RoundedOutline(const OverlayRect& rect, float radius, const Color& color);
    // A quarter ring round `centre` (window pixels), from `from` radians on counter-clockwise,
    // between the radii `inner` and `outer`; an inner radius of 0 makes it a quarter disc.
    void Corner(glm::vec2 centre, float from, float inner, float outer, uint32_t rgba);
    void TextIn(const OverlayRect& rect, std::string_view text, const LabelStyle& style);
    // Notes a drawn text (its block already holds it) and a button for the frame's report.
    void ReportText(TextBlock& block, const OverlayRect& rect, std::string_view text, const LabelStyle& style);
    void ReportTarget(const OverlayRect& rect, std::string_view name);
    // A box in overlay units as window pixels from the top-left, and the part of it in the window.
    Ui::PixelRect WindowPixels(float x, float y, float width, float height) const;
    Ui::PixelRect Visible(const Ui::PixelRect& rect) const;

    TextEngine& _text;
    OverlayLook _look;
    DrawList* _out = nullptr;
    glm::vec2 _screen{1, 1};
    float _scale = 1;
    Ui::PointerInput _pointer;
    glm::vec2 _pointerUnits{0, 0};
    int _buttonIndex = 0;
    int _activeButton = -1;
    // The boxes and buttons of the frame being drawn and of the last finished one.
    std::vector<OverlayRect> _controls, _lastControls;
    // What the frame being drawn and the last finished one showed, for the layout report. The
    // entries are kept from frame to frame and overwritten, the first `used` of each list being this
    // frame's, so that a steady frame reuses their texts' storage instead of allocating it anew.
    template <class Entry>
    struct Reported {
        std::vector<Entry> Entries;
        size_t Used = 0;
        Entry& Next() {
            if (Used == Entries.size()) {
                Entries.emplace_back();
            }
            return Entries[Used++];
        }
        auto Shown() const { return std::span<const Entry>(Entries.data(), Used); }
    };
    Reported<Ui::ReportedText> _texts, _lastTexts;
    Reported<Ui::ReportedTarget> _targets, _lastTargets;
    std::vector<std::unique_ptr<TextBlock>> _labels, _measures;
    size_t _labelsUsed = 0, _measuresUsed = 0;
};

} // namespace Quorvane::Host
