/*
 * Checks the sprites that UiSprites draws in code and the distance functions behind their edges.
 * Shape calls go through one process-wide cache, which returns the stored sprite for a known key,
 * so many checks compare pointers rather than pixels. The fixture empties that cache first because
 * entry counts depend on it. The table from Shapes feeds the checks that several shapes share,
 * while other tests probe single pixels through Alpha, with row 0 at the bottom of the picture.
 */
#include "ui/UiSprites.h"
#include "ui/tools/GameSprites.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace Quorvane::Ui;
using Quorvane::Host::Color;
using Quorvane::Host::Image;
using Quorvane::Host::TextureFilter;
using Quorvane::Host::TextureWrap;

namespace {

// One step of an 8-bit channel is the tolerance for alphas that fall between two bytes: 0.55 * 255
// = 140.25 is stored as 140, which reads back as 0.549.
constexpr float Texel = 1.0f / 255.0f;
constexpr Color Background{0.043f, 0.051f, 0.063f, 1.0f};
constexpr Color GradientTop{0.07f, 0.086f, 0.114f, 1.0f};

// Every test starts from an empty cache, whatever ran before it in this process.
class UiSpritesTest : public ::testing::Test {
protected:
    void SetUp() override { UiSprites::Onbellek().Clear(); }
};

// The reference points into the sprite's texture. Callers that pass a temporary pointer rely on
// the cache still holding the sprite, so they must not clear it while they read.
const Image& PixelsOf(const SpritePtr& sprite) { return sprite->Source->Pixels(); }
float Alpha(const SpritePtr& sprite, int32_t x, int32_t y) { return PixelsOf(sprite).At(x, y)[3] / 255.0f; }

int32_t CountAlpha(const SpritePtr& sprite, const std::function<bool(uint8_t)>& pick) {
    const Image& pixels = PixelsOf(sprite);
    int32_t count = 0;
    for (int32_t y = 0; y < pixels.Height; ++y) {
        for (int32_t x = 0; x < pixels.Width; ++x) {
            count += pick(pixels.At(x, y)[3]) ? 1 : 0;
        }
    }
    return count;
}
int32_t Opaque(const SpritePtr& sprite) {
    return CountAlpha(sprite, [](uint8_t a) { return a == 255; });
}
int32_t Transparent(const SpritePtr& sprite) {
    return CountAlpha(sprite, [](uint8_t a) { return a == 0; });
}

// The sprite the cache holds under `key`, without producing anything.
SpritePtr Cached(const std::string& key) {
    // A null result is not stored, so a miss returns null and leaves Count unchanged. A hit
    // returns the stored pointer, and comparing it with a sprite just made proves the exact key.
    return UiSprites::Uret(key, [] { return SpritePtr(); });
}

// One row of expectations. Make is a deferred call, so building the table draws nothing and each
// test decides when a sprite enters the cache.
struct Shape {
    const char* Call;
    std::function<SpritePtr()> Make;
    std::string Key;
    int32_t Width, Height;
    float Border;
    TextureWrap Wrap;
};

// Sizes follow from the arguments. Rounded shapes are 2 * radius + 4 wide with a border of radius
// + 1, so 12 gives 28 and 13. NeonBorder adds twice its first and third arguments plus 8: 24 + 12
// + 8 = 44. CornerBrackets is 2 * 22 + 8 = 52. The gradient key holds both colours as signed
// 32-bit numbers, alpha in the top byte and red in the lowest, so the bytes 18, 22, 29, 255 make
// -14871022.
std::vector<Shape> Shapes() {
    using namespace UiSprites;
    const auto clamp = TextureWrap::Clamp;
    return {
        {"Rounded(12)", [] { return Rounded(12); }, "dolu12", 28, 28, 13, clamp},
        {"Rounded(8)", [] { return Rounded(8); }, "dolu8", 20, 20, 9, clamp},
        {"RoundedOutline(8, 2)", [] { return RoundedOutline(8, 2); }, "cerceve8_2", 20, 20, 9, clamp},
        {"RoundedOutline(50, 3)", [] { return RoundedOutline(50, 3); }, "cerceve50_3", 104, 104, 51, clamp},
        {"NeonBorder(12, 2, 6)", [] { return NeonBorder(12, 2, 6); }, "neon12_2_6", 44, 44, 21, clamp},
        {"NeonBorder(16, 2, 8)", [] { return NeonBorder(16, 2, 8); }, "neon16_2_8", 56, 56, 27, clamp},
        {"CornerBrackets(22, 3)", [] { return CornerBrackets(22, 3); }, "koseler22_3", 52, 52, 24, clamp},
        {"VerticalGradient", [] { return VerticalGradient(GradientTop, Background); }, "gecis-14871022_-15725301", 4,
         128, 0, clamp},
        {"Grid(64)", [] { return Grid(64); }, "izgara64", 256, 256, 0, TextureWrap::Repeat},
        {"Grid(48)", [] { return Grid(48); }, "izgara48", 192, 192, 0, TextureWrap::Repeat},
        {"Glow()", [] { return Glow(); }, "isik", 256, 256, 0, clamp},
        {"Vignette()", [] { return Vignette(); }, "vinyet", 256, 256, 0, clamp},
        {"Hamburger()", [] { return Hamburger(); }, "hamburger", 64, 64, 0, clamp},
        {"Gear()", [] { return Gear(); }, "disli", 96, 96, 0, clamp},
        {"Swords()", [] { return Swords(); }, "kilic", 96, 96, 0, clamp},
        {"Isotope()", [] { return Isotope(); }, "izotop", 96, 96, 0, clamp},
        {"Close()", [] { return Close(); }, "kapat", 64, 64, 0, clamp},
        {"Back()", [] { return Back(); }, "geri", 64, 64, 0, clamp},
    };
}

} // namespace

