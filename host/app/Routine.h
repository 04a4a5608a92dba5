#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/StdCompat.h"
#include "host/app/FrameClock.h"

namespace Quorvane::Host {

class RoutineRunner;

// A routine that continues on later frames: a C++20 coroutine returning Routine that suspends
// with `co_await Wait(0.8f)`, `co_await WaitUnscaled(0.8f)`, `co_await NextFrame()` or
// `co_await WaitUntil(condition)`. Hand it to RoutineRunner::Start (or Component::StartRoutine),
// which runs it at once up to its first wait and then resumes it from the frame loop.
class Routine {
public:
    enum class WaitKind { Frame, Scaled, Unscaled, Until };

    struct promise_type {
        RoutineRunner* Runner = nullptr;
        WaitKind Kind = WaitKind::Frame;
        float Deadline = 0.0f;           // in the clock's scaled or unscaled time
        int64_t SuspendedFrame = 0;      // never resumed in the frame it waited in
        std::function<bool()> Condition; // for WaitUntil

        Routine get_return_object() { return Routine(Foundation::CoroutineHandle<promise_type>::from_promise(*this)); }
        Foundation::SuspendAlways initial_suspend() noexcept { return {}; }
        Foundation::SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() {}
        // A routine that throws ends there; the error is logged and the frame goes on.
        void unhandled_exception();
    };
    using Handle = Foundation::CoroutineHandle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_handle) {
            _handle.destroy();
        }
    }

private:
    friend class RoutineRunner;
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle Release() { return std::exchange(_handle, {}); }

    Handle _handle;
};

// What a routine can wait for.
struct RoutineWait {
    Routine::WaitKind Kind;
    float Seconds = 0.0f;
    std::function<bool()> Condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled time (stops while the time scale is 0). Even a wait of 0 lasts until
// the next frame.
inline RoutineWait Wait(float seconds) { return {Routine::WaitKind::Scaled, seconds, {}}; }
// Waits `seconds` of real time, whatever the time scale.
inline RoutineWait WaitUnscaled(float seconds) { return {Routine::WaitKind::Unscaled, seconds, {}}; }
inline RoutineWait NextFrame() { return {Routine::WaitKind::Frame, 0.0f, {}}; }
// Waits until `condition` holds, checked once per frame from the next frame on.
inline RoutineWait WaitUntil(std::function<bool()> condition) {
    return {Routine::WaitKind::Until, 0.0f, std::move(condition)};
}

// Ties routines to an object's lifetime: a routine started with an owner stops (is never resumed
// again, and its frame is freed) once the owner is destroyed.
class RoutineOwner {
public:
    RoutineOwner() : _token(std::make_shared<char>()) {}
    RoutineOwner(const RoutineOwner&) = delete;
    RoutineOwner& operator=(const RoutineOwner&) = delete;

private:
    friend class RoutineRunner;
    std::shared_ptr<char> _token;
};

using RoutineId = uint64_t;

// Runs every routine of the host. Tick() resumes, once per frame after the clock has advanced,
// each routine whose wait is over.
class RoutineRunner {
public:
    explicit RoutineRunner(const FrameClock& clock) : _clock(clock) {}
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    RoutineId Start(Routine routine, const RoutineOwner* owner = nullptr);
    // Stops a routine; it is never resumed again. False when it is not running.
    bool Stop(RoutineId id);
    bool IsRunning(RoutineId id) const;
    size_t Count() const;
    void Tick();

    const FrameClock& Clock() const { return _clock; }

private:
    struct Entry {
        RoutineId Id = 0;
        Routine::Handle Handle;
        std::weak_ptr<char> Owner;
        bool HasOwner = false;
        bool Finished = false;
    };

    bool IsDue(const Routine::promise_type& promise) const;
    // Resumes an entry (by index: a resumed routine may start others and grow the list).
    void Resume(size_t index);
    void Sweep();

    const FrameClock& _clock;
    std::vector<Entry> _entries;
    RoutineId _nextId = 1;
    int32_t _resuming = 0; // nesting depth: frames are only freed when no routine runs
};

} // namespace Quorvane::Host
