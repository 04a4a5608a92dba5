/*
 * These tests drive an Overlay through whole frames, Begin, then draw calls, then End, and check
 * what each frame leaves behind: vertices in a DrawList, the click result of Button, the answer of
 * CoversPixel and the layout report. Calls take overlay units measured down from the top-left,
 * while vertices and the pointer use window pixels measured up from the bottom, so most expected
 * values are a unit times 2, with y taken from 1440. The report is the exception, in pixels
 * measured down from the top. One overlay serves all the frames of a test, which lets a press in
 * one frame meet its release in a later one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "host/overlay/Overlay.h"

namespace Quorvane::Host {
namespace {

// Built on the first call and shared by the tests here; being static, it outlives each fixture's
// overlay.
TextEngine& Text() {
    static TextEngine engine;
    return engine;
}

class OverlayTest : public ::testing::Test {
protected:
    // One frame on a 1280 x 1440 screen at scale 2, with the pointer given in overlay units.
    bool FrameWithButton(glm::vec2 pointer, bool pressed, bool released) {
        Ui::PointerInput input;
        input.Present = true;
        // Flips y as well as scaling: (50, 30) in units becomes pixel (100, 1380).
        input.Position = {pointer.x * 2, 1440 - pointer.y * 2};
        input.Pressed = pressed;
        input.Released = released;
        // Down is false in the frame of the release, so a tap with both edges in one frame shows
        // only as Pressed and Released.
        input.Down = pressed && !released;
        list.Clear();
        overlay.Begin(1280, 1440, 2, input, list);
        // The button spans x 12 to 162 and y 12 to 56 in units, so (50, 30) and (60, 30) hit it
        // and (400, 300) misses.
        const bool clicked = overlay.Button({12, 12, 150, 44}, "TESLİM OL");
        overlay.End();
        return clicked;
    }

    Overlay overlay{Text()};
    DrawList list;
};

TEST_F(OverlayTest, DrawsInScaledUnitsFromTheTopLeft) {
    list.Clear();
    overlay.Begin(1280, 1440, 2, {}, list);
    EXPECT_FLOAT_EQ(overlay.Width(), 640);
    EXPECT_FLOAT_EQ(overlay.Height(), 720);
    overlay.SolidRect({10, 20, 30, 40}, {0.08f, 0.24f, 0.15f, 0.92f});
    overlay.End();
    // One quad: vertex 0 is the lower-left corner, vertex 2 the upper-right. The bottom edge is at
    // unit 20 + 40 = 60, so pixel 1440 - 120; the right edge is (10 + 30) * 2 = 80.
    ASSERT_EQ(list.Vertices().size(), 4u);
    EXPECT_FLOAT_EQ(list.Vertices()[0].X, 20);
    EXPECT_FLOAT_EQ(list.Vertices()[0].Y, 1440 - 120);
    EXPECT_FLOAT_EQ(list.Vertices()[2].X, 80);
    EXPECT_FLOAT_EQ(list.Vertices()[2].Y, 1440 - 40);
}

// Panels and buttons are rounded like the menus': everything stays inside the rectangle, and
// nothing reaches its corners.
TEST_F(OverlayTest, PanelsAndButtonsHaveRoundedCorners) {
    list.Clear();
    overlay.Begin(1280, 1440, 2, {}, list);
    overlay.Box({10, 20, 100, 50});
    // The empty text keeps glyph quads out of the list, so the loop below sees only the button's
    // shape.
    overlay.Button({200, 20, 100, 50}, "");
    overlay.End();
    // Left edges in pixels, 10 * 2 and 200 * 2. Both controls are 200 x 100 pixels, from y 1300 to
    // 1400.
    for (const float left : {20.0f, 400.0f}) {
        const float right = left + 200, bottom = 1440 - 140, top = 1440 - 40;
        float nearest = 1e9f;
        for (const Vertex2D& v : list.Vertices()) {
            if (v.X < left - 1 || v.X > right + 1) {
                continue; // the other control
            }
            EXPECT_TRUE(v.Y >= bottom && v.Y <= top && v.X >= left && v.X <= right);
            for (const glm::vec2 corner : {glm::vec2{left, bottom}, glm::vec2{right, top}}) {
                nearest = std::min(nearest, glm::length(glm::vec2{v.X, v.Y} - corner));
            }
        }
        EXPECT_GT(nearest, 4.0f) << "the corners are cut";
    }
}

// The report is in window pixels from the top-left: at scale 2 a button at (12, 12) starts at
// pixel (24, 24), its text is centred in it at the drawn size, and a label cut by the window's
// edge is marked so.
TEST_F(OverlayTest, ReportsTheLastFramesTextsAndButtonsInWindowPixels) {
    list.Clear();
    overlay.Begin(1280, 1440, 2, {}, list);
    overlay.Button({12, 12, 150, 44}, "TESLİM OL");
    LabelStyle style;
    style.Size = 20;
    // Runs from unit 600 to 800 on an overlay 640 wide, so its text passes the right edge.
    overlay.Label({600, 700, 200, 40}, "SIRA SENDE", style);
    overlay.Label({10, 100, 100, 20}, "", style);
    overlay.End();
    Ui::LayoutReport report;
    overlay.AddToReport(report);
    ASSERT_EQ(report.Targets.size(), 1u);
    EXPECT_EQ(report.Targets[0].Name, "TESLİM OL");
    EXPECT_FLOAT_EQ(report.Targets[0].Rect.X, 24);
    EXPECT_FLOAT_EQ(report.Targets[0].Rect.Y, 24);
    EXPECT_FLOAT_EQ(report.Targets[0].Rect.Width, 300);
    EXPECT_FLOAT_EQ(report.Targets[0].Rect.Height, 88);
    ASSERT_EQ(report.Texts.size(), 2u) << "an empty label shows nothing";
    const Ui::ReportedText& button = report.Texts[0];
    const float centre = button.Rect.X + button.Rect.Width / 2, middle = button.Rect.Y + button.Rect.Height / 2;
    EXPECT_NEAR(centre, 24 + 150, 1);
    EXPECT_NEAR(middle, 24 + 44, 1);
    // Cap height is a fraction of the font size, so the expected pixels are size * scale *
    // fraction.
    const float cap = Text().Fonts().Face(FontWeight::Regular)->CapHeightEm();
    EXPECT_FLOAT_EQ(button.CapPixels, Overlay::ButtonStyle().Size * 2 * cap);
    EXPECT_FALSE(button.Cut);
    const Ui::ReportedText& cut = report.Texts[1];
    EXPECT_FLOAT_EQ(cut.CapPixels, 20 * 2 * cap);
    EXPECT_TRUE(cut.Cut);
    // The reported rectangle stops at the window's edge, while its top stays at 700 * 2.
    EXPECT_FLOAT_EQ(cut.Rect.X + cut.Rect.Width, 1280);
    EXPECT_FLOAT_EQ(cut.Rect.Y, 1400);

    // A frame that draws nothing reports nothing.
    overlay.Begin(1280, 1440, 2, {}, list);
    overlay.End();
    Ui::LayoutReport empty;
    overlay.AddToReport(empty);
    EXPECT_TRUE(empty.Texts.empty() && empty.Targets.empty());
}

// The order of these calls matters, since each frame builds on the press state left by the one
// before. A click needs both the press and the release inside, though the pointer may move between
// them.
TEST_F(OverlayTest, AButtonReportsOnePressWhenReleasedInside) {
    EXPECT_FALSE(FrameWithButton({50, 30}, true, false));
    // Asked after End, so it answers for the frame just drawn, in the pointer's bottom-up pixels.
    EXPECT_TRUE(overlay.CoversPixel({50 * 2, 1440 - 30 * 2}));
    EXPECT_TRUE(FrameWithButton({60, 30}, false, true));
    EXPECT_FALSE(FrameWithButton({60, 30}, false, false));
    EXPECT_TRUE(FrameWithButton({60, 30}, true, true)) << "a tap within one frame";
    EXPECT_FALSE(FrameWithButton({50, 30}, true, false));
    EXPECT_FALSE(FrameWithButton({400, 300}, false, true)) << "released outside";
    EXPECT_FALSE(overlay.CoversPixel({400 * 2, 1440 - 300 * 2}));
    EXPECT_FALSE(FrameWithButton({400, 300}, true, false));
    EXPECT_FALSE(FrameWithButton({50, 30}, false, true)) << "pressed outside";
}

TEST_F(OverlayTest, MeasuresTextPerStyleAndWraps) {
    LabelStyle band;
    band.Size = 26;
    band.Bold = true;
    LabelStyle regular = band;
    regular.Bold = false;
    const char* text = "SIRA SENDE  —  Kaya (30/30)   ·   12 sn";
    // Measure needs no open frame, and its results are compared in units, with no screen scale
    // involved.
    const glm::vec2 bold = overlay.Measure(text, band);
    EXPECT_GT(bold.x, overlay.Measure(text, regular).x);
    band.Size = 52;
    EXPECT_NEAR(overlay.Measure(text, band).x, bold.x * 2, 0.01f);
    LabelStyle faded;
    faded.Size = 16;
    faded.Wrap = true;
    const glm::vec2 oneLine = overlay.Measure("Vurmak için AYNI hedefe tekrar dokun.", faded, 1000);
    const glm::vec2 wrapped = overlay.Measure("Vurmak için AYNI hedefe tekrar dokun.", faded, 100);
    EXPECT_LE(wrapped.x, 100);
    // More than twice the height of one line means the text took at least three lines of equal
    // height.
    EXPECT_GT(wrapped.y, oneLine.y * 2);
}

TEST_F(OverlayTest, LabelsDrawCrispGlyphsAtTheScaledSize) {
    LabelStyle style;
    style.Size = 16;
    style.Align = TextAlign::MiddleCenter;
    list.Clear();
    overlay.Begin(1280, 1440, 2, {}, list);
    overlay.Label({100, 100, 140, 24}, "Kaya  30/30", style);
    overlay.End();
    // Nine quads for eleven characters: the two spaces draw nothing.
    ASSERT_EQ(list.Vertices().size(), 9u * 4u);
    const Vertex2D& first = list.Vertices()[0];
    // The first glyph must start on a whole pixel, or its edges would blur.
    EXPECT_EQ(first.X, std::round(first.X));
    EXPECT_GE(first.X, 200.0f);
    // The label's right edge: (100 + 140) * 2.
    EXPECT_LE(list.Vertices().back().X, 480.0f);
}

} // namespace
} // namespace Quorvane::Host
