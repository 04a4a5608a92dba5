#pragma once

#include "host/app/Component.h"

#include <chrono>
#include <optional>
#include <thread>

namespace Quorvane::App {

// Holds the game to at most 60 frames a second. A window's vertical sync normally does this, but
// some swap chains accept a swap interval and still never wait (SDL's offscreen driver, a hidden
// window under some compositors); without a bound such a loop would queue frames faster than a
// software renderer draws them.
class FramePacer : public Host::Component {
public:
    static constexpr std::chrono::duration<double> MinFrame{1.0 / 60.0};

    void LateUpdate() override {
        if (_last) {
            const auto elapsed = std::chrono::steady_clock::now() - *_last;
            if (elapsed < MinFrame) {
                std::this_thread::sleep_for(MinFrame - elapsed);
            }
        }
        _last = std::chrono::steady_clock::now();
    }

private:
    std::optional<std::chrono::steady_clock::time_point> _last;
};

} // namespace Quorvane::App
