#include "host/ui/ScrollPhysics.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::Host::Ui {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0.0f;
    }
    return output;
}

float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) {
        return 0;
    }
    const float sign = overStretch < 0 ? -1.0f : 1.0f;
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

float OffsetIntoView(float viewMin, float viewMax, float contentMin, float contentMax, float pivot) {
    const float excess = (viewMax - viewMin) - (contentMax - contentMin);
    if (excess > 0) {
        // Grow the content to the view's size around its pivot.
        contentMin -= excess * pivot;
        contentMax += excess * (1.0f - pivot);
    }
    // Past the top (a list hanging from its top) is corrected before past the bottom.
    if (viewMax - contentMax > 0.001f) {
        return viewMax - contentMax;
    }
    if (viewMin - contentMin < -0.001f) {
        return viewMin - contentMin;
    }
    return 0.0f;
}

} // namespace Quorvane::Host::Ui