TEST_F(UiSpritesTest, EachShapeHasItsKeySizeBorderAndSampling) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.Call);
        UiSprites::Onbellek().Clear();
        const SpritePtr sprite = shape.Make();
        ASSERT_TRUE(sprite);
        EXPECT_EQ(UiSprites::Onbellek().Count(), 1u);
        EXPECT_EQ(Cached(shape.Key), sprite);
        EXPECT_EQ(sprite->Source->Width(), shape.Width);
        EXPECT_EQ(sprite->Source->Height(), shape.Height);
        EXPECT_EQ(sprite->Rect.Width, float(shape.Width));
        EXPECT_EQ(sprite->Rect.Height, float(shape.Height));
        EXPECT_EQ(sprite->Border.Left, shape.Border);
        EXPECT_EQ(sprite->Border.Right, shape.Border);
        EXPECT_EQ(sprite->Border.Top, shape.Border);
        EXPECT_EQ(sprite->Border.Bottom, shape.Border);
        EXPECT_EQ(sprite->PixelsPerUnit, 100.0f);
        EXPECT_EQ(sprite->Source->Filter(), TextureFilter::Bilinear);
        EXPECT_EQ(sprite->Source->Wrap(), shape.Wrap);
    }
}

TEST_F(UiSpritesTest, ShapesAreWhiteExceptTheVignetteAndTheGradient) {
    for (const Shape& shape : Shapes()) {
        const std::string call = shape.Call;
        // The vignette is black and the gradient has its own colours. The others are white even
        // where they are empty, so bilinear sampling at an edge blends alpha without mixing in a
        // darker colour.
        if (call == "Vignette()" || call == "VerticalGradient") {
            continue;
        }
        SCOPED_TRACE(call);
        const Image& pixels = PixelsOf(shape.Make());
        bool white = true;
        for (size_t i = 0; i < pixels.Pixels.size(); i += 4) {
            white = white && pixels.Pixels[i] == 255 && pixels.Pixels[i + 1] == 255 && pixels.Pixels[i + 2] == 255;
        }
        EXPECT_TRUE(white);
    }
}

TEST_F(UiSpritesTest, EqualParametersReturnTheSameSprite) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.Call);
        const SpritePtr first = shape.Make();
        EXPECT_EQ(shape.Make(), first);
    }
    EXPECT_EQ(UiSprites::Onbellek().Count(), Shapes().size());
}

