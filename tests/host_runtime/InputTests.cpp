/*
 * Drives an Input object the way a platform layer would: events are queued between frames, and
 * BeginFrame turns them into the state that the getters report for that one frame. When a press
 * and its release arrive together, or a new press follows before the old release was reported, the
 * later event waits for a following BeginFrame, so no transition is lost. Expectations therefore
 * depend on the exact number of BeginFrame calls after an event. Touches, mouse buttons, keys,
 * typed text and modifiers go through the same cycle.
 */
#include "host/input/Input.h"

#include <gtest/gtest.h>

using namespace Quorvane::Host;

TEST(Input, ATapIsReportedOnlyInItsFirstFrame) {
    Input input;
    // Queues a press and a release together, before any frame has begun.
    input.Tap(100, 200);
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1u);
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Began);
    // The result compares like an optional, so this checks both that a tap exists and where it
    // landed.
    EXPECT_EQ(input.TapThisFrame(), glm::vec2(100, 200));

    input.BeginFrame(); // the release, held back one frame
    ASSERT_EQ(input.TouchCount(), 1u);
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Ended);
    EXPECT_FALSE(input.TapThisFrame());

    input.BeginFrame();
    // The Ended entry stays for exactly one frame and then leaves the list.
    EXPECT_EQ(input.TouchCount(), 0u);
    EXPECT_FALSE(input.TapThisFrame());
}

TEST(Input, AHeldTouchIsStationaryThenMovesThenEnds) {
    Input input;
    input.TouchDown(7, {10, 10});
    input.BeginFrame();
    // A frame without new events turns Began into Stationary, and the tap is not reported a second
    // time.
    input.BeginFrame();
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Stationary);
    EXPECT_FALSE(input.TapThisFrame());
    input.TouchMove(7, {15, 12});
    // Moves within one frame add up: from (10, 10) to (20, 14) gives a delta of (10, 4), not the
    // (5, 2) of the last move alone.
    input.TouchMove(7, {20, 14});
    input.BeginFrame();
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Moved);
    EXPECT_EQ(input.Touches()[0].DeltaPosition, glm::vec2(10, 4));
    input.TouchUp(7, {20, 14});
    input.BeginFrame();
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Ended);
    // The primary pointer follows the finger here, as no mouse event was sent.
    EXPECT_TRUE(input.PrimaryPointer().Released);
}

