/*
 * Checks the text layer from upper-casing and rich-text tags through line layout and size fitting
 * to drawn glyph quads and the glyph atlas. Most tests share one text engine, whose fonts give the
 * measurements, so expected widths are mostly compared with other measurements and not written as
 * fixed numbers. A TextBlock gets its content first; Height then lays it out, and the line count
 * and line texts describe that latest layout. Expected strings are UTF-8 and are compared by code
 * point, since Turkish letters take more than one byte.
 */
#include <cmath>

#include "UiFixture.h"
#include "foundation/Text.h"
#include "host/text/RichText.h"
#include "host/text/TextCase.h"

using namespace Quorvane::Host;
using Quorvane::Host::Ui::Testing::SharedText;

namespace {

// Both i and ı become a plain I, while an İ already in the text stays. Digits and the dash pass
// through unchanged.
TEST(TextCase, UpperCaseIgnoresTheDeviceLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"Senin takımın", "SENIN TAKIMIN"}, {"rakip", "RAKIP"},       {"sinyal", "SINYAL"},
        {"çğöşü ÇĞÖŞÜ", "ÇĞÖŞÜ ÇĞÖŞÜ"},     {"İstanbul", "İSTANBUL"}, {"Tur 3 — ok", "TUR 3 — OK"},
    };
    for (const auto& [text, upper] : cases) {
        EXPECT_EQ(ToUpperInvariant(text), upper) << text;
    }
}

// Here i becomes İ and ı becomes I, so the two letters stay distinct: ılık İzmir gives ILIK İZMİR.
TEST(TextCase, TurkishUpperCaseKeepsTheDotOfTheI) {
    const std::pair<const char*, const char*> cases[] = {
        {"izleyici", "İZLEYİCİ"},   {"Senin takımın", "SENİN TAKIMIN"},
        {"Dar Geçit", "DAR GEÇİT"}, {"ılık İzmir", "ILIK İZMİR"},
        {"çğöşü", "ÇĞÖŞÜ"},         {"Tur 3 — ok", "TUR 3 — OK"},
    };
    for (const auto& [text, upper] : cases) {
        EXPECT_EQ(ToUpperTurkish(text), upper) << text;
    }
}

TEST(Fonts, AllThreeWeightsCoverTurkish) {
    const FontSet& fonts = SharedText().Fonts();
    // Stops the test here with the loader's own message, before any face is used.
    ASSERT_TRUE(fonts.Problems().empty()) << fonts.Problems();
    for (const FontWeight weight : {FontWeight::Regular, FontWeight::SemiBold, FontWeight::Bold}) {
        FontFace* face = fonts.Face(weight);
        ASSERT_NE(face, nullptr);
        for (const char32_t c : Quorvane::Foundation::DecodeUtf8("İıŞşĞğÇçÖöÜü•")) {
            // Glyph index 0 is the font's missing-glyph entry, so any other index means the
            // character can be drawn.
            EXPECT_NE(face->GlyphIndex(c), 0u) << uint32_t(c);
        }
    }
    // Guards against one face standing in for several weights, which the coverage loop above would
    // not notice.
    EXPECT_NE(fonts.Face(FontWeight::Regular), fonts.Face(FontWeight::Bold));
    // The font kerns "AV" tighter than the two advances.
    EXPECT_LT(fonts.Face(FontWeight::Regular)->KerningEm(U'A', U'V'), 0.0f);
}

std::u32string U32(const char* text) {
    const auto points = Quorvane::Foundation::DecodeUtf8(text);
    return {points.begin(), points.end()};
}

// Bold and Color hold one letter per shown character, not per byte: açık has four. A tag that is
// shown as text counts too, so a<i>b</i> needs nine.
struct SpanCase {
    const char* Text;
    bool Rich;
    const char* Shown;
    const char* Bold;  // 'b' per bold character
    const char* Color; // 'r', 'g', 'u' (blue) or '.' per character
};

// Colours nest: a closing tag returns to the enclosing colour, so the c after the inner span is
// red again (rur). A tag that is unknown, malformed or closes nothing stays in the text as
// written.
TEST(RichText, TagsStyleTheirSpans) {
    const SpanCase cases[] = {
        {"<b>Tur</b> 3", true, "Tur 3", "bbb..", "....."},
        {"<color=#FF0000>KAZANDIN</color>!", true, "KAZANDIN!", ".........", "rrrrrrrr."},
        {"<color=#00ff00>açık", true, "açık", "....", "gggg"}, // left open: to the end
        {"<b>kalın <color=\"#0000FF\">mavi", true, "kalın mavi", "bbbbbbbbbb", "......uuuu"},
        {"<color=#FF0000>a<color=#0000FF>b</color>c</color>", true, "abc", "...", "rur"},
        {"a<i>b</i>", true, "a<i>b</i>", ".........", "........."}, // not ours: shown
        {"</b>x", true, "</b>x", ".....", "....."},                 // nothing open: shown
        {"<color=#12345>x", true, "<color=#12345>x", "...............", "..............."},
        {"<b>x</b>", false, "<b>x</b>", "........", "........"},
    };
    for (const SpanCase& c : cases) {
        std::vector<StyledChar> chars;
        ParseRichText(c.Text, c.Rich, chars);
        std::u32string shown;
        std::string bold, color;
        for (const StyledChar& s : chars) {
            shown.push_back(s.CodePoint);
            bold.push_back(s.Bold ? 'b' : '.');
            // Tells the colours apart by one component, red first, which works only while the
            // cases use pure red, green and blue. White would be read as r.
            color.push_back(!s.HasColor ? '.' : s.Tint.R == 1 ? 'r' : s.Tint.G == 1 ? 'g' : 'u');
        }
        EXPECT_EQ(shown, U32(c.Shown)) << c.Text;
        EXPECT_EQ(bold, c.Bold) << c.Text;
        EXPECT_EQ(color, c.Color) << c.Text;
    }
}

