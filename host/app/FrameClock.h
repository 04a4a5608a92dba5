#pragma once

#include <cstdint>

namespace Quorvane::Host {

// The frame clock: scaled time (follows the time scale, stops at 0) and unscaled time (always
// real time), in 32-bit float seconds. The host loop advances it once per frame by the real frame
// time; the headless backend and tests advance it by a fixed step.
class FrameClock {
public:
    void Advance(float unscaledDelta) {
        if (unscaledDelta < 0.0f) {
            unscaledDelta = 0.0f;
        }
        _unscaledDelta = unscaledDelta;
        _delta = unscaledDelta * _timeScale;
        _unscaledTime += _unscaledDelta;
        _time += _delta;
        ++_frameCount;
    }

    float Time() const { return _time; }
    float UnscaledTime() const { return _unscaledTime; }
    float DeltaTime() const { return _delta; }
    float UnscaledDeltaTime() const { return _unscaledDelta; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    int64_t FrameCount() const { return _frameCount; }

private:
    float _time = 0.0f;
    float _unscaledTime = 0.0f;
    float _delta = 0.0f;
    float _unscaledDelta = 0.0f;
    float _timeScale = 1.0f;
    int64_t _frameCount = 0;
};

} // namespace Quorvane::Host
