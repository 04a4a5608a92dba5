// The scale the interface picks from the window's size and density, in the whole shell: the
// reference canvas on desktops and tablets, a smaller canvas where that would draw the texts and
// touch targets of a phone too small to read or hit.
#include "tests/app/AppFixture.h"

#include <algorithm>

namespace Quorvane::App::Testing {
namespace {

struct ScaleCase {
    int32_t Width, Height;
    float Density;
    glm::vec2 Canvas; // in units
};

class ScaleTest : public AppTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTest, TheCanvasKeepsTextsAndTargetsReadableAtEveryDensity) {
    const ScaleCase& c = GetParam();
    host.Resize(c.Width, c.Height);
    host.App().SetDensity(c.Density);
    LaunchPastSplash();
    host.StepFor(1.0f, Frame); // the sign-in card fades in
    const Host::Ui::Canvas& canvas = view->Canvas();
    EXPECT_NEAR(canvas.Size().x, c.Canvas.x, 1.0f);
    EXPECT_NEAR(canvas.Size().y, c.Canvas.y, 1.0f);
    EXPECT_GE(canvas.ScaleFactor() / c.Density, Host::Ui::Canvas::MinimumDpPerUnit - 1e-4f);

    // The title as drawn: its smallest text and its smallest target, in dp.
    const Host::Ui::LayoutReport report = view->Canvas().Report();
    ASSERT_FALSE(report.Texts.empty());
    ASSERT_FALSE(report.Targets.empty());
    for (const auto& text : report.Texts) {
        EXPECT_GE(text.CapPixels / c.Density, 8.0f - 0.05f) << text.Text;
    }
    for (const auto& target : report.Targets) {
        EXPECT_GE(std::min(target.Full.Width, target.Full.Height) / c.Density, 44.0f - 0.05f) << target.Name;
    }
}

// Desktops and tablets keep the 1920 x 1080 reference (longer along the window's longer side);
// phones, small windows and dense small screens get 0.55 dp a unit and a smaller canvas.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScaleTest,
    ::testing::Values(ScaleCase{1920, 1080, 1, {1920, 1080}}, ScaleCase{1280, 720, 1, {1920, 1080}},
                      ScaleCase{3840, 2160, 2, {1920, 1080}}, ScaleCase{2048, 1536, 2, {1862, 1396}},
                      ScaleCase{2400, 1080, 2.625f, {1662, 748}}, ScaleCase{1080, 1920, 1, {1920, 3413}},
                      ScaleCase{720, 1280, 1, {1309, 2327}}, ScaleCase{1536, 2048, 2, {1396, 1862}},
                      ScaleCase{720, 405, 1, {1309, 736}}, ScaleCase{2400, 1080, 1, {2400, 1080}}));

} // namespace
} // namespace Quorvane::App::Testing
