#pragma once

#include <cmath>
#include <cstdint>

namespace Quorvane::Host::Ui {

// std::round (halves away from zero, the sign of zero kept) without a call into the maths
// library: drawing snaps every corner of every quad to whole pixels, thousands a frame.
inline float RoundToPixel(float x) {
    if (!(std::fabs(x) < 8388608.0f)) {
        return x; // 2^23 and beyond every float is whole; not-a-number stays as it is
    }
    float whole = float(int32_t(x));
    if (std::fabs(x - whole) >= 0.5f) { // exact: x and its truncation share their leading bits
        whole += std::copysign(1.0f, x);
    }
    return std::copysign(whole, x);
}

} // namespace Quorvane::Host::Ui