TEST_F(UiSpritesTest, AClearedCacheDrawsTheSamePixelsAgain) {
    const SpritePtr before = UiSprites::NeonBorder(16, 2, 8);
    UiSprites::Onbellek().Clear();
    const SpritePtr after = UiSprites::NeonBorder(16, 2, 8);
    // The old sprite is still held by before, so the new one cannot reuse its address, and unequal
    // pointers really mean a second drawing.
    EXPECT_NE(after, before);
    EXPECT_EQ(PixelsOf(after).Pixels, PixelsOf(before).Pixels);
    EXPECT_EQ(before->Source->Width(), 56); // still valid for whoever holds it
}

TEST_F(UiSpritesTest, DifferentParametersNeverShareAnEntry) {
    const SpritePtr outline = UiSprites::RoundedOutline(8, 2);
    const SpritePtr filled = UiSprites::Rounded(8);
    EXPECT_NE(outline, filled);
    EXPECT_EQ(Cached("cerceve8_2"), outline);
    EXPECT_EQ(Cached("dolu8"), filled);
    EXPECT_NE(UiSprites::RoundedOutline(8, 3), outline);
    EXPECT_NE(UiSprites::NeonBorder(12, 2, 8), UiSprites::NeonBorder(12, 2, 6));
    EXPECT_NE(UiSprites::CornerBrackets(22, 4), UiSprites::CornerBrackets(22, 3));
    EXPECT_NE(UiSprites::VerticalGradient(Background, GradientTop),
              UiSprites::VerticalGradient(GradientTop, Background));
    // Three rounded shapes, two neon frames, two brackets and two gradients make nine; the
    // look-ups through Cached add none.
    EXPECT_EQ(UiSprites::Onbellek().Count(), 9u);
}

// Uses a cache of its own, so its count starts at zero. A null result is handed back but not kept,
// so the second request runs the producer again and calls reaches 2. A real sprite is kept, so two
// requests with make run it once and calls ends at 3.
TEST(SpriteCache, ProducesOnceAndRetriesAProducerThatGaveNothing) {
    SpriteCache cache;
    int calls = 0;
    const auto nothing = [&] {
        ++calls;
        return SpritePtr();
    };
    EXPECT_EQ(cache.Uret("a", nothing), nullptr);
    EXPECT_EQ(cache.Uret("a", nothing), nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cache.Count(), 0u);

    const auto sprite = UiSprites::Grid(4);
    const auto make = [&] {
        ++calls;
        return sprite;
    };
    EXPECT_EQ(cache.Uret("a", make), sprite);
    EXPECT_EQ(cache.Uret("a", make), sprite);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(cache.Count(), 1u);
}

// With radius 12 in 28 pixels, the straight part of an edge spans pixels 12 to 15, so 13 and 14
// are fully covered on each side. The corner pixels lie about 4.3 pixels outside the arc.
TEST_F(UiSpritesTest, RoundedIsTransparentInTheCornersAndOpaqueAlongTheEdges) {
    const SpritePtr sprite = UiSprites::Rounded(12);
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {27, 0}, {0, 27}, {27, 27}}) {
        EXPECT_EQ(Alpha(sprite, x, y), 0.0f) << x << "," << y;
    }
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{
             {13, 0}, {14, 0}, {0, 13}, {0, 14}, {27, 13}, {27, 14}, {13, 27}, {14, 27}, {14, 14}}) {
        EXPECT_EQ(Alpha(sprite, x, y), 1.0f) << x << "," << y;
    }
    // The arcs are anti-aliased: some pixels lie between empty and full.
    EXPECT_GT(CountAlpha(sprite, [](uint8_t a) { return a > 0 && a < 255; }), 16);
}

// Column 10 and row 10 cross the straight middle of the 20-pixel sprite. Thickness 2 fills 0 and 1
// on one side, 18 and 19 on the other; 2 and 17 must be quite empty, so a line half a pixel too
// wide fails.
TEST_F(UiSpritesTest, OutlineIsARingOfItsThicknessAlongTheEdge) {
    const SpritePtr sprite = UiSprites::RoundedOutline(8, 2);
    for (int32_t row : {0, 1, 18, 19}) {
        EXPECT_EQ(Alpha(sprite, 10, row), 1.0f) << row;
        EXPECT_EQ(Alpha(sprite, row, 10), 1.0f) << row;
    }
    for (int32_t row : {2, 10, 17}) {
        EXPECT_EQ(Alpha(sprite, 10, row), 0.0f) << row;
    }
    EXPECT_EQ(Alpha(sprite, 0, 0), 0.0f);
}

