#pragma once

namespace Quorvane::Host::Ui {

// The motion rules of a scroll view, along one axis. Units are canvas units; times are seconds.

// Moves `current` toward `target` like a critically damped spring that arrives in about
// `smoothTime`; `velocity` is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// How far content dragged `overStretch` past its end actually moves: less and less as it goes,
// never more than the view's size.
float RubberDelta(float overStretch, float viewSize);

// The move that brings content [contentMin, contentMax] back inside view [viewMin, viewMax]
// (0 when it is inside). Content smaller than the view counts as filling it from its pivot,
// `pivot` being the content's pivot along this axis measured upward.
float OffsetIntoView(float viewMin, float viewMax, float contentMin, float contentMax, float pivot);

} // namespace Quorvane::Host::Ui
