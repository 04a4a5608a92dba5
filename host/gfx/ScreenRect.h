#pragma once

namespace Quorvane::Host {

// An axis-aligned rectangle in window pixels (or any 2D space): lower-left corner and size.
struct ScreenRect {
    float X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const ScreenRect&) const = default;
};

} // namespace Quorvane::Host