TEST_F(UiSpritesTest, NeonFrameIsAnOpaqueLineWithATranslucentFillAndSoftCorners) {
    const SpritePtr sprite = UiSprites::NeonBorder(12, 2, 6); // 44², corner radius 20
    EXPECT_EQ(Alpha(sprite, 22, 0), 1.0f);
    EXPECT_EQ(Alpha(sprite, 22, 1), 1.0f);
    EXPECT_EQ(Alpha(sprite, 43, 22), 1.0f);
    EXPECT_NEAR(Alpha(sprite, 22, 22), 0.55f, Texel);
    EXPECT_NEAR(Alpha(sprite, 22, 5), 0.55f, Texel);
    EXPECT_EQ(Alpha(sprite, 0, 0), 0.0f);
    // Just outside the corner arc the fill fades out rather than stopping.
    const float halo = Alpha(sprite, 4, 4);
    // The centre of pixel (4, 4) is 15.5 past the arc's centre on both axes, about 21.9 away
    // against a radius of 20. It therefore lies some 1.9 pixels outside the line, while (0, 0) is
    // about 7.6 outside and already empty.
    EXPECT_GT(halo, 0.0f);
    EXPECT_LT(halo, 0.55f);
}

// An arm of 22 covers pixels 0 to 21, and (3, 3) is the first pixel past both arms. Mirrored
// coordinates are taken from 51, the last index. Each L counts its 3 by 3 corner once, 66 + 66 - 9
// = 123 pixels, which makes 492 for the four.
TEST_F(UiSpritesTest, CornerBracketsHaveArmsOfTheirLengthAndThickness) {
    const SpritePtr sprite = UiSprites::CornerBrackets(22, 3);
    EXPECT_EQ(Alpha(sprite, 21, 0), 1.0f);
    EXPECT_EQ(Alpha(sprite, 22, 0), 0.0f);
    EXPECT_EQ(Alpha(sprite, 3, 3), 0.0f);
    EXPECT_EQ(Alpha(sprite, 2, 21), 1.0f);
    EXPECT_EQ(Alpha(sprite, 2, 22), 0.0f);
    // The other three corners mirror the first.
    EXPECT_EQ(Alpha(sprite, 51 - 21, 51), 1.0f);
    EXPECT_EQ(Alpha(sprite, 51, 51 - 21), 1.0f);
    EXPECT_EQ(Alpha(sprite, 51 - 22, 0), 0.0f);
    EXPECT_EQ(Alpha(sprite, 26, 26), 0.0f);
    // Hard edges: four L shapes of 22 + 22 - 3 pixels by 3, nothing in between.
    EXPECT_EQ(Opaque(sprite), 4 * 3 * (22 + 22 - 3));
    EXPECT_EQ(Opaque(sprite) + Transparent(sprite), 52 * 52);
}

// Lines one pixel thick lie at 0, 64, 128 and 192 on both axes, 2048 - 16 = 2032 pixels in all.
// None lies at 255, so tiles repeated side by side meet in a single line, not a double one.
TEST_F(UiSpritesTest, GridHasALineAtTheStartOfEachOfItsFourCellsASide) {
    const SpritePtr sprite = UiSprites::Grid(64);
    const int lines = 2 * 4 * 256 - 4 * 4; // four columns and four rows, crossing at sixteen pixels
    EXPECT_EQ(Opaque(sprite), lines);
    EXPECT_EQ(Transparent(sprite), 256 * 256 - lines);
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, 255}, {255, 0}, {64, 1}, {1, 192}}) {
        EXPECT_EQ(Alpha(sprite, x, y), 1.0f) << x << "," << y;
    }
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {63, 63}, {65, 200}, {255, 255}}) {
        EXPECT_EQ(Alpha(sprite, x, y), 0.0f) << x << "," << y;
    }
}

