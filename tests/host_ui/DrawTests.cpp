// Images drawn through the sprite geometry: whole-pixel corners, no gaps, bounded tile counts.
#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "host/gfx/SpriteGeometry.h"
#include "host/ui/PixelSnap.h"

namespace Quorvane::Host::Ui {
namespace {

using Testing::UiTest;

class Draw : public UiTest {
protected:
    static std::shared_ptr<Sprite> MakeSprite(int32_t width, int32_t height, SpriteBorder border = {}) {
        return Sprite::Whole(Texture::Create(Host::Image(width, height)), border);
    }
    // Draws the canvas and checks that its quads lie on whole pixels and exactly cover `expected`
    // (pixels); returns the number of quads.
    size_t DrawAndCheckCover(const ScreenRect& expected) {
        DrawList list;
        canvas.Draw(list);
        const auto& v = list.Vertices();
        float area = 0, x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t q = 0; q + 3 < v.size(); q += 4) {
            for (size_t i = q; i < q + 4; ++i) {
                EXPECT_EQ(v[i].X, std::round(v[i].X));
                EXPECT_EQ(v[i].Y, std::round(v[i].Y));
            }
            area += (v[q + 2].X - v[q].X) * (v[q + 2].Y - v[q].Y);
            x0 = std::min(x0, v[q].X), y0 = std::min(y0, v[q].Y);
            x1 = std::max(x1, v[q + 2].X), y1 = std::max(y1, v[q + 2].Y);
        }
        EXPECT_EQ((ScreenRect{x0, y0, x1 - x0, y1 - y0}), expected);
        EXPECT_FLOAT_EQ(area, expected.Width * expected.Height); // no gap, no overlap
        return v.size() / 4;
    }
};

// Corners snap exactly as std::round does, bit for bit: halves away from zero, the sign of zero,
// values just below a half, and floats too large to have a fraction.
TEST(PixelSnap, RoundsAsTheStandardLibraryDoes) {
    std::vector<float> cases = {0.0f,         -0.0f,      0.3f,        -0.3f,      0.5f,   -0.5f,      0.49999997f,
                                -0.49999997f, 1.5f,       2.5f,        -2.5f,      719.5f, 1279.4999f, 1080.0001f,
                                -3.75f,       8388607.5f, -8388607.5f, 8388608.0f, 1e9f,   -1e30f};
    cases.push_back(std::nextafter(0.5f, 1.0f));
    cases.push_back(std::nextafter(1.5f, 1.0f));
    for (const float x : cases) {
        const float expected = std::round(x), got = RoundToPixel(x);
        EXPECT_EQ(expected, got) << x;
        EXPECT_EQ(std::signbit(expected), std::signbit(got)) << x;
    }
    // And across the range a 4K screen draws in, on a fine grid of fractions.
    for (float x = -5000.0f; x <= 5000.0f; x += 0.0625f) {
        ASSERT_EQ(std::round(x + 0.015625f), RoundToPixel(x + 0.015625f)) << x;
        ASSERT_EQ(std::round(x), RoundToPixel(x)) << x;
    }
}

TEST_F(Draw, SlicedAndTiledImagesCoverTheirSnappedRectangleAt720Lines) {
    canvas.SetScreenSize(1280, 720); // 2/3 pixel per unit
    Element& e = At(canvas.Root(), "Panel", {30.4f, 60.2f}, {301, 157});
    Image& image = e.Add<Image>();
    // 30.4 x 2/3 = 20.27 -> 20; 331.4 -> 220.9 -> 221; 60.2 -> 40.1 -> 40; 217.2 -> 144.8 -> 145.
    const ScreenRect snapped{20, 40, 201, 105};

    image.Mode = ImageMode::NineSlice;
    image.Picture = MakeSprite(48, 48, {13, 13, 13, 13}); // borders of 8.67 pixels
    canvas.Layout();
    EXPECT_EQ(DrawAndCheckCover(snapped), 9u);

    image.Mode = ImageMode::Tiled;
    image.Picture = MakeSprite(31, 31);
    canvas.Layout();
    // Tiles of 20.67 pixels: 10 columns and 6 rows, the last of each cut.
    EXPECT_EQ(DrawAndCheckCover(snapped), 60u);
}

TEST_F(Draw, ATinySpriteTiledOverTheScreenGetsLargerTilesInsteadOfFloodingTheList) {
    Element& e = Fill(canvas.Root(), "Backdrop");
    Image& image = e.Add<Image>();
    image.Mode = ImageMode::Tiled;
    image.Picture = MakeSprite(1, 1);
    canvas.Layout();
    EXPECT_LE(DrawAndCheckCover({0, 0, 1920, 1080}), MaxTilesPerSprite);
}

// What cannot show is left out of the draw list: an image wholly outside its clip, and whatever a
// solid panel over the whole window hides. A panel still fading in, or one with a picture, hides
// nothing.
TEST_F(Draw, WhatCannotShowIsLeftOutOfTheList) {
    Element& screen = Fill(canvas.Root(), "Screen");
    screen.Add<Image>();
    Element& list = At(canvas.Root(), "List", {0, 0}, {400, 300});
    list.Add<RectClip>();
    At(list, "Seen", {0, 0}, {400, 100}).Add<Image>();
    At(list, "Below", {0, 400}, {400, 100}).Add<Image>();
    Element& cover = Fill(canvas.Root(), "Cover");
    Image& coverImage = cover.Add<Image>();
    canvas.Layout();
    const auto quads = [this] {
        DrawList drawn;
        canvas.Draw(drawn);
        return drawn.Vertices().size() / 4;
    };
    EXPECT_EQ(quads(), 1u) << "the cover hides the screen and the list";

    coverImage.Tint.A = 0.5f;
    EXPECT_EQ(quads(), 3u) << "the screen, the row in view and the cover; the row below is clipped away";
    coverImage.Tint.A = 1;
    cover.Add<GroupOpacity>().Opacity = 0.5f;
    EXPECT_EQ(quads(), 3u) << "a cover fading in";
    cover.Get<GroupOpacity>()->Opacity = 1;
    coverImage.Picture = MakeSprite(4, 4);
    EXPECT_EQ(quads(), 3u) << "a picture may let what lies under it show";
}

// The report lists what is seen as it is drawn: a text's cap height at its drawn size and
// scale, a target cut by a clip with its whole rectangle; nothing hidden, faded out or clipped away.
// A drawn image keeps its vertices for the next frame; whatever its quads come from, changed after
// a first drawing, draws exactly what a canvas drawing it for the first time draws.
TEST(DrawAgain, AnImageChangedAfterItWasDrawnDrawsAsIfDrawnFirst) {
    struct Scene {
        Canvas canvas{Testing::SharedText()};
        Element* box = nullptr;
        Image* image = nullptr;
        Scene() {
            box = &canvas.Root().AddChild("Box");
            box->SetAnchoredPosition({100, 50});
            box->SetSizeDelta({300, 120});
            image = &box->Add<Image>();
            image->Picture = Sprite::Whole(Texture::Create(Host::Image(32, 16)), {6, 4, 6, 4});
            image->Mode = ImageMode::NineSlice;
        }
        DrawList Drawn() {
            canvas.Layout();
            DrawList list;
            canvas.Draw(list);
            return list;
        }
    };
    using Change = void (*)(Scene&);
    const std::pair<const char*, Change> changes[] = {
        {"tint",
         [](Scene& s) {
             s.image->Tint = {1, 0.5f, 0, 0.8f};
         }},
        {"button tint",
         [](Scene& s) {
             s.image->StateTint = {0.784f, 0.784f, 0.784f, 1};
         }},
        {"moved",
         [](Scene& s) {
             s.box->SetAnchoredPosition({140, 20});
         }},
        {"resized",
         [](Scene& s) {
             s.box->SetSizeDelta({30, 12});
         }},
        {"window", [](Scene& s) { s.canvas.SetScreenSize(1280, 720); }},
        {"faded", [](Scene& s) { s.box->Add<GroupOpacity>().Opacity = 0.5f; }},
        {"picture swapped", [](Scene& s) { s.image->Picture = Sprite::Whole(Texture::Create(Host::Image(8, 8))); }},
        {"sprite's border edited",
         [](Scene& s) {
             s.image->Picture->Border = {2, 2, 2, 2};
         }},
        {"sprite's rectangle edited",
         [](Scene& s) {
             s.image->Picture->Rect = {4, 2, 20, 10};
         }},
        {"sprite's texture swapped", [](Scene& s) { s.image->Picture->Source = Texture::Create(Host::Image(64, 64)); }},
        {"pixels per unit", [](Scene& s) { s.image->PixelsPerUnitMultiplier = 3; }},
        {"tiled", [](Scene& s) { s.image->Mode = ImageMode::Tiled; }},
        {"simple, keeping its shape",
         [](Scene& s) { s.image->Mode = ImageMode::Simple, s.image->PreserveAspect = true; }},
        {"plain colour", [](Scene& s) { s.image->Picture = nullptr; }},
        {"turned", [](Scene& s) { s.box->SetRotation(10); }},
    };
    const auto expectSame = [](const DrawList& drawn, const DrawList& first, const std::string& name) {
        ASSERT_EQ(drawn.Vertices().size(), first.Vertices().size()) << name;
        for (size_t i = 0; i < first.Vertices().size(); ++i) {
            const Vertex2D &a = drawn.Vertices()[i], &b = first.Vertices()[i];
            EXPECT_TRUE(a.X == b.X && a.Y == b.Y && a.U == b.U && a.V == b.V && a.Rgba == b.Rgba)
                << name << ": vertex " << i;
        }
        ASSERT_EQ(drawn.Commands().size(), first.Commands().size()) << name;
        for (size_t i = 0; i < first.Commands().size(); ++i) {
            EXPECT_EQ(drawn.Commands()[i].Source == nullptr, first.Commands()[i].Source == nullptr) << name;
            EXPECT_EQ(drawn.Commands()[i].IndexCount, first.Commands()[i].IndexCount) << name;
        }
        EXPECT_EQ(drawn.Indices(), first.Indices()) << name;
    };
    for (const auto& [name, change] : changes) {
        Scene drawnBefore, fresh;
        drawnBefore.Drawn();
        change(drawnBefore);
        change(fresh);
        const DrawList first = fresh.Drawn();
        const DrawList changed = drawnBefore.Drawn(), kept = drawnBefore.Drawn();
        expectSame(changed, first, std::string(name) + ", the frame of the change");
        expectSame(kept, first, std::string(name) + ", the frame after");
    }
}

TEST_F(Draw, ReportListsVisibleTextsAndTargets) {
    canvas.SetScreenSize(1280, 720); // 2/3 pixel per unit
    Element& title = At(canvas.Root(), "Title", {100, 900}, {800, 100});
    TextLabel& label = title.Add<TextLabel>();
    label.Text = "HESAP";
    label.Size = 30;
    Element& big = At(canvas.Root(), "Big", {100, 700}, {800, 100});
    big.Add<TextLabel>().Text = "BÜYÜK";
    big.Get<TextLabel>()->Size = 30;
    big.SetScale({2, 2});
    At(canvas.Root(), "Faded", {100, 500}, {800, 100}).Add<TextLabel>().Text = "yok";
    canvas.Root().FindChild("Faded")->Add<GroupOpacity>().Opacity = 0;
    Element& list = At(canvas.Root(), "List", {1000, 0}, {400, 300});
    list.Add<RectClip>();
    Element& row = At(list, "Row", {0, 250}, {400, 100}); // its top 50 units lie outside the list
    row.Add<Button>().Target = &row.Add<Image>();
    At(list, "Gone", {0, 400}, {400, 100}).Add<Button>();
    canvas.Layout();
    DrawList drawn;
    canvas.Draw(drawn);

    const LayoutReport report = canvas.Report();
    EXPECT_EQ(report.Width, 1280);
    EXPECT_EQ(report.Height, 720);
    ASSERT_EQ(report.Texts.size(), 2u);
    const float cap = Testing::SharedText().Fonts().Face(FontWeight::Regular)->CapHeightEm();
    EXPECT_NEAR(cap, 0.727f, 0.01f) << "Inter's capital H";
    EXPECT_EQ(report.Texts[0].Text, "HESAP");
    EXPECT_NEAR(report.Texts[0].CapPixels, 30 * cap * 2 / 3.0f, 0.01f);
    EXPECT_NEAR(report.Texts[0].Rect.Y, 720 - 1000 * 2 / 3.0f, 1) << "from the top, as in a screenshot";
    EXPECT_NEAR(report.Texts[1].CapPixels, 2 * 30 * cap * 2 / 3.0f, 0.01f) << "the element's scale counts";
    ASSERT_EQ(report.Targets.size(), 1u);
    const ReportedTarget& target = report.Targets[0];
    EXPECT_TRUE(target.Cut);
    EXPECT_NEAR(target.Rect.Height, 50 * 2 / 3.0f, 1);
    EXPECT_NEAR(target.Full.Height, 100 * 2 / 3.0f, 1);
}

} // namespace
} // namespace Quorvane::Host::Ui
