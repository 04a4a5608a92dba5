/*
 * Checks how a scroll list answers the wheel, a drag, a release and a tap by feeding synthetic
 * pointer frames to a canvas and reading back the content's anchored y. That y is 0 with the list
 * at its top and grows to 4400 at the bottom, the 5000 units of rows less the 600 of the view.
 * Each frame advances a sixtieth of a second, so frame counts stand for time. The last test calls
 * the offset and damping functions directly, without a canvas.
 */
#include <cmath>

#include "UiFixture.h"
#include "host/ui/ScrollPhysics.h"

namespace Quorvane::Host::Ui {
namespace {

using Testing::UiTest;

// A scroll list of 50 rows of 100 units in a 600 x 600 view at (100, 100), each row a button.
class Scrolling : public UiTest {
protected:
    Scrolling() {
        Element& list = At(canvas.Root(), "List", {100, 100}, {600, 600});
        view = &list.Add<ScrollView>();
        // The tests below repeat these values as literals: 30 units for each wheel step, 0.135 of
        // the speed left after a second. Change them together.
        view->Elasticity = 0.1f;
        view->DecelerationRate = 0.135f;
        view->ScrollSensitivity = 30;
        Element& viewport = Fill(list, "Viewport");
        viewport.Add<RectClip>();
        Element& content = Place(viewport.AddChild("Content"), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
        // Content starts with no size of its own: its height comes from the stacked rows through
        // the fitter, and the column sets the width of the rows.
        StackLayout& column = content.Add<StackLayout>();
        column.ControlWidth = column.ExpandWidth = true;
        content.Add<ContentSizeFitter>();
        view->Viewport = &viewport;
        view->Content = &content;
        for (int i = 0; i < 50; ++i) {
            Element& row = content.AddChild("Row");
            row.SetSizeDelta({0, 100});
            Button& button = row.Add<Button>();
            button.Target = &row.Add<Image>();
            button.OnClick.push_back([this] { ++clicks; });
        }
        // Runs one layout, so the tests start with final rectangles.
        Frame();
    }
    float ContentY() const { return view->Content->AnchoredPosition().y; }
    void Wheel(float steps) {
        UiInput input;
        input.Pointer.Present = true;
        input.Pointer.Position = {400, 400};
        input.Pointer.Wheel = {0, steps};
        Frame(input);
    }
    // Presses at y = 350 (inside a row), moves `step` a frame for `frames` frames, releases.
    void Drag(float step, int frames) {
        PointerFrame({400, 350}, true, true, false);
        for (int i = 1; i <= frames; ++i) {
            PointerFrame({400, 350 + step * float(i)}, true, false, false);
        }
        PointerFrame({400, 350 + step * float(frames)}, false, false, true);
    }

    ScrollView* view = nullptr;
    int clicks = 0;
};

TEST_F(Scrolling, ContentHangsFromTheTopAndAWheelStepMovesSensitivityUnits) {
    EXPECT_NEAR(view->Content->Rect().Size().y, 5000, 0.01f);
    EXPECT_NEAR(view->Content->Rect().Max.y, 700, 0.01f);
    // 1000 lies far from both ends, so the spring has no part in the result.
    view->Content->SetAnchoredPosition({0, 1000});
    Frame();
    Wheel(-1);
    EXPECT_FLOAT_EQ(ContentY(), 1030);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FLOAT_EQ(ContentY(), 1030) << "inside the ends nothing springs";
}

TEST_F(Scrolling, PastTheTopItSpringsBackWithoutOvershoot) {
    Wheel(2);
    EXPECT_LT(ContentY(), -59.0f) << "60 units down, the spring barely started";
    float previous = ContentY();
    for (int i = 0; i < 60; ++i) {
        Frame();
        EXPECT_LE(ContentY(), 0.0f);
        // Each frame may only bring the content nearer to 0; the tolerance allows for float
        // rounding.
        EXPECT_GE(ContentY(), previous - 1e-4f) << "frame " << i;
        previous = ContentY();
    }
    EXPECT_NEAR(ContentY(), 0, 0.5f);
}

TEST_F(Scrolling, DraggingPastTheEndStretchesLikeRubber) {
    // The 11 units to 589 only start the drag. The stretch counts from there, which is why 389
    // means 200 and not 211.
    PointerFrame({400, 600}, true, true, false);
    PointerFrame({400, 589}, true, false, false); // past the threshold: the drag starts here
    PointerFrame({400, 389}, true, false, false); // 200 down, beyond the top
    EXPECT_NEAR(ContentY(), -RubberDelta(200, 600), 0.01f);
    EXPECT_NEAR(RubberDelta(200, 600), 92.96f, 0.01f);
    PointerFrame({400, 389}, false, false, true);
    for (int i = 0; i < 90; ++i)
        Frame();
    EXPECT_NEAR(ContentY(), 0, 0.5f);
    EXPECT_EQ(clicks, 0) << "a drag does not click the row under it";
}

TEST_F(Scrolling, ReleasedContentKeepsMovingAndSlowsByTheDecelerationRate) {
    Drag(20, 6);
    EXPECT_EQ(clicks, 0);
    const float released = view->Velocity.y;
    EXPECT_GT(released, 500.0f);
    const float before = ContentY();
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_GT(ContentY(), before + 100);
    // Sixty frames make one second, so the ratio of the speeds is the rate itself.
    EXPECT_NEAR(view->Velocity.y / released, 0.135f, 0.001f);
}

TEST_F(Scrolling, ATapWithoutMovingClicksTheRow) {
    Tap({400, 650});
    EXPECT_EQ(clicks, 1);
    // The pointer travels 6 units and ends at 356, still in the row it pressed.
    Drag(3, 2); // a small wobble stays a tap
    EXPECT_EQ(clicks, 2);
}

TEST(ScrollPhysics, OffsetIntoViewTreatsShortContentAsFillingTheView) {
    // Arguments run view bottom, view top, content bottom, content top. Here 350 units of content
    // hang with their top at 1000, and 600 - 1000 gives -400.
    EXPECT_FLOAT_EQ(OffsetIntoView(0, 600, 650, 1000, 1), -400); // a short list goes back to the top
    EXPECT_FLOAT_EQ(OffsetIntoView(0, 600, -4400, 550, 1), 50);  // top below the view's top
    EXPECT_FLOAT_EQ(OffsetIntoView(0, 600, 100, 700, 1), -100);  // bottom above the view's bottom
    EXPECT_FLOAT_EQ(OffsetIntoView(0, 600, -1000, 600, 1), 0);
    float velocity = 0;
    // The last argument is a hundred times the one before it, a step large enough to throw a
    // careless spring past 10.
    const float damped = SmoothDamp(0, 10, velocity, 0.1f, 10.0f);
    EXPECT_LE(damped, 10.0f) << "never past the target";
    EXPECT_GT(damped, 9.99f);
}

} // namespace
} // namespace Quorvane::Host::Ui
