/*
 * Draws boxes, labels and buttons as immediate-mode quads and text into a caller's draw list, and
 * answers afterwards what the finished frame covered and showed. Begin stores the target, the
 * clamped screen and scale, and the pointer in overlay units. The drawing calls convert their
 * rectangles to pixels and note their controls, texts and targets as they go. End swaps those
 * notes into the "last" set, which CoversPixel and AddToReport read, and lets go of the draw list.
 * Buttons and text blocks are matched from frame to frame by call order alone, so callers should
 * keep that order steady.
 */
#include "host/overlay/Overlay.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Quorvane::Host {

namespace {

FontWeight WeightOf(const LabelStyle& style) { return style.Bold ? FontWeight::Bold : FontWeight::Regular; }

// Exact float comparison is enough here: Visible hands back an uncut rectangle unchanged, so any
// difference means clipping.
bool SameRect(const Ui::PixelRect& a, const Ui::PixelRect& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

} // namespace

LabelStyle Overlay::ButtonStyle() {
    LabelStyle style;
    style.Align = TextAlign::MiddleCenter;
    style.Tint = {0.95f, 0.95f, 0.95f, 1};
    return style;
}

void Overlay::Begin(int32_t screenWidth, int32_t screenHeight, float scale, const Ui::PointerInput& pointer,
                    DrawList& out) {
    _out = &out;
    // A minimised window may report zero; at least one pixel and a positive scale keep the
    // divisions by the scale and the clamping ranges valid.
    _screen = {float(std::max<int32_t>(1, screenWidth)), float(std::max<int32_t>(1, screenHeight))};
    _scale = scale > 0 ? scale : 1.0f;
    _pointer = pointer;
    // The pointer counts y up from the bottom while overlay units count down from the top. On a
    // screen 1080 high at scale 2, a pointer at y 1000 lands at (1080 - 1000) / 2 = 40 units.
    _pointerUnits = {pointer.Position.x / _scale, (_screen.y - pointer.Position.y) / _scale};
    _buttonIndex = 0;
    _controls.clear();
    _texts.Used = 0;
    _targets.Used = 0;
    // Only the counts go back to zero. The blocks stay in their pools, so the nth label of this
    // frame meets the block that held the nth label before.
    _labelsUsed = _measuresUsed = 0;
}

void Overlay::End() {
    // The held button is forgotten only here, after every Button call of the frame has had the
    // chance to see the release.
    if (_pointer.Released) {
        _activeButton = -1;
    }
    _controls.swap(_lastControls);
    std::swap(_texts, _lastTexts);
    std::swap(_targets, _lastTargets);
    _out = nullptr;
}

// Appends to the report without clearing it. Shown limits each list to the entries in use, since
// those beyond are leftovers of busier frames.
void Overlay::AddToReport(Ui::LayoutReport& report) const {
    const auto texts = _lastTexts.Shown();
    const auto targets = _lastTargets.Shown();
    report.Texts.insert(report.Texts.end(), texts.begin(), texts.end());
    report.Targets.insert(report.Targets.end(), targets.begin(), targets.end());
}

Ui::PixelRect Overlay::WindowPixels(float x, float y, float width, float height) const {
    return {x * _scale, y * _scale, width * _scale, height * _scale};
}

Ui::PixelRect Overlay::Visible(const Ui::PixelRect& rect) const {
    if (rect.X >= 0 && rect.Y >= 0 && rect.X + rect.Width <= _screen.x && rect.Y + rect.Height <= _screen.y) {
        return rect; // whole, as it was measured
    }
    // Both edges are clamped, so a rectangle wholly outside collapses to zero width or height,
    // which the callers drop. On a screen 800 wide, X 780 with width 50 becomes 780 to 800, width
    // 20.
    const float x0 = std::clamp(rect.X, 0.0f, _screen.x), x1 = std::clamp(rect.X + rect.Width, 0.0f, _screen.x);
    const float y0 = std::clamp(rect.Y, 0.0f, _screen.y), y1 = std::clamp(rect.Y + rect.Height, 0.0f, _screen.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The lines take the text's natural width (the rectangle's when it wraps) and height, placed in
// the rectangle by the style's alignment as the block draws them.
void Overlay::ReportText(TextBlock& block, const OverlayRect& rect, std::string_view text, const LabelStyle& style) {
    if (text.empty()) {
        return;
    }
    const float natural = block.NaturalWidth(style.Size, 0);
    const float width = style.Wrap ? std::min(natural, rect.Width) : natural;
    const float height = block.Height(style.Size, 0, style.Wrap, rect.Width);
    // The alignment's value is read as a cell of a 3 by 3 grid, row by row, so this depends on the
    // enum's order. Value 4 gives column 1, row 1: a text 80 wide in a rectangle 200 wide starts
    // (200 - 80) * 0.5 * 1 = 60 units in.
    const int column = int(style.Align) % 3, row = int(style.Align) / 3;
    const float x = rect.X + (rect.Width - width) * 0.5f * float(column);
    const float y = rect.Y + (rect.Height - height) * 0.5f * float(row);
    const FontFace* face = _text.Fonts().Face(WeightOf(style));
    // Without a face, or with one that gives no cap height, 0.7 em stands in, so size 14 at scale
    // 2 reports 19.6 pixels.
    const float cap = face != nullptr && face->CapHeightEm() > 0 ? face->CapHeightEm() : 0.7f;
    const Ui::PixelRect whole = WindowPixels(x, y, width, height);
    const Ui::PixelRect shown = Visible(whole);
    if (shown.Width <= 0 || shown.Height <= 0) {
        return;
    }
    Ui::ReportedText& entry = _texts.Next();
    entry.Text.assign(text);
    entry.CapPixels = style.Size * _scale * cap;
    entry.Rect = shown;
    entry.Cut = !SameRect(shown, whole);
}

void Overlay::ReportTarget(const OverlayRect& rect, std::string_view name) {
    const Ui::PixelRect whole = WindowPixels(rect.X, rect.Y, rect.Width, rect.Height);
    const Ui::PixelRect shown = Visible(whole);
    if (shown.Width <= 0 || shown.Height <= 0) {
        return;
    }
    Ui::ReportedTarget& entry = _targets.Next();
    entry.Name.assign(name);
    entry.Rect = shown;
    entry.Full = whole;
    entry.Cut = !SameRect(shown, whole);
}

// Only boxes and buttons count; labels and plain rectangles let the pixel through.
bool Overlay::CoversPixel(glm::vec2 pixel) const {
    // Between passes the screen and scale are still those of the last one.
    const glm::vec2 units{pixel.x / _scale, (_screen.y - pixel.y) / _scale};
    return std::any_of(_lastControls.begin(), _lastControls.end(),
                       [units](const OverlayRect& rect) { return rect.Contains(units); });
}

// The pool grows on demand and never shrinks. Blocks are held by pointer, so a returned reference
// survives later growth of the vector.
TextBlock& Overlay::NextBlock(std::vector<std::unique_ptr<TextBlock>>& pool, size_t& used) {
    if (used == pool.size()) {
        pool.push_back(std::make_unique<TextBlock>());
    }
    return *pool[used++];
}

Overlay::PixelRect Overlay::Pixels(const OverlayRect& rect) const {
    // Edges are rounded rather than sizes, so rectangles sharing an edge meet without a gap. The y
    // axis flips too: on a screen 600 high at scale 1.5, Y 10 with height 21 gives a top of 585
    // and a bottom of 553.5, rounded to 554.
    return {std::round(rect.X * _scale), std::round(_screen.y - (rect.Y + rect.Height) * _scale),
            std::round((rect.X + rect.Width) * _scale), std::round(_screen.y - rect.Y * _scale)};
}

void Overlay::SolidRect(const OverlayRect& rect, const Color& color) {
    if (_out == nullptr) {
        return;
    }
    const auto [x0, y0, x1, y1] = Pixels(rect);
    _out->AddRect(nullptr, ClipRect{}, x0, y0, x1, y1, 0, 0, 1, 1, color.PackRgba8());
}

// Splits the quarter turn into six quads of 15 degrees; with an inner radius of 0 their inner
// points coincide at the centre and each becomes a triangle. The draw list must be set, which
// callers check beforehand.
void Overlay::Corner(glm::vec2 centre, float from, float inner, float outer, uint32_t rgba) {
    constexpr int Segments = 6;
    constexpr float Step = glm::half_pi<float>() / Segments;
    for (int i = 0; i < Segments; ++i) {
        const glm::vec2 a{std::cos(from + float(i) * Step), std::sin(from + float(i) * Step)};
        const glm::vec2 b{std::cos(from + float(i + 1) * Step), std::sin(from + float(i + 1) * Step)};
        const glm::vec2 a0 = centre + a * inner, a1 = centre + a * outer;
        const glm::vec2 b0 = centre + b * inner, b1 = centre + b * outer;
        _out->AddQuad(nullptr, ClipRect{}, {a0.x, a0.y, 0, 0, rgba}, {a1.x, a1.y, 0, 0, rgba}, {b1.x, b1.y, 0, 0, rgba},
                      {b0.x, b0.y, 0, 0, rgba});
    }
}

// The straight parts are pixel-snapped rectangles like SolidRect's; the corners are fans round
// the centres of their arcs.
void Overlay::RoundedFill(const OverlayRect& rect, float radius, const Color& color) {
    const auto [x0, y0, x1, y1] = Pixels(rect);
    // The radius is held to half the shorter side so opposite corners cannot cross: 10 units at
    // scale 2 ask for 20 pixels, but a box 30 high gets 15.
    const float r = std::min({std::round(radius * _scale), (x1 - x0) / 2, (y1 - y0) / 2});
    const uint32_t rgba = color.PackRgba8();
    if (r <= 0) {
        _out->AddRect(nullptr, ClipRect{}, x0, y0, x1, y1, 0, 0, 1, 1, rgba);
        return;
    }
    // A full-height middle, two side strips and four corners tile the shape without overlapping,
    // because a translucent colour would show darker wherever it was blended twice.
    _out->AddRect(nullptr, ClipRect{}, x0 + r, y0, x1 - r, y1, 0, 0, 1, 1, rgba);
    _out->AddRect(nullptr, ClipRect{}, x0, y0 + r, x0 + r, y1 - r, 0, 0, 1, 1, rgba);
    _out->AddRect(nullptr, ClipRect{}, x1 - r, y0 + r, x1, y1 - r, 0, 0, 1, 1, rgba);
    const float quarter = glm::half_pi<float>();
    Corner({x1 - r, y1 - r}, 0, 0, r, rgba);
    Corner({x0 + r, y1 - r}, quarter, 0, r, rgba);
    Corner({x0 + r, y0 + r}, 2 * quarter, 0, r, rgba);
    Corner({x1 - r, y0 + r}, 3 * quarter, 0, r, rgba);
}

void Overlay::RoundedOutline(const OverlayRect& rect, float radius, const Color& color) {
    const auto [x0, y0, x1, y1] = Pixels(rect);
    const float line = std::max(1.0f, std::round(_look.LineWidth * _scale)); // at least one pixel
    // The radius is never less than the line, which keeps the inner radius r - line from going
    // negative. At scale 1.5 a 1-unit line rounds to 2 pixels, and a radius of 10 gives 15 outside
    // and 13 inside.
    const float r = std::max(line, std::min({std::round(radius * _scale), (x1 - x0) / 2, (y1 - y0) / 2}));
    const uint32_t rgba = color.PackRgba8();
    _out->AddRect(nullptr, ClipRect{}, x0 + r, y1 - line, x1 - r, y1, 0, 0, 1, 1, rgba);
    _out->AddRect(nullptr, ClipRect{}, x0 + r, y0, x1 - r, y0 + line, 0, 0, 1, 1, rgba);
    _out->AddRect(nullptr, ClipRect{}, x0, y0 + r, x0 + line, y1 - r, 0, 0, 1, 1, rgba);
    _out->AddRect(nullptr, ClipRect{}, x1 - line, y0 + r, x1, y1 - r, 0, 0, 1, 1, rgba);
    const float quarter = glm::half_pi<float>();
    Corner({x1 - r, y1 - r}, 0, r - line, r, rgba);
    Corner({x0 + r, y1 - r}, quarter, r - line, r, rgba);
    Corner({x0 + r, y0 + r}, 2 * quarter, r - line, r, rgba);
    Corner({x1 - r, y0 + r}, 3 * quarter, r - line, r, rgba);
}

void Overlay::Box(const OverlayRect& rect) {
    _controls.push_back(rect);
    if (_out == nullptr) {
        return;
    }
    RoundedFill(rect, _look.BoxRadius, _look.BoxFill);
    RoundedOutline(rect, _look.BoxRadius, _look.BoxLine);
}

void Overlay::TextIn(const OverlayRect& rect, std::string_view text, const LabelStyle& style) {
    TextBlock& block = NextBlock(_labels, _labelsUsed);
    block.SetContent(_text, text, WeightOf(style), false);
    TextDrawParams params;
    params.X0 = rect.X;
    params.X1 = rect.X + rect.Width;
    // Text is placed in overlay units with y upward from the bottom, and the scale is passed
    // separately. With a screen 600 high at scale 2, Y 20 and height 30 give Y1 = 280 and Y0 =
    // 250.
    params.Y1 = _screen.y / _scale - rect.Y;
    params.Y0 = params.Y1 - rect.Height;
    params.Scale = _scale;
    params.Size = style.Size;
    params.Align = style.Align;
    params.Wrap = style.Wrap;
    params.Tint = style.Tint;
    block.Draw(_text, *_out, params);
    // Must follow SetContent, as the report measures the text the block holds now.
    ReportText(block, rect, text, style);
}

void Overlay::Label(const OverlayRect& rect, std::string_view text, const LabelStyle& style) {
    if (_out != nullptr) {
        TextIn(rect, text, style);
    }
}

bool Overlay::Button(const OverlayRect& rect, std::string_view text, const LabelStyle& style, bool primary) {
    // The index is the button's only identity between frames, so it is taken on every call, drawn
    // or not.
    const int index = _buttonIndex++;
    const bool inside = rect.Contains(_pointerUnits);
    _controls.push_back(rect);
    // The press is handled before the release, so a quick tap with both in one frame still clicks.
    // Dragging off keeps the button held but not clicked; coming back before letting go restores
    // it.
    if (_pointer.Pressed && inside) {
        _activeButton = index;
    }
    const bool active = _activeButton == index;
    const bool clicked = active && _pointer.Released && inside;
    if (_out != nullptr) {
        ReportTarget(rect, text);
        const bool down = active && inside, hover = inside && _pointer.Present;
        RoundedFill(rect, _look.ButtonRadius,
                    primary ? (down    ? _look.PrimaryDown
                               : hover ? _look.PrimaryHover
                                       : _look.PrimaryFill)
                            : (down    ? _look.ButtonDown
                               : hover ? _look.ButtonHover
                                       : _look.ButtonFill));
        RoundedOutline(rect, _look.ButtonRadius, _look.ButtonLine);
        TextIn(rect, text, style);
    }
    return clicked;
}

glm::vec2 Overlay::Measure(std::string_view text, const LabelStyle& style, float wrapWidth) {
    if (_out == nullptr) {
        _measuresUsed = 0; // outside a frame one block serves every call
    }
    // Measuring has its own pool, so it never shifts which block a label gets.
    TextBlock& block = NextBlock(_measures, _measuresUsed);
    block.SetContent(_text, text, WeightOf(style), false);
    const float natural = block.NaturalWidth(style.Size, 0);
    // Wrapping needs both the style and a positive width. A natural width of 300 wrapped at 200
    // reports 200; with wrapWidth 0 it reports 300.
    const bool wraps = style.Wrap && wrapWidth > 0;
    return {wraps ? std::min(natural, wrapWidth) : natural, block.Height(style.Size, 0, wraps, wrapWidth)};
}

} // namespace Quorvane::Host
