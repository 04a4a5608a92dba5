/*
 * Steps a canvas through frames of known length and checks where fades, slides, tints and anchors
 * stand after each stretch of time. A typical test builds elements under Root(), attaches or looks
 * up a behaviour, advances time with Frame, Frames or Pointer, then compares the result with a
 * value worked out from elapsed time over duration. The clock, canvas and screen persist through a
 * test, so frames add up and a later expectation depends on the steps before it. Adding or
 * dropping one frame shifts the numbers that follow.
 */
#include "ToolkitFixture.h"
#include "host/ui/Capabilities.h"
#include "ui/Motion.h"
#include "ui/UiTheme.h"

using namespace Quorvane;
using namespace Quorvane::Host::Ui;
using Host::Color;
namespace Kit = Ui::UiKit;
namespace Theme = Ui::UiTheme;

namespace {

// Colours come out of float interpolation, so channels are compared within 1e-4. Alpha counts too,
// because the idle neon tint differs from the accent in alpha alone.
void ExpectColour(const Color& actual, const Color& expected, const std::string& what) {
    EXPECT_NEAR(actual.R, expected.R, 1e-4f) << what;
    EXPECT_NEAR(actual.G, expected.G, 1e-4f) << what;
    EXPECT_NEAR(actual.B, expected.B, 1e-4f) << what;
    EXPECT_NEAR(actual.A, expected.A, 1e-4f) << what;
}

class MotionTest : public Ui::Testing::ToolkitTest {
protected:
    // A round step keeps the fractions simple: 0.1 s is five frames, where the base fixture's 1/60
    // s would need six.
    static constexpr float Tick = 0.02f;

    // A 400 x 200 panel with its pivot at (100, 50).
    Element& Panel(Element& parent) {
        Element& panel = Kit::Panel("Panel", parent, Theme::Surface);
        panel.SetAnchors({0, 0}, {0, 0});
        panel.SetAnchoredPosition({100, 50});
        panel.SetSizeDelta({400, 200});
        return panel;
    }
    // The element must already carry a GroupOpacity, since the result of Get is dereferenced
    // directly.
    float Opacity(const Element& e) const { return e.Get<GroupOpacity>()->Opacity; }
    // Hides the base fixture's Frames(int), so a plain Frames(n) in these tests advances n times
    // 0.02 s. A bare Frame() still uses the base step of 1/60 s.
    void Frames(int count, float seconds = Tick) {
        for (int i = 0; i < count; ++i) {
            Frame({}, seconds);
        }
    }
};

} // namespace

TEST_F(MotionTest, RevealWaitsItsDelayThenEasesInAndSlidesToRest) {
    // Motion runs on real time: a paused game does not freeze the interface.
    clock.SetTimeScale(0);
    Element& panel = Panel(Root());
    // Slides over 28 units after a 0.06 s delay, with the duration left at its default.
    Ui::Reveal::Ekle(panel, 28, 0.06f);
    // Frame 3 is 0.06 s in, just as the delay ends, so opacity is still 0. Frame 10 is 0.20 s in,
    // 0.14 s past the delay, and 0.875 = 1 - 0.5 cubed puts it half way through a cubic ease-out
    // of 0.28 s. That fade ends at 0.34 s, which is frame 17, and frame 30 shows that it stays at
    // rest.
    const struct {
        int frame; // the first frame shows the element; each later one adds 0.02 s
        float opacity;
    } cases[] = {{0, 0}, {1, 0}, {3, 0}, {10, 0.875f}, {17, 1}, {30, 1}};
    // Starting at -1 makes the first case run one frame, the one that shows the element and counts
    // no time. After the inner loop, frame equals c.frame.
    int frame = -1;
    for (const auto& c : cases) {
        for (; frame < c.frame; ++frame) {
            Frame({}, Tick);
        }
        EXPECT_NEAR(Opacity(panel), c.opacity, 1e-4f) << "frame " << c.frame;
        // The slide shares the fade's easing: x starts at 128, is 103.5 at opacity 0.875 and ends
        // at 100.
        EXPECT_NEAR(panel.AnchoredPosition().x, 100 + 28 * (1 - c.opacity), 1e-3f) << "frame " << c.frame;
        EXPECT_EQ(panel.AnchoredPosition().y, 50);
    }
}

