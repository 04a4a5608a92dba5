#pragma once

#include <cstdint>

#include "host/app/FrameClock.h"

namespace Quorvane::App {

// When a page asks again for something that failed to come (the shop catalog, the forge
// recipes): at once when the page shows anew (it was not refreshed the frame before), and every
// RetrySeconds of unscaled time while it stays open; never every frame, so a server that is down
// is not asked sixty times a second.
class FetchRetry {
public:
    static constexpr float RetrySeconds = 5.0f;

    // Asked by every refresh of a page that needs the thing: whether to send the request now.
    bool Due(const Host::FrameClock& clock) {
        const int64_t frame = clock.FrameCount();
        const bool shownAnew = frame > _lastFrame + 1;
        _lastFrame = frame;
        if (_state == State::Failed && (shownAnew || clock.UnscaledTime() - _failedAt >= RetrySeconds)) {
            _state = State::Idle;
        }
        return _state == State::Idle;
    }
    void Sent() { _state = State::Asking; }
    void Answered(bool ok, const Host::FrameClock& clock) {
        _state = ok ? State::Arrived : State::Failed;
        _failedAt = clock.UnscaledTime();
    }
    bool Failed() const { return _state == State::Failed; }
    // Asks at the next refresh whatever happened before (a sign-out forgot the thing).
    void Forget() { _state = State::Idle; }
    // Another subject on the page (the next character) asks again at once after a failure.
    void AgainIfFailed() {
        if (_state == State::Failed) {
            _state = State::Idle;
        }
    }

private:
    enum class State { Idle, Asking, Arrived, Failed };
    State _state = State::Idle;
    int64_t _lastFrame = -2;
    float _failedAt = 0;
};

} // namespace Quorvane::App
