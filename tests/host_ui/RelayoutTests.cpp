// The layout is kept from frame to frame and redone only when something it reads changed. Each
// case changes one kind of thing on a screen that was already laid out and settled, and the
// result must match the same screen laid out for the first time with that change: no rectangle
// left stale, nothing drawn where it was.
#include <functional>
#include <memory>
#include <vector>

#include "UiFixture.h"
#include "host/ui/Layout.h"

namespace Quorvane::Host::Ui {
namespace {

using Testing::SharedText;

// A screen beneath (a row of a label and an icon, a fitted column of wrapped text, a scroll list,
// a grid and an aspect-fitted backdrop) and over it a solid page covering the whole window.
struct Scene {
    // The canvas holds the elements; the pointers below merely refer into its tree, so a case that
    // destroys an element must also clear the pointers to it and to its descendants.
    Canvas canvas{SharedText()};
    Element* screen = nullptr;
    Element* row = nullptr;
    TextLabel* name = nullptr;
    Element* icon = nullptr;
    Element* column = nullptr;
    TextLabel* story = nullptr;
    Element* content = nullptr;
    Element* grid = nullptr;
    Element* backdrop = nullptr;
    Element* page = nullptr;
    Element* title = nullptr;

    // The page is built either way and merely switched off, so scenes with and without it have the
    // same tree. It is added after the screen and therefore drawn over it.
    explicit Scene(bool withPage = true) {
        Element& root = canvas.Root();
        screen = &Fill(root, "Screen");
        backdrop = &screen->AddChild("Backdrop");
        backdrop->Add<AspectFitter>().AspectRatio = 2;
        backdrop->Add<Image>().Tint = {0.1f, 0.1f, 0.1f, 1};

        row = &Box(*screen, "Row", {40, 900}, {800, 80});
        StackLayout& across = row->Add<StackLayout>();
        across.Axis = StackAxis::Horizontal;
        across.Spacing = 10;
        across.ControlWidth = across.ControlHeight = across.ExpandHeight = true;
        Element& nameElement = row->AddChild("Name");
        name = &Label(nameElement, "Deniz", false);
        icon = &row->AddChild("Icon");
        icon->Add<Image>().Picture = Picture(64, 32);

        // The height starts at 0, so the top edge is at 800 whichever end the pivot is on. With
        // the pivot moved to the top, the fitter makes the column grow downward from there.
        column = &Box(*screen, "Column", {40, 800}, {400, 0});
        column->SetPivot({0, 1});
        StackLayout& down = column->Add<StackLayout>();
        down.Spacing = 8;
        down.ControlWidth = down.ExpandWidth = down.ControlHeight = true;
        column->Add<ContentSizeFitter>();
        Element& storyElement = column->AddChild("Story");
        story = &Label(storyElement, "Kısa bir hikâye, iki satıra sarılacak kadar uzun bir metin.", true);
        Element& footer = column->AddChild("Footer");
        footer.Add<LayoutSize>().PreferredHeight = 40;
        footer.Add<Image>();

        Element& list = Box(*screen, "List", {900, 100}, {400, 600});
        list.Add<RectClip>();
        content = &list.AddChild("Content");
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 0});
        StackLayout& rows = content->Add<StackLayout>();
        rows.ControlWidth = rows.ExpandWidth = true;
        content->Add<ContentSizeFitter>();
        // Twelve entries of 70 are 840 high in a view of 600, which leaves 240 to scroll. The
        // scroll positions used below, 230 and 120, stay within that.
        for (int i = 0; i < 12; ++i) {
            Element& entry = content->AddChild("Entry");
            entry.SetSizeDelta({0, 70});
            entry.Add<Image>().Tint = {0.2f, 0.3f, 0.4f, 1};
        }
        ScrollView& view = list.Add<ScrollView>();
        view.Content = content;

        // Four columns fit at first: (450 + 10) / 110, rounded down. The cases that change the
        // grid's width or cells change this count, so cells move between rows and do not just
        // shift.
        grid = &Box(*screen, "Grid", {1400, 100}, {450, 500});
        GridLayout& cells = grid->Add<GridLayout>();
        cells.CellSize = {100, 100};
        cells.Spacing = {10, 10};
        cells.ChildAlignment = TextAlign::UpperCenter;
        for (int i = 0; i < 7; ++i) {
            grid->AddChild("Cell").Add<Image>().Tint = {0.5f, 0.2f, 0.2f, 1};
        }