TEST_F(UiSpritesTest, VignetteIsClearInTheMiddleAndDarkestInTheCorners) {
    const SpritePtr sprite = UiSprites::Vignette();
    for (const auto& [x, y] :
         std::vector<std::pair<int32_t, int32_t>>{{127, 127}, {128, 128}, {127, 128}, {128, 127}}) {
        EXPECT_EQ(Alpha(sprite, x, y), 0.0f);
    }
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {255, 0}, {0, 255}, {255, 255}}) {
        EXPECT_NEAR(Alpha(sprite, x, y), 0.895f, Texel) << x << "," << y;
    }
    EXPECT_EQ(CountAlpha(sprite, [](uint8_t a) { return a > uint8_t(0.9f * 255 + 0.5f); }), 0);
    const uint8_t* corner = PixelsOf(sprite).At(0, 0);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
}

TEST_F(UiSpritesTest, GlowIsBrightestInTheCentreAndFadesToTheInscribedCircle) {
    const SpritePtr sprite = UiSprites::Glow();
    EXPECT_GT(Alpha(sprite, 128, 128), 0.97f);
    EXPECT_EQ(Alpha(sprite, 0, 0), 0.0f);
    EXPECT_EQ(Alpha(sprite, 0, 128), 0.0f);
    // Neighbours may be equal, since rounding to bytes flattens a slow slope, but alpha may not
    // rise on the way out.
    for (int32_t x = 129; x < 255; ++x) {
        ASSERT_LE(Alpha(sprite, x, 128), Alpha(sprite, x - 1, 128)) << x;
    }
}

TEST_F(UiSpritesTest, GradientBlendsFromBottomToTopAndKeysTellColoursApart) {
    const SpritePtr sprite = UiSprites::VerticalGradient(GradientTop, Background);
    const Image& pixels = PixelsOf(sprite);
    EXPECT_EQ(pixels.GetPixel(0, 0).PackRgba8(), Background.PackRgba8());
    EXPECT_EQ(pixels.GetPixel(3, 127).PackRgba8(), GradientTop.PackRgba8());
    // Blue climbs from 16 to 29, only 13 steps over 127 rows, so many neighbouring rows are equal
    // and the check must allow that.
    for (int32_t y = 1; y < 128; ++y) {
        ASSERT_GE(pixels.At(0, y)[2], pixels.At(0, y - 1)[2]) << y;
        for (int32_t x = 1; x < 4; ++x) {
            ASSERT_EQ(pixels.GetPixel(x, y), pixels.GetPixel(0, y));
        }
    }
    // Colours the texture cannot tell apart share a sprite; any stored difference makes a new one.
    const Color almost{GradientTop.R + 0.0005f, GradientTop.G, GradientTop.B, 1.0f};
    // Red moves from 17.85 to 17.98 on the byte scale, and both are stored as 18, so the key is
    // unchanged. Two texels more give 19.85, stored as 20, and a new key.
    EXPECT_EQ(UiSprites::VerticalGradient(almost, Background), sprite);
    const Color other{GradientTop.R + 2 * Texel, GradientTop.G, GradientTop.B, 1.0f};
    EXPECT_NE(UiSprites::VerticalGradient(other, Background), sprite);
    EXPECT_EQ(UiSprites::Hash(Color{0, 0, 0, 0}), 0);
    EXPECT_EQ(UiSprites::Hash(Color{1, 1, 1, 1}), -1);
}

// Each bar covers x 10 to 53 and is 8 tall, with gaps of 6 between bars. The samples sit on both
// sides of its edges, so a shift of one pixel in any direction fails.
TEST_F(UiSpritesTest, HamburgerHasThreeHardBars) {
    const SpritePtr sprite = UiSprites::Hamburger();
    EXPECT_EQ(Opaque(sprite), 3 * 44 * 8);
    EXPECT_EQ(Opaque(sprite) + Transparent(sprite), 64 * 64);
    for (int32_t bottom : {14, 28, 42}) {
        EXPECT_EQ(Alpha(sprite, 10, bottom), 1.0f);
        EXPECT_EQ(Alpha(sprite, 53, bottom + 7), 1.0f);
        EXPECT_EQ(Alpha(sprite, 9, bottom), 0.0f);
        EXPECT_EQ(Alpha(sprite, 54, bottom), 0.0f);
        EXPECT_EQ(Alpha(sprite, 30, bottom - 1), 0.0f);
        EXPECT_EQ(Alpha(sprite, 30, bottom + 8), 0.0f);
    }
}

