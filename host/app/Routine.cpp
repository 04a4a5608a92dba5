/*
 * Runs coroutines across frames. Start takes over a coroutine's frame and resumes it at once; each
 * co_await stores its wait in the promise, and Tick later compares that with the clock to decide
 * whom to resume. Ending, stopping or losing the owner only makes an entry removable: Sweep alone
 * erases entries and frees their frames, and does so only while no routine is being resumed.
 */
#include "host/app/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "host/app/Log.h"

namespace Quorvane::Host {

namespace {
// A stepped clock sums float frame times, so 30 frames of 1/60 s may come to a hair under 0.5 s;
// a wait counts as over within a tenth of a millisecond of its end.
constexpr float WaitTolerance = 1e-4f;
} // namespace

// Returning from here takes the coroutine to its final suspend point, so Resume sees it done and
// marks the entry finished.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& error) {
        LogError(std::string("routine stopped by an error: ") + error.what());
    } catch (...) {
        LogError("routine stopped by an unknown error");
    }
}

void RoutineWait::await_suspend(Routine::Handle handle) {
    Routine::promise_type& promise = handle.promise();
    const FrameClock& clock = promise.Runner->Clock();
    promise.Kind = Kind;
    promise.SuspendedFrame = clock.FrameCount();
    // Wait(0.5f) at scaled time 2.0 gives a deadline of 2.5. IsDue ignores the deadline for Frame
    // and Until waits.
    promise.Deadline = (Kind == Routine::WaitKind::Unscaled ? clock.UnscaledTime() : clock.Time()) + Seconds;
    promise.Condition = std::move(Condition);
}

// Finished routines are destroyed here too: final_suspend keeps their frames allocated until
// destroy().
RoutineRunner::~RoutineRunner() {
    for (Entry& entry : _entries) {
        entry.Handle.destroy();
    }
}

RoutineId RoutineRunner::Start(Routine routine, const RoutineOwner* owner) {
    const Routine::Handle handle = routine.Release();
    if (!handle) {
        return 0;
    }
    handle.promise().Runner = this;
    const RoutineId id = _nextId++;
    // HasOwner is kept apart because an empty weak_ptr also reports expired; without it, ownerless
    // routines would be swept.
    Entry entry{id, handle, {}, owner != nullptr, false};
    if (owner != nullptr) {
        entry.Owner = owner->_token;
    }
    _entries.push_back(std::move(entry));
    // A routine that never waits has already finished when its id is returned.
    Resume(_entries.size() - 1);
    return id;
}

bool RoutineRunner::Stop(RoutineId id) {
    const auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.Id == id; });
    if (it == _entries.end() || it->Finished) {
        return false;
    }
    it->Finished = true;
    Sweep();
    return true;
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    return std::any_of(_entries.begin(), _entries.end(), [id](const Entry& e) {
        return e.Id == id && !e.Finished && !(e.HasOwner && e.Owner.expired());
    });
}

size_t RoutineRunner::Count() const {
    return size_t(std::count_if(_entries.begin(), _entries.end(),
                                [](const Entry& e) { return !e.Finished && !(e.HasOwner && e.Owner.expired()); }));
}

void RoutineRunner::Tick() {
    Sweep();
    const size_t count = _entries.size(); // routines started during the tick wait for the next one
    for (size_t i = 0; i < count; ++i) {
        // This reference must not be used after Resume, which may reallocate the list.
        Entry& entry = _entries[i];
        if (entry.Finished) {
            continue;
        }
        if (entry.HasOwner && entry.Owner.expired()) {
            entry.Finished = true;
            continue;
        }
        if (IsDue(entry.Handle.promise())) {
            Resume(i);
        }
    }
    Sweep();
}

bool RoutineRunner::IsDue(const Routine::promise_type& promise) const {
    // A wait begun in frame 10 is first considered in frame 11, even if its time is zero.
    if (promise.SuspendedFrame >= _clock.FrameCount()) {
        return false;
    }
    switch (promise.Kind) {
    case Routine::WaitKind::Frame: return true;
    case Routine::WaitKind::Scaled: return _clock.Time() + WaitTolerance >= promise.Deadline;
    case Routine::WaitKind::Unscaled: return _clock.UnscaledTime() + WaitTolerance >= promise.Deadline;
    case Routine::WaitKind::Until: return !promise.Condition || promise.Condition();
    }
    return true;
}

void RoutineRunner::Resume(size_t index) {
    Routine::Handle handle = _entries[index].Handle; // not const: libc++ 13's resume() is not
    ++_resuming;
    handle.resume();
    --_resuming;
    if (handle.done()) {
        // Looked up again by index, since the routine may have started others and moved the
        // entries.
        _entries[index].Finished = true;
    }
}

void RoutineRunner::Sweep() {
    if (_resuming > 0) {
        return; // a routine is running: its frame (or its caller's) must stay alive
    }
    std::erase_if(_entries, [](Entry& entry) {
        if (!entry.Finished && !(entry.HasOwner && entry.Owner.expired())) {
            return false;
        }
        entry.Handle.destroy();
        return true;
    });
}

} // namespace Quorvane::Host