TEST(TextBlock, WrapsTurkishTextAtSpaces) {
    const char* text = "Vurmak için AYNI hedefe tekrar dokun. Vazgeçmek için başka yere dokun.";
    TextBlock block;
    block.SetContent(SharedText(), text, FontWeight::Regular, true);
    const float size = 30, width = 300;
    // Measured before the wrapped height because each Height call replaces the layout; LineCount
    // and LineText below must see the wrapped one.
    const float oneLine = block.Height(size, 0, false, width);
    const float height = block.Height(size, 0, true, width);
    ASSERT_GT(block.LineCount(), 2u);
    // Each further line adds 1.2102 times the size, about 36.3 at size 30, so four lines are some
    // 109 taller than one.
    EXPECT_NEAR(height, oneLine + float(block.LineCount() - 1) * size * 1.2102f, 0.5f);
    std::u32string joined;
    for (size_t i = 0; i < block.LineCount(); ++i) {
        const std::u32string line = block.LineText(i);
        ASSERT_FALSE(line.empty());
        EXPECT_NE(line.front(), U' ');
        EXPECT_NE(line.back(), U' ');
        // Measures the line by itself, so the width limit is checked without relying on the layout
        // that chose the break.
        TextBlock alone;
        alone.SetContent(SharedText(), Quorvane::Foundation::EncodeUtf8({line.begin(), line.end()}),
                         FontWeight::Regular, true);
        EXPECT_LE(alone.NaturalWidth(size, 0), width + 0.05f);
        // A break swallows the space it falls on. Putting one space back between lines must give
        // the source text again, which shows that nothing was lost or repeated.
        joined += (i > 0 ? U" " : U"") + line;
    }
    EXPECT_EQ(joined, U32(text));
}

TEST(TextBlock, CutsAWordWiderThanTheLineAndKeepsNewlines) {
    TextBlock block;
    block.SetContent(SharedText(), "ŞşĞğÇçÖöÜüİıŞşĞğÇçÖöÜüİı", FontWeight::Bold, true);
    block.Height(30, 0, true, 120);
    ASSERT_GT(block.LineCount(), 1u);
    std::u32string joined;
    for (size_t i = 0; i < block.LineCount(); ++i)
        joined += block.LineText(i);
    EXPECT_EQ(joined, U32("ŞşĞğÇçÖöÜüİıŞşĞğÇçÖöÜüİı"));

    block.SetContent(SharedText(), "Turu bitir\n(vurmadan)\n", FontWeight::Regular, true);
    block.Height(30, 0, false, 0);
    // The newline at the end opens a third, empty line. Without wrapping the width of 0 has no
    // effect, so only the newlines break the text.
    ASSERT_EQ(block.LineCount(), 3u);
    EXPECT_EQ(block.LineText(1), U"(vurmadan)");
    EXPECT_EQ(block.LineText(2), U"");
}

TEST(TextBlock, NaturalWidthHoldsWithoutWrappingAndScalesWithSizeAndSpacing) {
    TextBlock block;
    block.SetContent(SharedText(), "KADRO  ŞİFRE", FontWeight::SemiBold, true);
    const float width = block.NaturalWidth(30, 0);
    // The width is exactly the text's own, the case where a small rounding difference in the
    // layout would push the last word onto a second line.
    block.Height(30, 0, true, width);
    EXPECT_EQ(block.LineCount(), 1u) << "laid out at its own width it must not wrap";
    EXPECT_NEAR(block.NaturalWidth(60, 0), 2 * width, 1e-3f);
    // Spacing 6 adds 0.06 em after each of the 11 gaps between the 12 characters.
    EXPECT_NEAR(block.NaturalWidth(30, 6) - width, 11 * 0.06f * 30, 1e-3f);
    // The caret position after the last character equals the natural width when there is no
    // spacing.
    EXPECT_NEAR(block.CaretX(block.CharacterCount(), 30, 0), width, 1e-3f);
}