// Inside points may be slightly softened, but outside points must be exactly empty. A pixel's
// centre is half a pixel past its index, so on the 96-pixel gear (87, 48) is 87.5 - 48 = 39.5 from
// the middle.
TEST_F(UiSpritesTest, IconsCoverTheirShapes) {
    struct Icon {
        const char* Call;
        SpritePtr Sprite;
        std::vector<std::pair<int32_t, int32_t>> Inside, Outside;
    };
    const std::vector<Icon> icons = {
        // Hole, then the body at radius 22, a tooth tip at radius 39.5 and the gap between two teeth.
        {"Gear()", UiSprites::Gear(), {{70, 48}, {87, 48}, {48, 87}}, {{48, 48}, {57, 48}, {75, 59}, {0, 0}}},
        // Where the blades cross, both hilts and both guards; the space between the hilts.
        {"Swords()",
         UiSprites::Swords(),
         {{47, 47}, {20, 16}, {75, 16}, {22, 32}, {73, 32}},
         {{47, 16}, {47, 90}, {5, 48}}},
        // The nucleus and the far end of an orbit; the gap between them.
        {"Isotope()", UiSprites::Isotope(), {{47, 47}, {67, 82}, {28, 82}}, {{48, 62}, {0, 0}, {90, 48}}},
        {"Close()", UiSprites::Close(), {{32, 32}, {16, 16}, {47, 16}, {16, 47}}, {{32, 16}, {16, 32}, {2, 2}}},
        // The tip, both barbs' ends and the shaft's end; between a barb and the shaft.
        {"Back()", UiSprites::Back(), {{22, 32}, {40, 14}, {40, 50}, {49, 32}}, {{38, 38}, {38, 25}, {55, 32}}},
    };
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.Call);
        for (const auto& [x, y] : icon.Inside) {
            EXPECT_GT(Alpha(icon.Sprite, x, y), 0.9f) << x << "," << y;
        }
        for (const auto& [x, y] : icon.Outside) {
            EXPECT_EQ(Alpha(icon.Sprite, x, y), 0.0f) << x << "," << y;
        }
    }
}

TEST_F(UiSpritesTest, GearEdgesAreAntiAliasedEverywhere) {
    // A radial ramp cut off at the tooth profile would jump from full to empty on the steep flanks;
    // no two neighbouring pixels may do that.
    const Image& pixels = PixelsOf(UiSprites::Gear());
    const auto hard = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return (pixels.At(x0, y0)[3] == 0 && pixels.At(x1, y1)[3] == 255) ||
               (pixels.At(x0, y0)[3] == 255 && pixels.At(x1, y1)[3] == 0);
    };
    int32_t hardSteps = 0;
    for (int32_t y = 1; y < 96; ++y) {
        for (int32_t x = 1; x < 96; ++x) {
            // Looking only left and to y - 1 counts no pair twice, and starting both loops at 1
            // keeps those indices in range.
            hardSteps += (hard(x - 1, y, x, y) ? 1 : 0) + (hard(x, y - 1, x, y) ? 1 : 0);
        }
    }
    EXPECT_EQ(hardSteps, 0);
}

// Equal pointers show that a bad size is raised to its minimum before the key is built; otherwise
// Rounded(-3) would get an entry of its own. Radius 0 gives 2 * 0 + 4 = 4 pixels, a cell of 0
// counts as 1, and so does a third neon argument of 0.
TEST_F(UiSpritesTest, BadSizesGiveSmallValidSprites) {
    EXPECT_EQ(UiSprites::Rounded(-3), UiSprites::Rounded(0));
    EXPECT_EQ(UiSprites::Rounded(0)->Source->Width(), 4);
    EXPECT_EQ(UiSprites::RoundedOutline(-1, -1), UiSprites::RoundedOutline(0, 0));
    EXPECT_EQ(UiSprites::CornerBrackets(-5, 3), UiSprites::CornerBrackets(0, 3));
    EXPECT_EQ(UiSprites::Grid(0)->Source->Width(), 4);
    EXPECT_EQ(Alpha(UiSprites::Grid(-4), 0, 0), 1.0f);
    const SpritePtr neon = UiSprites::NeonBorder(12, 2, 0);
    EXPECT_EQ(neon, UiSprites::NeonBorder(12, 2, 1));
    EXPECT_EQ(neon->Source->Width(), 2 * 12 + 2 + 8);
    EXPECT_NEAR(Alpha(neon, 17, 17), 0.55f, Texel);
}

