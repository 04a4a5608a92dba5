/*
 * Runs coroutine routines against a clock that is stepped by hand, so waits are counted in whole
 * frames and no real time passes. Start runs a routine at once up to its first co_await; after
 * that, each Step advances the clock and ticks the runner, which resumes what is due. The tests
 * observe this through locals that the routines change by reference, and those locals must outlive
 * the routines that use them.
 */
#include "host/app/Routine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/app/Log.h"

using namespace Quorvane::Host;

namespace {

// A clock stepped by the test and the runner it drives; Step() is one frame.
struct SteppedRoutines {
    FrameClock Clock;
    // Built from Clock, which has to stay declared first because members are initialised in
    // declaration order.
    RoutineRunner Runner{Clock};
    int Frame = 0;

    void Step(float seconds) {
        Clock.Advance(seconds);
        // Counted before the tick, so a routine resumed by it reads the number of the current
        // frame. Frame 0 is the time before the first step.
        ++Frame;
        Runner.Tick();
    }
};

// The wait is taken by value so that it lives in the coroutine's frame; the frame number is a
// reference so that it is read on resuming, not on starting.
Routine RecordFrameAfter(RoutineWait wait, const int& frame, std::optional<int>& doneAt) {
    co_await std::move(wait);
    doneAt = frame;
}

} // namespace

TEST(Routine, WaitsCountScaledOrUnscaledTime) {
    struct Case {
        const char* Name;
        bool Unscaled;
        float Seconds, TimeScale, Step;
        std::optional<int> Frame; // the frame in which the routine goes on
    };
    // At half speed a 0.1 s step adds 0.05 s of scaled time, so 0.5 s takes 10 frames. Thirty
    // float sixtieths may not sum to exactly 0.5, yet the routine must go on in frame 30, not 31.
    const Case cases[] = {
        {"scaled", false, 0.5f, 1.0f, 0.1f, 5},
        {"scaled at half speed", false, 0.5f, 0.5f, 0.1f, 10},
        {"scaled while paused", false, 0.5f, 0.0f, 0.1f, std::nullopt},
        {"unscaled at half speed", true, 0.5f, 0.5f, 0.1f, 5},
        {"unscaled while paused", true, 0.8f, 0.0f, 0.1f, 8},
        {"sixtieths add up to half a second", false, 0.5f, 1.0f, 1.0f / 60.0f, 30},
        {"zero still waits a frame", false, 0.0f, 1.0f, 0.1f, 1},
    };
    for (const Case& c : cases) {
        SteppedRoutines r;
        r.Clock.SetTimeScale(c.TimeScale);
        std::optional<int> doneAt;
        r.Runner.Start(RecordFrameAfter(c.Unscaled ? WaitUnscaled(c.Seconds) : Wait(c.Seconds), r.Frame, doneAt));
        // Longer than the longest finite wait in the table, so a routine still counted afterwards
        // is one that never became due.
        for (int i = 0; i < 40; ++i) {
            r.Step(c.Step);
        }
        EXPECT_EQ(doneAt, c.Frame) << c.Name;
        EXPECT_EQ(r.Runner.Count(), c.Frame ? 0u : 1u) << c.Name;
    }
}

TEST(Routine, NextFrameAndWaitUntilAndSeveralAtOnce) {
    SteppedRoutines r;
    std::vector<std::string> trace;
    bool open = false;
    // The captures live in the lambda object, not in the coroutine's frame, so the named lambda
    // must outlive its routine.
    auto ticker = [&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            trace.push_back("tick " + std::to_string(r.Frame));
            co_await NextFrame();
        }
    };
    auto waiter = [&]() -> Routine {
        trace.push_back("waiting " + std::to_string(r.Frame));
        co_await WaitUntil([&] { return open; });
        trace.push_back("open " + std::to_string(r.Frame));
    };
    r.Runner.Start(ticker());
    r.Runner.Start(waiter());
    // Both ran at once up to their first wait, in frame 0.
    EXPECT_EQ(trace, (std::vector<std::string>{"tick 0", "waiting 0"}));
    r.Step(0.1f);
    r.Step(0.1f);
    // Set after frame 2, so the condition is first found true in frame 3. The ticker also resumes
    // in that frame, but only to leave its loop, which adds no trace.
    open = true;
    r.Step(0.1f);
    r.Step(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"tick 0", "waiting 0", "tick 1", "tick 2", "open 3"}));
    EXPECT_EQ(r.Runner.Count(), 0u);
}

TEST(Routine, StopsWithItsOwnerAndFreesItsFrame) {
    SteppedRoutines r;
    int resumed = 0;
    auto alive = std::make_shared<int>(0);
    // Passed by value so that the coroutine's frame owns a copy, which makes the frame's lifetime
    // visible in use_count().
    auto looping = [&](std::shared_ptr<int> held) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++resumed;
            (void)held;
        }
    };
    auto owner = std::make_unique<RoutineOwner>();
    const RoutineId id = r.Runner.Start(looping(alive), owner.get());
    r.Step(0.1f);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(alive.use_count(), 2); // the routine's frame holds a copy

    owner.reset();
    EXPECT_FALSE(r.Runner.IsRunning(id));
    r.Step(0.1f);
    r.Step(0.1f);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(alive.use_count(), 1); // its frame is gone
}

TEST(Routine, StopFromInsideAndErrorsEndOnlyThatRoutine) {
    SteppedRoutines r;
    std::vector<std::string> logged;
    // The sink captures a local, so the previous one is put back before the checks, where a
    // failing ASSERT could leave the test.
    const LogSink previous = SetLogSink([&](LogLevel, std::string_view line) { logged.emplace_back(line); });
    RoutineId self = 0;
    int steps = 0;
    auto stopsItself = [&]() -> Routine {
        for (;;) {
            // Waits a frame before reading self, which is assigned only once Start has returned.
            co_await NextFrame();
            if (++steps == 2) {
                r.Runner.Stop(self);
            }
        }
    };
    auto throws = [&]() -> Routine {
        // Fails in frame 1, one frame before the other routine stops itself, so steps reaching 2
        // shows that the other one kept running.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    self = r.Runner.Start(stopsItself());
    r.Runner.Start(throws());
    for (int i = 0; i < 5; ++i) {
        r.Step(0.1f);
    }
    SetLogSink(previous);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(r.Runner.Count(), 0u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
}