// Each result must fit, and half a unit more must not, which places it within 0.5 of the largest
// size that fits.
TEST(TextBlock, AutoSizePicksTheLargestSizeThatFits) {
    struct Case {
        const char* Text;
        bool Wrap;
        float Width, Height;
    };
    const Case cases[] = {
        {"Sunucuya ulaşılamadı, lütfen tekrar dene.", false, 300, 80},
        {"Sunucuya ulaşılamadı, lütfen tekrar dene.", true, 300, 80},
        {"A", false, 300, 40},
    };
    for (const Case& c : cases) {
        TextBlock block;
        block.SetContent(SharedText(), c.Text, FontWeight::Regular, true);
        const float size = block.FitSize(10, 60, 0, c.Wrap, c.Width, c.Height);
        const auto fits = [&](float s) {
            const float height = block.Height(s, 0, c.Wrap, c.Width);
            // NaturalWidth measures the text unwrapped, so for a wrapped case it would reject
            // sizes that do fit; there only the height decides.
            float widest = c.Wrap ? 0 : block.NaturalWidth(s, 0);
            return height <= c.Height + 0.05f && widest <= c.Width + 0.05f;
        };
        // Strictly inside the 10 to 60 range, so the box and not a bound has set the size.
        EXPECT_GT(size, 10.0f) << c.Text;
        EXPECT_LT(size, 60.0f) << c.Text;
        EXPECT_TRUE(fits(size)) << c.Text;
        EXPECT_FALSE(fits(size + 0.5f)) << c.Text;
    }
    TextBlock tight;
    tight.SetContent(SharedText(), "Çok uzun bir başlık", FontWeight::Bold, true);
    // The minimum is returned even though the text overflows the box at that size, so a caller
    // can't take the result as proof of a fit.
    EXPECT_EQ(tight.FitSize(18, 40, 0, false, 20, 10), 18.0f) << "nothing fits: the minimum";
}

TEST(TextBlock, DrawsCachedQuadsUntilSomethingChanges) {
    TextBlock block;
    TextEngine& engine = SharedText();
    block.SetContent(engine, "Şifre <color=#FF0000>yanlış</color>", FontWeight::Regular, true);
    TextDrawParams params;
    params.X1 = 400, params.Y1 = 50;
    params.Align = TextAlign::MiddleLeft;
    DrawList first, again;
    block.Draw(engine, first, params);
    block.Draw(engine, again, params);
    // The text has twelve characters once the tags are gone, and the space makes no quad: 11
    // quads, 44 vertices.
    ASSERT_EQ(first.Vertices().size(), 11u * 4u); // one quad per visible character
    for (size_t i = 0; i < first.Vertices().size(); ++i) {
        EXPECT_EQ(first.Vertices()[i].X, again.Vertices()[i].X);
        EXPECT_EQ(std::round(first.Vertices()[i].X), first.Vertices()[i].X) << "glyphs sit on whole pixels";
    }
    // The last glyph lies in the coloured span and takes the tag's red; the first has no tag and
    // takes the tint from the parameters.
    EXPECT_EQ(first.Vertices().back().Rgba, (Color{1, 0, 0, 1}.PackRgba8()));
    EXPECT_EQ(first.Vertices().front().Rgba, params.Tint.PackRgba8());
}

} // namespace

namespace {

// One glyph is asked for at ever larger sizes, each step needing its own place, until the page has
// grown to its limit and then been started over.
TEST(GlyphAtlas, GrowsInPlaceThenStartsOverWhenFull) {
    GlyphAtlas atlas;
    FontFace& face = *SharedText().Fonts().Face(FontWeight::Bold);
    // A bare pointer for comparison only; the atlas keeps the texture alive.
    const Texture* page = atlas.Page().get();
    const uint32_t glyph = face.GlyphIndex(U'W');
    const int32_t firstHeight = page->Height();
    uint32_t generation = atlas.Generation();
    int changes = 0;
    // The upper bound on the size only ends the loop if the generation stops changing, so a
    // failure shows in the count below instead of running on.
    for (float pixels = 100; pixels < 1000 && changes < 5; pixels += 0.25f) {
        const AtlasGlyph& placed = atlas.Glyph(face, glyph, pixels);
        ASSERT_GT(placed.Width, 0);
        // V1 is a fraction of the page height, so it must be worked out against the height after
        // any growth in this same call.
        EXPECT_LE(placed.V1, 1.0f);
        EXPECT_LE(placed.Y + placed.Height, page->Height());
        // The generation changes both when the page grows and when it starts over, as either makes
        // texture coordinates handed out earlier out of date.
        if (atlas.Generation() != generation) {
            generation = atlas.Generation();
            ++changes;
        }
    }
    EXPECT_EQ(changes, 5) << "three doublings, then starting over twice";
    EXPECT_EQ(atlas.Page().get(), page) << "draw commands keep the texture's address";
    EXPECT_EQ(page->Height(), GlyphAtlas::MaxHeight);
    EXPECT_LT(firstHeight, GlyphAtlas::MaxHeight);
}

} // namespace