TEST(UiSpritesDistances, MesafeAndKaplama) {
    // Rounded(12): the outermost pixel of a straight edge is half a pixel inside.
    EXPECT_FLOAT_EQ(UiSprites::Mesafe(13, 0, 28, 12), -0.5f);
    EXPECT_FLOAT_EQ(UiSprites::Mesafe(0, 14, 28, 12), -0.5f);
    EXPECT_FLOAT_EQ(UiSprites::Mesafe(14, 14, 28, 12), -13.5f);
    EXPECT_NEAR(UiSprites::Mesafe(0, 0, 28, 12), std::sqrt(2.0f) * 11.5f - 12.0f, 1e-5f);
    EXPECT_FLOAT_EQ(UiSprites::Kaplama(-0.5f), 1.0f);
    EXPECT_FLOAT_EQ(UiSprites::Kaplama(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(UiSprites::Kaplama(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(UiSprites::Kaplama(-9.0f), 1.0f);
}

// The half width k is subtracted after measuring, so 3 above the segment with k = 1 gives 2. Past
// an end, that end is the nearest point. A segment of no length has no direction to project on and
// must still give 5 - 0.5 = 4.5.
TEST(UiSpritesDistances, ParcaMeasuresToTheNearestPointOfTheSegment) {
    struct Case {
        float px, py, ax, ay, bx, by, k, expected;
    };
    const Case cases[] = {
        {5, 3, 0, 0, 10, 0, 1, 2},      // beside the middle
        {-3, 4, 0, 0, 10, 0, 0, 5},     // before the start: distance to a
        {13, 4, 0, 0, 10, 0, 0, 5},     // past the end: distance to b
        {4, 5, 1, 1, 1, 1, 0.5f, 4.5f}, // a point-sized segment
        {5, 5, 0, 0, 10, 10, 0, 0},     // on the line
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(UiSprites::Parca(c.px, c.py, c.ax, c.ay, c.bx, c.by, c.k), c.expected, 1e-5f)
            << c.px << "," << c.py;
    }
}

// The ellipse has half axes of 40 and 15 and a line half width of 1.3, and the last argument turns
// it in degrees. Turned by 60, its far end is at (20, 34.64). From the centre, the end of the
// short axis is nearest, hence 15 - 1.3.
TEST(UiSpritesDistances, YorungeIsZeroLessTheHalfWidthOnTheEllipse) {
    EXPECT_NEAR(UiSprites::Yorunge(40, 0, 0), -1.3f, 1e-5f);
    EXPECT_NEAR(UiSprites::Yorunge(0, -15, 0), -1.3f, 1e-5f);
    EXPECT_NEAR(UiSprites::Yorunge(0, 40, 90), -1.3f, 1e-4f);
    EXPECT_NEAR(UiSprites::Yorunge(20, 40 * std::sin(3.14159265f / 3), 60), -1.3f, 1e-3f);
    EXPECT_NEAR(UiSprites::Yorunge(0, 0, 0), 15.0f - 1.3f, 1e-5f);
}

TEST_F(UiSpritesTest, EveryGameSpriteIsDistinctAndCached) {
    for (const GameSprite& game : GameSprites()) {
        SCOPED_TRACE(game.Call);
        const SpritePtr sprite = game.Make();
        ASSERT_TRUE(sprite);
        EXPECT_FALSE(sprite->Source->Pixels().Empty());
        EXPECT_EQ(game.Make(), sprite);
    }
    // Each sprite was requested twice, so a count equal to the list's length means that the second
    // calls hit the cache and that no two sprites share a key.
    EXPECT_EQ(UiSprites::Onbellek().Count(), GameSprites().size());
}
