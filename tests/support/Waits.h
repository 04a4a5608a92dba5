#pragma once

// Waiting in tests for a state, never for a time: the one loop every test steps its client or its
// frames with until something holds.

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace Quorvane::Testing {

// Far longer than any wait takes on the busiest machine. Running out of it means the test hangs,
// and it then fails with its message instead of sitting until ctest kills it; it never decides
// what a test sees.
inline constexpr std::chrono::seconds HangGuard{180};

// Something outside the stepped loop whose changes a wait can block on (a scripted server: a
// request arriving, an answer leaving).
class Activity {
public:
    virtual ~Activity() = default;
    virtual uint64_t Changes() const = 0;
    // Returns once `Changes()` differs from `seen`, or after `most` at the latest: the client's
    // own progress (reading an answer already on its way) shows on no server.
    virtual void AwaitChange(uint64_t seen, std::chrono::microseconds most) const = 0;
};

// Runs `step` until `done` holds. Between steps it blocks on `activity`'s next change (or only
// yields without one), so a waiting test leaves the machine to the threads it waits for. False
// only when the hang guard ran out.
inline bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      const Activity* activity = nullptr) {
    const auto guard = std::chrono::steady_clock::now() + HangGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > guard) {
            return false;
        }
        const uint64_t seen = activity != nullptr ? activity->Changes() : 0;
        step();
        if (done()) {
            return true;
        }
        if (activity != nullptr) {
            activity->AwaitChange(seen, std::chrono::microseconds(500));
        } else {
            std::this_thread::yield();
        }
    }
    return true;
}

} // namespace Quorvane::Testing