TEST_F(MotionTest, ShowingAgainRestartsTheFadeAndAHiddenParentHoldsIt) {
    Element& screenRoot = Kit::Rect("Screen", Root());
    screenRoot.SetActive(false);
    Element& panel = Panel(screenRoot);
    // No slide and no delay, so only the 0.2 s fade is under test.
    Ui::Reveal::Ekle(panel, 0, 0, 0.2f);
    // These 0.6 s would outlast the fade three times over if time counted under an inactive
    // parent.
    Frames(30);
    EXPECT_EQ(Opacity(panel), 1); // never shown yet: untouched

    screenRoot.SetActive(true);
    Frame({}, Tick);
    EXPECT_EQ(Opacity(panel), 0);
    Frames(5);
    // Five frames are 0.1 s, half of the 0.2 s duration. The frame that showed the panel added no
    // time.
    EXPECT_NEAR(Opacity(panel), 1 - 0.5f * 0.5f * 0.5f, 1e-4f);

    screenRoot.SetActive(false);
    Frames(3);
    screenRoot.SetActive(true);
    Frame({}, Tick);
    EXPECT_EQ(Opacity(panel), 0);

    // Played again without hiding: from the start at once.
    Frames(20);
    EXPECT_EQ(Opacity(panel), 1);
    panel.GetBehaviour<Ui::Reveal>()->Oynat();
    // Oynat resets the opacity itself; no frame runs between the call and this check.
    EXPECT_EQ(Opacity(panel), 0);
}

TEST_F(MotionTest, RevealKeepsOneComponentAndLeavesPositionAloneWithoutSlide) {
    Element& panel = Panel(Root());
    Ui::Reveal& first = Ui::Reveal::Ekle(panel, 40);
    // A second Ekle on the same element returns the existing behaviour and overwrites its slide,
    // delay and duration, so callers can reconfigure without stacking two fades.
    Ui::Reveal& second = Ui::Reveal::Ekle(panel, 0, 0.1f, 0.5f);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(panel.BehaviourCount(), 1u);
    EXPECT_EQ(second.Kayma, 0);
    EXPECT_FLOAT_EQ(second.Gecikme, 0.1f);
    EXPECT_FLOAT_EQ(second.Sure, 0.5f);

    Frames(2);
    // With a slide of 0 the behaviour must not write the position, or this move would be undone on
    // the next frame.
    panel.SetAnchoredPosition({300, 60}); // its owner moves it mid-fade
    // Delay plus duration is 0.6 s; 42 frames in total are more than enough to finish.
    Frames(40);
    EXPECT_EQ(panel.AnchoredPosition(), glm::vec2(300, 60));
    EXPECT_EQ(Opacity(panel), 1);
}

TEST_F(MotionTest, NeonFlashDecaysQuadraticallyAndASecondPressRestartsIt) {
    Element& button = Kit::NeonButton("Neon", Root(), "SAVAŞ", nullptr);
    button.SetAnchors({0, 0}, {0, 0});
    button.SetPivot({0, 0});
    button.SetSizeDelta({300, 96});
    const Image& neon = *button.FindChild("Neon")->Get<Image>();
    const Color idle{Theme::Accent.R, Theme::Accent.G, Theme::Accent.B, 0.45f};
    // Blends from idle to accent, where k is the square of the share of the 0.16 s flash still
    // left.
    const auto flash = [&](float k) { return Theme::Lerp(idle, Theme::Accent, k); };
    Frame({}, Tick);
    ExpectColour(neon.Tint, idle, "before");

    // The centre of the 300 x 96 button, whose pivot and anchors sit at the canvas origin.
    const glm::vec2 at{150, 48};
    Pointer(at, true, true, false, Tick);
    // The frame of the press shows the full accent; its own length is not taken off the flash.
    ExpectColour(neon.Tint, Theme::Accent, "pressed");
    Pointer(at, true, false, false, Tick); // 0.14 left
    // 0.14 / 0.16 = 0.875, squared for the quadratic decay, gives a blend of about 0.766.
    ExpectColour(neon.Tint, flash(0.875f * 0.875f), "after 0.02 s");
    Pointer(at, false, false, true, Tick); // releasing changes nothing: 0.12 left
    ExpectColour(neon.Tint, flash(0.75f * 0.75f), "after 0.04 s");

    // The second press lands while the first flash still has time left, so a restart can be told
    // from a flash that merely runs on.
    Pointer(at, true, true, false, 0.01f); // pressed again 0.05 s after the first press
    ExpectColour(neon.Tint, Theme::Accent, "pressed again");
    Pointer(at, false, false, true, Tick);
    ExpectColour(neon.Tint, flash(0.875f * 0.875f), "0.02 s after the second press");
    // Eight more frames bring the time since the second press to 0.18 s, past the 0.16 s flash.
    Frames(8);
    ExpectColour(neon.Tint, idle, "faded");
}

TEST_F(MotionTest, NeonTouchNeedsAButtonAndAFrameInside) {
    Element& button = Kit::PrimaryButton("Plain", Root(), "X", nullptr);
    Element& outside = Kit::Panel("Outside", Root(), Theme::Line);
    // Ekle returns null and attaches nothing when the button is null, the frame is null, or the
    // frame is not inside the button. Here outside is a sibling of the button.
    EXPECT_EQ(Ui::NeonTouch::Ekle(nullptr, &outside, Theme::Line, Theme::Accent), nullptr);
    EXPECT_EQ(Ui::NeonTouch::Ekle(&button, nullptr, Theme::Line, Theme::Accent), nullptr);
    EXPECT_EQ(Ui::NeonTouch::Ekle(&button, &outside, Theme::Line, Theme::Accent), nullptr);
    EXPECT_EQ(button.BehaviourCount() + outside.BehaviourCount(), 0u);
    EXPECT_EQ(outside.Get<Image>()->Tint, Theme::Line);
}