TEST(Input, TheMouseStandsInForATouchOnlyWhenNoTouchIsPresent) {
    struct Case {
        const char* Name;
        bool FingerDown; // a finger already held from an earlier frame
        bool NewFinger;  // a finger that lands this frame
        bool Click;
        std::optional<glm::vec2> Tap;
    };
    const Case cases[] = {
        {"click alone", false, false, true, glm::vec2(300, 400)},
        {"click while a finger is held", true, false, true, std::nullopt},
        {"click and a new finger", false, true, true, glm::vec2(50, 60)},
        {"nothing", false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Input input;
        // This finger gets a frame of its own, so in the frame under test it is already held and
        // no longer counts as a new tap.
        if (c.FingerDown) {
            input.TouchDown(1, {5, 5});
            input.BeginFrame();
        }
        if (c.NewFinger) {
            input.TouchDown(2, {50, 60});
        }
        if (c.Click) {
            input.Click(300, 400);
        }
        input.BeginFrame();
        // With a click and a new finger in the same frame the finger wins: the tap is at (50, 60),
        // not at (300, 400).
        EXPECT_EQ(input.TapThisFrame(), c.Tap) << c.Name;
        EXPECT_EQ(input.MousePressed(), c.Click) << c.Name; // the button itself is still reported
    }
}

TEST(Input, PressesBetweenFramesAreSeenAndReleasedInOrder) {
    Input input;
    input.Click(10, 20);
    input.PressKey(Key::Enter);
    // Goes down without a release, unlike Enter above, so it must still be held in the second
    // frame.
    input.KeyChange(Key::Backspace, true);
    input.Type("ş");
    // Typed pieces are joined in order of arrival within a frame, multi-byte UTF-8 characters
    // included.
    input.Type("i");
    input.MouseWheel(1.5f);
    input.BeginFrame();
    EXPECT_TRUE(input.MousePressed());
    EXPECT_TRUE(input.MouseHeld());
    // The click's release is already queued, but must not show in the frame that reports the
    // press.
    EXPECT_FALSE(input.MouseReleased());
    EXPECT_TRUE(input.KeyPressed(Key::Enter));
    EXPECT_TRUE(input.KeyHeld(Key::Backspace));
    EXPECT_EQ(input.Text(), "şi");
    EXPECT_EQ(input.WheelDelta(), 1.5f);
    EXPECT_EQ(input.PrimaryPointer().Position, glm::vec2(10, 20));

    input.BeginFrame();
    EXPECT_FALSE(input.MousePressed());
    EXPECT_TRUE(input.MouseReleased());
    EXPECT_TRUE(input.KeyReleased(Key::Enter));
    EXPECT_FALSE(input.KeyPressed(Key::Backspace));
    EXPECT_TRUE(input.KeyHeld(Key::Backspace));
    // Text and wheel movement belong to a single frame and start empty in the next one.
    EXPECT_EQ(input.Text(), "");
    EXPECT_EQ(input.WheelDelta(), 0.0f);

    // Losing focus drops what is held.
    input.ReleaseAll();
    // The drop shows up as an ordinary release in the next frame, so code waiting for KeyReleased
    // still gets it.
    input.BeginFrame();
    EXPECT_TRUE(input.KeyReleased(Key::Backspace));
    EXPECT_FALSE(input.KeyHeld(Key::Backspace));
}

TEST(Input, AFingerIdSeenAgainBeforeItsReleaseStartsAFreshTouch) {
    Input input;
    input.TouchDown(3, {1, 1});
    input.BeginFrame();
    // The second press is split over two frames: the old touch first ends, then a new one begins
    // at (9, 9). Code tracking touches by phase thus never sees two Began phases in a row for one
    // finger.
    input.TouchDown(3, {9, 9}); // the release was lost
    input.BeginFrame();
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Ended);
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1u);
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Began);
    EXPECT_EQ(input.TapThisFrame(), glm::vec2(9, 9));
}

// Typing needs every press in order, auto-repeats included, each with the modifiers held when
// it happened, even when it has to wait for a later frame.
TEST(Input, KeyPressesKeepTheirOrderRepeatsAndModifiers) {
    Input input;
    input.SetModifiers({.Shift = true});
    input.KeyChange(Key::Tab, true);
    input.KeyChange(Key::Tab, false);
    input.SetModifiers({});
    input.KeyChange(Key::Tab, true); // waits: Tab already went down and up this frame
    input.KeyChange(Key::Backspace, true);
    input.KeyChange(Key::Backspace, true); // the platform's repeat
    input.KeyChange(Key::Tab, false);
    // Set after the presses were queued: it changes what HeldModifiers reports but not the
    // modifiers already stored with those presses.
    input.SetModifiers({.Ctrl = true});
    input.BeginFrame();
    // The second Tab is missing from this list because it waits, while both Backspace presses pass
    // it and stay in this frame.
    EXPECT_EQ(input.KeyPresses(),
              (std::vector<KeyPress>{{Key::Tab, {.Shift = true}}, {Key::Backspace}, {Key::Backspace}}));
    EXPECT_EQ(input.HeldModifiers(), (Modifiers{.Ctrl = true}));
    input.BeginFrame(); // Tab's release
    EXPECT_TRUE(input.KeyPresses().empty());
    input.BeginFrame(); // the second Tab, still without Shift
    EXPECT_EQ(input.KeyPresses(), std::vector<KeyPress>{Key::Tab});
    // Also clears the Ctrl that was set above and never lifted.
    input.ReleaseAll();
    input.BeginFrame();
    EXPECT_EQ(input.HeldModifiers(), Modifiers{});
}

TEST(Input, TheMouseIsOverTheWindowFromItsFirstMoveUntilItLeaves) {
    Input input;
    input.BeginFrame();
    EXPECT_FALSE(input.MouseOverWindow());
    input.MouseMove({5, 5});
    input.BeginFrame();
    EXPECT_TRUE(input.MouseOverWindow());
    input.MouseLeave();
    input.BeginFrame();
    EXPECT_FALSE(input.MouseOverWindow());
    // Leaving the window keeps the last known position instead of resetting it.
    EXPECT_EQ(input.MousePosition(), glm::vec2(5, 5));
}
