/*
 * Draws the application icon at several sizes and samples single pixels to check its layout: clear
 * corners, a dark tile, an accent ring and light blades crossing in the middle. Sample points are
 * computed from the size, so the same checks hold at each one.
 */
#include "ui/UiTheme.h"
#include "ui/tools/AppIcon.h"

#include <gtest/gtest.h>

using Quorvane::Host::Color;
using Quorvane::Ui::AppIcon;
namespace UiTheme = Quorvane::Ui::UiTheme;

namespace {

// Fourth byte of the pixel, scaled from 0 to 255 down to 0 to 1.
float Alpha(const Quorvane::Host::Image& image, int32_t x, int32_t y) { return image.At(x, y)[3] / 255.0f; }

// 0.02 allows about five steps of an 8-bit channel. Alpha is left out and checked separately.
void ExpectNear(const Color& actual, const Color& expected, const char* what) {
    EXPECT_NEAR(actual.R, expected.R, 0.02f) << what;
    EXPECT_NEAR(actual.G, expected.G, 0.02f) << what;
    EXPECT_NEAR(actual.B, expected.B, 0.02f) << what;
}

// The sizes the desktop entry's icons are installed at.
class AppIconTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(AppIconTest, TileRingAndSwordsStandWhereTheyBelongAtEverySize) {
    const int32_t size = GetParam();
    const auto icon = AppIcon(size);
    ASSERT_EQ(icon.Width, size);
    ASSERT_EQ(icon.Height, size);

    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        EXPECT_EQ(Alpha(icon, x, y), 0.0f) << "corner " << x << "," << y << " lies outside the tile";
    }
    const int32_t middle = size / 2;
    EXPECT_EQ(Alpha(icon, middle, middle), 1.0f);
    ExpectNear(icon.GetPixel(middle, middle), UiTheme::Ink, "the blades cross in the middle");

    // Straight up from the bottom edge: the tile's background, then the accent ring.
    const auto tileEdge = int32_t(float(size) / 16.0f);
    // One row inside the tile's edge: row 4 at size 48, row 9 at 128 and row 17 at 256.
    EXPECT_EQ(Alpha(icon, middle, tileEdge + 1), 1.0f);
    const Color below = icon.GetPixel(middle, tileEdge + 1);
    // Blue tells the two apart best: 0.063 in the background against 0.933 in the accent.
    EXPECT_LT(below.B, 0.2f) << "dark background below the ring";
    // Truncation gives rows 5, 15 and 30 for the three sizes.
    const auto ringOuterRow = int32_t(float(size) * 0.12f);
    ExpectNear(icon.GetPixel(middle, ringOuterRow), UiTheme::Accent, "the ring");
}

INSTANTIATE_TEST_SUITE_P(InstalledSizes, AppIconTest, ::testing::Values(48, 128, 256));

TEST(AppIcon, ASizeBelowTheSmallestDrawsTheSmallest) {
    EXPECT_EQ(AppIcon(0).Width, 16);
    EXPECT_EQ(AppIcon(-5).Height, 16);
}

} // namespace