        page = &Fill(root, "Page");
        // Full alpha and no picture are what let the page count as solid and hide the screen.
        // Several cases below take away one such condition at a time.
        page->Add<Image>().Tint = {0.05f, 0.06f, 0.08f, 1};
        title = &Box(*page, "Title", {100, 950}, {600, 80});
        Label(*title, "MAĞAZA", false);
        page->SetActive(withPage);
    }

    static Element& Fill(Element& parent, std::string name) {
        Element& e = parent.AddChild(std::move(name));
        e.SetAnchors({0, 0}, {1, 1});
        e.SetSizeDelta({0, 0});
        return e;
    }
    // With anchors and pivot at the lower left, the anchored position is the box's lower left
    // corner, measured from that of the parent.
    static Element& Box(Element& parent, std::string name, glm::vec2 min, glm::vec2 size) {
        Element& e = parent.AddChild(std::move(name));
        e.SetAnchors({0, 0}, {0, 0});
        e.SetPivot({0, 0});
        e.SetAnchoredPosition(min);
        e.SetSizeDelta(size);
        return e;
    }
    static TextLabel& Label(Element& e, std::string text, bool wrap) {
        TextLabel& label = e.Add<TextLabel>();
        label.Text = std::move(text);
        label.Wrap = wrap;
        label.Tint = {1, 1, 1, 1};
        return label;
    }
    // Each call makes a new sprite, so a case may edit the one in its scene without touching the
    // scene it is compared with. There is no texture, just a size for the layout to read.
    static std::shared_ptr<Sprite> Picture(float width, float height) {
        auto sprite = std::make_shared<Sprite>();
        sprite->Rect = {0, 0, width, height};
        return sprite;
    }

    // The layouts of one frame.
    void Frame() {
        // Two layouts, whereas a settled scene gets a single one after the last step of its
        // change. The fresh scene is the reference and gets both.
        canvas.Layout();
        canvas.Layout();
    }
    // Draws whatever the last layout left and runs none itself, so a rectangle that was not
    // brought up to date shows in the vertices.
    DrawList Drawn() {
        DrawList list;
        canvas.Draw(list);
        return list;
    }
};

// What the player can see: every vertex and draw command, and the rectangles of every element
// not hidden under the page.
void ExpectSameScreen(Scene& changed, Scene& fresh, const char* name) {
    const DrawList a = changed.Drawn(), b = fresh.Drawn();
    ASSERT_EQ(a.Vertices().size(), b.Vertices().size()) << name;
    for (size_t i = 0; i < a.Vertices().size(); ++i) {
        const Vertex2D &va = a.Vertices()[i], &vb = b.Vertices()[i];
        // Exact equality, without a tolerance: both scenes should reach the same values from the
        // same inputs, and even a small difference means that something old was kept.
        ASSERT_TRUE(va.X == vb.X && va.Y == vb.Y && va.U == vb.U && va.V == vb.V && va.Rgba == vb.Rgba)
            << name << ": vertex " << i << " at (" << va.X << ", " << va.Y << ") instead of (" << vb.X << ", " << vb.Y
            << ")";
    }
    ASSERT_EQ(a.Commands().size(), b.Commands().size()) << name;
    // Judged on the fresh scene, whose state is the reference. The null check comes first because
    // one case destroys the page and clears the pointer.
    const bool covered = fresh.page != nullptr && fresh.page->ActiveInHierarchy() && IsSolidPanel(*fresh.page);
    // A std::function, so that the lambda can call itself by name. An ASSERT inside it ends just
    // the current call, so siblings of a mismatched element are still compared.
    const std::function<void(const Element&, const Element&)> compare = [&](const Element& x, const Element& y) {
        ASSERT_EQ(x.ChildCount(), y.ChildCount()) << name;
        // Rectangles under an inactive element or behind a solid page may lag behind, as the
        // layout is free to skip them. The child counts were compared before this point. The
        // identity test needs y to come from the fresh scene, which fixes the order of the
        // arguments.
        if (!y.ActiveInHierarchy() || (covered && &y == fresh.screen)) {
            return;
        }
        EXPECT_TRUE(x.Rect() == y.Rect()) << name << ": " << y.Name() << " is stale";
        for (size_t i = 0; i < x.ChildCount(); ++i) {
            compare(x.Child(i), y.Child(i));
        }
    };
    compare(changed.canvas.Root(), fresh.canvas.Root());
}

