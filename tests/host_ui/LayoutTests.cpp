/*
 * Checks where elements end up once canvas.Layout() has run: anchors and offsets, stacks, grids,
 * content fitters and aspect ratios. A test builds elements under canvas.Root(), sets their layout
 * components, runs the layout and compares Rect() with expected edges; rectangles read before that
 * call would not reflect the changes. Coordinates are canvas units with y pointing up, so Min is
 * the lower left corner, and columns and grids fill downward from the top edge. The expected
 * numbers take the root to be 1920 x 1080 units.
 */
#include "UiFixture.h"

namespace Quorvane::Host::Ui {
namespace {

using Testing::UiTest;

// The tolerance of 0.01 units absorbs float rounding in the anchor and scale arithmetic. The
// element's name in the message tells which entry of a table failed.
void ExpectRect(const Element& e, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(e.Rect().Min.x, min.x, 0.01f) << e.Name();
    EXPECT_NEAR(e.Rect().Min.y, min.y, 0.01f) << e.Name();
    EXPECT_NEAR(e.Rect().Max.x, max.x, 0.01f) << e.Name();
    EXPECT_NEAR(e.Rect().Max.y, max.y, 0.01f) << e.Name();
}

class Layout : public UiTest {};

TEST_F(Layout, AnchorsPivotsAndOffsetsPlaceRectangles) {
    struct Case {
        const char* Name;
        glm::vec2 AnchorMin, AnchorMax, Pivot, Position, Size;
        glm::vec2 Min, Max;
    };
    // The size is added to the span between the anchors. The right strip spans 1080 vertically, so
    // -100 leaves 980, which centred on 540 gives 50 and 1030; horizontally its anchors meet, so
    // 300 is the width itself, ending at 1920 - 10 = 1910. The glow reaches y 1370, above the
    // root's top at 1080: a rectangle is not clamped to its parent.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {910, 490}, {1010, 590}},
        {"glow", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -260}, {1500, 1100}, {210, 270}, {1710, 1370}},
        {"top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 50}, {20, 1000}, {220, 1050}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10}, {1910, 1070}},
        {"right strip", {1, 0}, {1, 1}, {1, 0.5f}, {-10, 0}, {300, -100}, {1610, 50}, {1910, 1030}},
    };
    for (const Case& c : cases) {
        Place(canvas.Root().AddChild(c.Name), c.AnchorMin, c.AnchorMax, c.Pivot, c.Position, c.Size);
    }
    canvas.Layout();
    // Children are read back by index, so this relies on the root having no children before the
    // loop above added one for each case, in order.
    for (size_t i = 0; i < std::size(cases); ++i) {
        ExpectRect(canvas.Root().Child(i), cases[i].Min, cases[i].Max);
    }
}

TEST_F(Layout, EdgeOffsetsAndPivotFormStayOneState) {
    Element& bar = canvas.Root().AddChild("TopBar");
    bar.SetAnchors({0, 1}, {1, 1});
    bar.SetPivot({0.5f, 1});
    bar.SetOffsetMin({0, -120});
    bar.SetOffsetMax({0, 0});
    EXPECT_EQ(bar.SizeDelta(), glm::vec2(0, 120));
    EXPECT_EQ(bar.AnchoredPosition(), glm::vec2(0, 0));
    // Moving one edge must leave the opposite one alone. The width delta becomes -40, and the
    // right edge lands at 1920 - 40 = 1880.
    bar.SetOffsetMax({-40, 0});
    EXPECT_EQ(bar.OffsetMin(), glm::vec2(0, -120));
    EXPECT_EQ(bar.OffsetMax(), glm::vec2(-40, 0));
    canvas.Layout();
    ExpectRect(bar, {0, 960}, {1880, 1080});

    // Setting the size keeps the pivot point; the root is 1080 high whatever the screen.
    canvas.SetScreenSize(1280, 720);
    Element& box = Place(canvas.Root().AddChild("Box"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {50, 50});
    canvas.Layout();
    EXPECT_NEAR(canvas.Size().x, 1920, 0.01f);
    EXPECT_NEAR(canvas.ScaleFactor(), 720.0f / 1080.0f, 1e-6f);
    // The pivot is the lower left corner, at 960 + 10 = 970 and 540 + 10 = 550, so the new size
    // extends from there: 970 + 80 = 1050 and 550 + 30 = 580.
    box.SetSize({80, 30});
    canvas.Layout();
    ExpectRect(box, {970, 550}, {1050, 580});
}

TEST_F(Layout, ColumnSetsWidthsAndKeepsEachChildsHeight) {
    Element& list = At(canvas.Root(), "List", {0, 0}, {400, 600});
    StackLayout& column = list.Add<StackLayout>();
    column.Spacing = 16;
    column.Pad = {10, 10, 20, 0};
    // ControlHeight is left unset, so heights come from the children's own size deltas, while
    // widths are overwritten: B's 700 becomes 400 - 10 - 10 = 380.
    column.ControlWidth = column.ExpandWidth = true;
    Element& a = list.AddChild("A");
    LayoutSize& fixedHeight = a.Add<LayoutSize>();
    fixedHeight.MinHeight = fixedHeight.PreferredHeight = 96;
    a.SetSizeDelta({5, 96});
    Element& b = list.AddChild("B");
    b.SetSizeDelta({700, 50});
    Element& hidden = list.AddChild("Hidden");
    hidden.SetActive(false);
    Element& ignored = Place(list.AddChild("Border"), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ignored.Add<LayoutSize>().IgnoreLayout = true;
    Element& c = list.AddChild("C");
    c.SetSizeDelta({1, 30});
    canvas.Layout();
    // Counted from the top: 600 - 20 of padding is 580, less 96 is 484, less 16 of spacing is 468.
    // The hidden and the ignored child take neither height nor a gap, so C starts 16 below B, at
    // 402.
    ExpectRect(a, {10, 484}, {390, 580});
    ExpectRect(b, {10, 418}, {390, 468});
    ExpectRect(c, {10, 372}, {390, 402});
    ExpectRect(ignored, {0, 0}, {400, 600});
}

TEST_F(Layout, RowSizesWidthsFromPreferencesAndStretchesHeights) {
    Element& row = At(canvas.Root(), "Row", {0, 0}, {500, 100});
    StackLayout& stack = row.Add<StackLayout>();
    stack.Axis = StackAxis::Horizontal;
    stack.Spacing = 10;
    stack.ChildAlignment = TextAlign::MiddleLeft;
    stack.ControlWidth = true;
    stack.ControlHeight = stack.ExpandHeight = true;
    Element& caption = row.AddChild("Caption");
    TextLabel& label = caption.Add<TextLabel>();
    label.Text = "Kalan süre: 12 sn";
    Element& icon = row.AddChild("Icon");
    LayoutSize& fixed = icon.Add<LayoutSize>();
    fixed.MinWidth = fixed.PreferredWidth = 120;
    fixed.MinHeight = fixed.PreferredHeight = 40;
    Element& empty = row.AddChild("Empty");
    canvas.Layout();
    const float textWidth = label.Block.NaturalWidth(30, 0);
    // Text that measured as nothing would let the checks below pass without proving anything.
    ASSERT_GT(textWidth, 100.0f);
    ExpectRect(caption, {0, 0}, {textWidth, 100});
    ExpectRect(icon, {textWidth + 10, 0}, {textWidth + 130, 100});
    // A child without a preferred width still counts as stacked: it is zero wide but gets its gap,
    // so it starts 10 + 120 + 10 = 140 after the caption.
    ExpectRect(empty, {textWidth + 140, 0}, {textWidth + 140, 100});
    EXPECT_EQ(label.Block.LineCount(), 1u);
}

TEST_F(Layout, StackSharesSurplusByFlexibilityAndShrinksTowardMinimum) {
    struct Case {
        float Width;
        float FirstWidth, SecondWidth;
    };
    // Preferred 100 each, minimum 50 each, flexible 1 and 2.
    const Case cases[] = {{500, 200, 300}, {200, 100, 100}, {150, 75, 75}, {60, 50, 50}};
    // At 500 the surplus of 300 is split 1 to 2, giving 100 + 100 and 100 + 200. At 150 there is
    // room for half the way from minimum to preferred, so each cell gets 75. At 60 the minimums
    // hold and the cells run past the row's end.
    for (const Case& c : cases) {
        Element& row = At(canvas.Root(), "Row", {0, 0}, {c.Width, 50});
        StackLayout& stack = row.Add<StackLayout>();
        stack.Axis = StackAxis::Horizontal;
        stack.ControlWidth = stack.ControlHeight = true;
        for (float flexible : {1.0f, 2.0f}) {
            LayoutSize& size = row.AddChild("Cell").Add<LayoutSize>();
            size.MinWidth = 50, size.PreferredWidth = 100, size.FlexibleWidth = flexible;
        }
        canvas.Layout();
        EXPECT_NEAR(row.Child(0).Rect().Size().x, c.FirstWidth, 0.01f) << c.Width;
        EXPECT_NEAR(row.Child(1).Rect().Size().x, c.SecondWidth, 0.01f) << c.Width;
        EXPECT_NEAR(row.Child(1).Rect().Min.x, c.FirstWidth, 0.01f) << c.Width;
        row.Destroy();
    }
}

TEST_F(Layout, GridFillsRowsAndCentresItsBlock) {
    Element& area = At(canvas.Root(), "Area", {0, 0}, {500, 400});
    GridLayout& grid = area.Add<GridLayout>();
    grid.CellSize = {100, 80};
    grid.Spacing = {10, 10};
    grid.ChildAlignment = TextAlign::UpperCenter;
    for (int i = 0; i < 7; ++i) {
        area.AddChild("Cell");
    }
    canvas.Layout();
    // Four columns fit: (500 + 10) / 110; the 430-wide block is centred.
    ExpectRect(area.Child(0), {35, 320}, {135, 400});
    ExpectRect(area.Child(3), {365, 320}, {465, 400});
    ExpectRect(area.Child(4), {35, 230}, {135, 310});
    // The short last row keeps the block's left edge instead of being centred by itself: its third
    // cell starts at 35 + 2 x 110 = 255.
    ExpectRect(area.Child(6), {255, 230}, {355, 310});
}

TEST_F(Layout, NestedFittersGrowContentInOneFrame) {
    // A scroll list's content: a column hanging from the top that fits its height, holding a
    // fixed row, a nested fitted column and a wrapped label.
    Element& view = At(canvas.Root(), "Viewport", {100, 100}, {600, 800});
    // The zero height is a starting value that the fitter replaces. With the pivot at the top, the
    // content grows downward from y 900.
    Element& content = Place(view.AddChild("Content"), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    StackLayout& column = content.Add<StackLayout>();
    column.Spacing = 10;
    column.ControlWidth = column.ExpandWidth = true;
    content.Add<ContentSizeFitter>();
    Element& fixed = content.AddChild("Fixed");
    fixed.Add<LayoutSize>().PreferredHeight = 100;
    fixed.SetSizeDelta({0, 100});
    Element& inner = content.AddChild("Inner");
    StackLayout& innerColumn = inner.Add<StackLayout>();
    innerColumn.Spacing = 4;
    innerColumn.ControlWidth = innerColumn.ExpandWidth = true;
    inner.Add<ContentSizeFitter>();
    inner.AddChild("One").SetSizeDelta({0, 30});
    inner.AddChild("Two").SetSizeDelta({0, 50});
    Element& note = content.AddChild("Note");
    TextLabel& label = note.Add<TextLabel>();
    label.Text = "Günlük ödülünü almak için yarın tekrar gel; seri bozulmasın.";
    note.Add<ContentSizeFitter>();
    canvas.Layout();

    // A wrapped label's height depends on its width, so it is measured at 600, the viewport's
    // width, which the column passes down.
    const float noteHeight = label.Block.Height(30, 0, true, 600);
    ASSERT_GT(label.Block.LineCount(), 1u);
    // The inner column is 30 + 4 + 50 = 84 high and starts 100 + 10 below the top; the note
    // follows at 110 + 84 + 10 = 204.
    ExpectRect(inner, {100, 900 - 110 - 84}, {700, 900 - 110});
    ExpectRect(note, {100, 900 - 204 - noteHeight}, {700, 900 - 204});
    ExpectRect(content, {100, 900 - 204 - noteHeight}, {700, 900});
}

TEST_F(Layout, AspectFitterCoversTheParent) {
    struct Case {
        glm::vec2 Parent;
        float Ratio;
        glm::vec2 Size;
    };
    // The smallest size of the given ratio that leaves no part of the parent bare. Ratio 1 takes
    // the full width and overflows in height, since 500 x 500 would leave gaps; ratio 4 takes the
    // full height and overflows in width.
    const Case cases[] = {{{1000, 500}, 1.0f, {1000, 1000}}, {{1000, 500}, 4.0f, {2000, 500}}};
    for (const Case& c : cases) {
        Element& frame = At(canvas.Root(), "Frame", {0, 0}, c.Parent);
        Element& art = frame.AddChild("KeyArt");
        art.Add<AspectFitter>().AspectRatio = c.Ratio;
        canvas.Layout();
        EXPECT_NEAR(art.Rect().Size().x, c.Size.x, 0.01f);
        EXPECT_NEAR(art.Rect().Size().y, c.Size.y, 0.01f);
        EXPECT_NEAR((art.Rect().Min.x + art.Rect().Max.x) / 2, c.Parent.x / 2, 0.01f) << "centred";
        frame.Destroy();
    }
}

} // namespace
} // namespace Quorvane::Host::Ui