TEST_F(MotionTest, FocusRingBlendsLinearlyAndTurnsBackFromWhereItIs) {
    Element& input = Kit::Input("Name", Root(), "Ad");
    const Image& outline = *input.FindChild("Border")->Get<Image>();
    const auto ring = [&](float t) { return Theme::Lerp(Theme::Line, Theme::Accent, t); };
    Frame({}, Tick);
    ExpectColour(outline.Tint, Theme::Line, "unfocused");

    canvas.Focus(&input);
    Frames(3); // 3 x 0.02 of 0.14
    // The ring counts time from its first focused frame, unlike Reveal: three frames give 0.06 /
    // 0.14 = 3/7.
    ExpectColour(outline.Tint, ring(3.0f / 7), "half way in");
    canvas.Focus(nullptr);
    Frame({}, Tick);
    // Losing focus runs the same progress backwards from 3/7, one frame taking off 1/7, rather
    // than jumping to full accent first.
    ExpectColour(outline.Tint, ring(2.0f / 7), "turned back");
    Frames(2);
    ExpectColour(outline.Tint, Theme::Line, "out");
    Frames(3);
    ExpectColour(outline.Tint, Theme::Line, "no overshoot");

    canvas.Focus(&input);
    Frames(10);
    ExpectColour(outline.Tint, Theme::Accent, "in");
}

TEST_F(MotionTest, SafeAreaRefitsOnChangeAndIgnoresAnEmptyScreen) {
    // Dividing by a zero width or height has no useful result, so the area keeps its full 0 to 1
    // anchors.
    screen = {0, 0, {}};
    Element& area = Kit::SafeArea(Root());
    Frame();
    EXPECT_EQ(area.AnchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(area.AnchorMax(), glm::vec2(1, 1));

    screen = {1000, 500, {0, 50, 900, 400}};
    Frame();
    // Anchors are the safe rectangle over the screen size: 50 / 500 = 0.1 at the bottom, 900 /
    // 1000 and (50 + 400) / 500 = 0.9 at the far corner.
    EXPECT_EQ(area.AnchorMin(), glm::vec2(0, 0.1f));
    EXPECT_EQ(area.AnchorMax(), glm::vec2(0.9f, 0.9f));
    EXPECT_EQ(area.OffsetMin(), glm::vec2(0, 0));
    EXPECT_EQ(area.OffsetMax(), glm::vec2(0, 0));

    // Turned to portrait: the same safe area on a new screen size.
    screen = {500, 1000, {0, 50, 900, 400}};
    Frame();
    EXPECT_EQ(area.AnchorMin(), glm::vec2(0, 0.05f));
    // 900 / 500 = 1.8 is not clamped to 1.
    EXPECT_EQ(area.AnchorMax(), glm::vec2(1.8f, 0.45f));

    screen = {0, 0, {}};
    Frame();
    // An empty screen keeps the last fitted anchors instead of resetting them.
    EXPECT_EQ(area.AnchorMax(), glm::vec2(1.8f, 0.45f));
}

// Whatever a new element is given, it starts without motion, even at a destroyed one's address.
TEST_F(MotionTest, AnElementMadeAfterADestroyedOneInheritsNoMotion) {
    // Repeating the cycle gives a freed address more chances to be handed out again.
    for (int round = 0; round < 3; ++round) {
        Element& old = Panel(Root());
        Ui::Reveal::Ekle(old, 28, 0.06f);
        Element& field = Kit::Input("Field", old, "");
        Frames(2);
        // Proves the destroyed subtree really held a behaviour, without which the later checks
        // would show nothing.
        ASSERT_NE(field.GetBehaviour<Ui::FocusRing>(), nullptr);
        old.Destroy();

        Element& fresh = Kit::Rect("Fresh", Root());
        Element& child = Kit::Rect("Child", fresh);
        EXPECT_EQ(fresh.BehaviourCount() + child.BehaviourCount(), 0u) << "round " << round;
        // Its owner fades and places it by hand: a stale fade would overwrite both.
        fresh.Add<GroupOpacity>().Opacity = 0.5f;
        fresh.SetAnchoredPosition({7, 9});
        Frames(3);
        EXPECT_EQ(Opacity(fresh), 0.5f) << "round " << round;
        EXPECT_EQ(fresh.AnchoredPosition(), glm::vec2(7, 9)) << "round " << round;
        fresh.Destroy();
    }
}