// One row of the table: the name goes into failure messages, and WithPage decides whether both
// scenes start with the page covering the screen. If Fresh is empty, Apply is used on both scenes.
struct Change {
    const char* Name;
    bool WithPage;
    // Applied to a scene; may lay it out in between (what happens while the page hides the screen).
    std::function<void(Scene&)> Apply;
    // What the fresh scene is given instead, when the steps between would mislead it as well.
    std::function<void(Scene&)> Fresh = nullptr;
};

TEST(Relayout, EachKindOfChangeIsLaidOutAsIfFromScratch) {
    const Change changes[] = {
        {"a label's text grows", false, [](Scene& s) { s.name->Text = "Deniz Yıldırımoğlu"; }},
        {"a wrapped label's size", false, [](Scene& s) { s.story->Size = 44; }},
        {"a label's spacing and weight", false,
         [](Scene& s) { s.name->CharacterSpacing = 12, s.name->Weight = FontWeight::Bold; }},
        {"a label switched off", false, [](Scene& s) { s.story->Enabled = false; }},
        {"a label sizing itself", false, [](Scene& s) { s.name->AutoSize = true, s.name->MaxSize = 50; }},
        {"a stack's spacing and padding", false,
         [](Scene& s) { s.row->Get<StackLayout>()->Spacing = 40, s.row->Get<StackLayout>()->Pad.Left = 25; }},
        {"a stack's direction", false, [](Scene& s) { s.row->Get<StackLayout>()->Axis = StackAxis::Vertical; }},
        {"a layout size", false, [](Scene& s) { s.icon->Add<LayoutSize>().PreferredWidth = 300; }},
        {"a layout size edited", false, [](Scene& s) { s.column->Child(1).Get<LayoutSize>()->PreferredHeight = 140; }},
        {"a child no longer stacked", false,
         [](Scene& s) {
             // Out of the stack, the icon is placed by its own anchors, so they are all given
             // here. The row must also close up as if the icon were gone.
             s.icon->Add<LayoutSize>().IgnoreLayout = true;
             s.icon->SetAnchors({1, 0}, {1, 1});
             s.icon->SetAnchoredPosition({-40, 0});
             s.icon->SetSizeDelta({60, 0});
         }},
        {"a picture swapped", false, [](Scene& s) { s.icon->Get<Image>()->Picture = Scene::Picture(200, 90); }},
        {"a picture sliced", false,
         [](Scene& s) {
             // The border is edited inside the sprite the image already holds, so the pointer to
             // the picture stays the same.
             s.icon->Get<Image>()->Picture->Border = {20, 10, 20, 10};
             s.icon->Get<Image>()->Mode = ImageMode::NineSlice;
         }},
        {"a grid's cells", false,
         [](Scene& s) {
             // Three columns now fit instead of four, (450 + 10) / 150, so the seven cells take
             // three rows instead of two.
             s.grid->Get<GridLayout>()->CellSize = {140, 60};
         }},
        {"a fitter's mode", false, [](Scene& s) { s.column->Get<ContentSizeFitter>()->Vertical = FitMode::MinSize; }},
        {"an aspect ratio", false, [](Scene& s) { s.backdrop->Get<AspectFitter>()->AspectRatio = 0.5f; }},
        {"a scroll position", false,
         [](Scene& s) {
             // Entries 0 to 8 are in view before and 3 to 11 after, nine each time. The number of
             // quads is therefore the same, and a stale list would show just in the positions.
             s.content->SetAnchoredPosition({0, 230});
         }},
        {"an animation's step", false,
         [](Scene& s) {
             // The row merely moves, and its children must follow although nothing of their own
             // changed. The grid is resized at the same time and goes from four columns to five:
             // 610 / 110.
             s.row->SetAnchoredPosition({60, 880}), s.grid->SetSizeDelta({600, 520});
         }},
        {"edge offsets", false,
         [](Scene& s) {
             // The lower left corner stays at (40, 900), so the size goes from 800 x 80 to 860 x
             // 90, and the stretched children must follow.
             s.row->SetOffsetMax({900, 990});
         }},
        {"a size along an axis", false, [](Scene& s) { s.grid->SetSizeAlong(0, 230); }},
        {"a child hidden", false, [](Scene& s) { s.content->Child(2).SetActive(false); }},
        {"a child added", false, [](Scene& s) { s.row->AddChild("Badge").Add<LayoutSize>().PreferredWidth = 50; }},
        {"a child destroyed", false, [](Scene& s) { s.content->Child(0).Destroy(); }},
        {"a child moved last", false, [](Scene& s) { s.row->Child(0).SetAsLastSibling(); }},
        {"a fitter added", false, [](Scene& s) { s.grid->Add<ContentSizeFitter>(); }},
        {"the page's own text", true, [](Scene& s) { s.title->Get<TextLabel>()->Text = "ÖDÜLLER VE GÖREVLER"; }},
        // Under the page the screen is left as it was; when the page goes it must be current.
        {"the page closed", true,
         [](Scene& s) {
             // The frame in between is laid out with the screen hidden, so these changes may be
             // put off. Closing the page must bring them in with the single layout that follows.
             s.name->Text = "Karakurt";
             s.content->SetAnchoredPosition({0, 120});
             s.Frame();
             s.page->SetActive(false);
         }},
        {"the page fading", true,
         [](Scene& s) {
             s.story->Text = "Başka bir hikâye.";
             s.Frame();
             // The page is still active and its tint still opaque; the group's opacity alone lets
             // the screen show through.
             s.page->Add<GroupOpacity>().Opacity = 0.5f;
         }},
        {"the page see-through", true,
         [](Scene& s) {
             s.grid->SetSizeDelta({300, 500});
             s.Frame();
             s.page->Get<Image>()->Tint.A = 0.8f;
         }},
        {"the page turning", true,
         [](Scene& s) {
             s.row->SetAnchoredPosition({10, 850});
             s.Frame();
             // Turned, a page the size of the window no longer reaches its corners, so it cannot
             // hide the screen.
             s.page->SetRotation(3);
         }},
        {"the page pictured", true,
         [](Scene& s) {
             s.row->Get<StackLayout>()->Spacing = 30;
             s.Frame();
             s.page->Get<Image>()->Picture = Scene::Picture(16, 16);
         }},
        {"the page shrinking", true,
         [](Scene& s) {
             s.name->Text = "Ece";
             s.Frame();
             // The page's right edge moves to 1620, which bares part of the grid, as that runs
             // from 1400 to 1850. The renamed label lies under the part still covered.
             s.page->SetOffsetMax({-300, 0});
         }},
        {"the screen brought forward", true,
         [](Scene& s) {
             s.icon->Get<Image>()->Picture = Scene::Picture(20, 20);
             s.Frame();
             // The page itself does not change here: it stops hiding the screen because the screen
             // is now drawn after it.
             s.screen->SetAsLastSibling();
         }},
        {"the page destroyed", true,
         [](Scene& s) {
             s.content->Child(3).SetActive(false);
             s.Frame();
             s.page->Destroy();
             // The title was a child of the page and went with it. The comparison tests the page
             // pointer for null before using it.
             s.page = s.title = nullptr;
         }},
        {"the window resized under the page", true,
         [](Scene& s) {
             s.canvas.SetScreenSize(1080, 1080); // 1920 x 1920 units
             s.Frame();
             s.canvas.SetScreenSize(1920, 1080);
             s.Frame();
             // Sized against the screen's height, which followed the window although hidden.
             Element& bar = Scene::Fill(*s.screen, "Bar");
             bar.Add<Image>();
             // The bar is stretched between its anchors, so a fixed height is kept as a difference
             // from the parent's: 100 - 1080 = -980. Had the screen kept 1920 from the narrow
             // window, the difference would be -1820 and the bar's height wrong.
             bar.SetSizeAlong(1, 100);
             s.Frame();
             s.page->SetActive(false);
         },
         [](Scene& s) {
             s.page->SetActive(false);
             // The bar's size is worked out from the screen's current height, so the screen must
             // be laid out first. This scene never sees the other window size.
             s.Frame();
             Element& bar = Scene::Fill(*s.screen, "Bar");
             bar.Add<Image>();
             bar.SetSizeAlong(1, 100);
         }},
    };
    for (const Change& change : changes) {
        // Both scenes are new for each case, so no change carries over to the next. The settled
        // one is laid out before its change; the fresh one is not, unless the change does so
        // itself.
        Scene settled(change.WithPage), fresh(change.WithPage);
        settled.Frame();
        settled.Frame();
        change.Apply(settled);
        settled.canvas.Layout(); // the frame's last layout, right before drawing
        (change.Fresh ? change.Fresh : change.Apply)(fresh);
        fresh.Frame();
        ExpectSameScreen(settled, fresh, change.Name);
    }
}

} // namespace
} // namespace Quorvane::Host::Ui
