#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Host::Ui {

// A box in window pixels, from the top-left corner as in a screenshot.
struct PixelRect {
    float X = 0, Y = 0, Width = 0, Height = 0;
};

// A text as drawn: its cap height in pixels (the height of "H" at its drawn size, any scale of
// the element included) and the visible part of the box its lines take; cut when a clip or the
// window hides part of that box.
struct ReportedText {
    std::string Text;
    float CapPixels = 0;
    PixelRect Rect;
    bool Cut = false;
};

// An element that takes a touch (a button, an input field, a tap listener): the part of it that
// can be seen, and its whole rectangle, which differs when a clipping list cuts it.
struct ReportedTarget {
    std::string Name;
    PixelRect Rect;
    PixelRect Full;
    bool Cut = false;
};

// What a frame shows, for checking that texts are readable and targets large enough at a size.
struct LayoutReport {
    int32_t Width = 0, Height = 0;
    float Density = 1;
    std::vector<ReportedText> Texts;
    std::vector<ReportedTarget> Targets;
};

} // namespace Quorvane::Host::Ui
