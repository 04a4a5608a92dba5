/*
 * Tests the UI kit's builder functions through the element trees they make. A test builds into a
 * shared area or the root, then checks child names and order, the components on each element and
 * their settings. Where geometry or input matters, it places the element, runs a frame so that the
 * layout is up to date, and only then reads rectangles or taps. Sprites are compared with a fresh
 * call to the sprite functions, so the same arguments have to give back an equal sprite handle.
 * The helpers at the top hold the expectations that several widgets share: button tints, stretched
 * children and frame overlays.
 */
#include <functional>

#include "ToolkitFixture.h"
#include "host/ui/Capabilities.h"
#include "ui/Motion.h"
#include "ui/UiSprites.h"
#include "ui/UiTheme.h"

using namespace Quorvane;
using namespace Quorvane::Host::Ui;
using Host::Color;
using Host::TextAlign;
namespace Kit = Ui::UiKit;
namespace Theme = Ui::UiTheme;
namespace Sprites = Ui::UiSprites;

namespace {

// Adds a fixed building area and a way to place elements in it to the toolkit fixture, which
// supplies the root, the clock, the screen, the cue log and the taps.
class UiKitTest : public Ui::Testing::ToolkitTest {
protected:
    // A 600 x 400 area at the lower-left corner to build in.
    Element& Area() {
        // Built on first use, so a test that works on the root alone gets no extra child there.
        // With anchors and pivot at zero the area spans (0, 0) to (600, 400), which lets the tests
        // write expected rectangles as plain numbers: its top edge is at y = 400.
        if (_area == nullptr) {
            _area = &Kit::Rect("Area", Root());
            _area->SetAnchors({0, 0}, {0, 0});
            _area->SetPivot({0, 0});
            _area->SetSizeDelta({600, 400});
        }
        return *_area;
    }
    // Places `e` at a fixed rectangle inside the area.
    static void At(Element& e, glm::vec2 min, glm::vec2 size) {
        // With both anchors and the pivot at the lower-left corner, the anchored position is the
        // rectangle's minimum and the size delta its full size. This replaces whatever placement
        // the builder chose.
        e.SetAnchors({0, 0}, {0, 0});
        e.SetPivot({0, 0});
        e.SetAnchoredPosition(min);
        e.SetSizeDelta(size);
    }

    Element* _area = nullptr;
};

// Only the highlighted and pressed brightness and the fade time differ between the kit's controls;
// the disabled, selected and multiplier values are the same for all callers.
void ExpectTints(const TintSet& tints, float highlighted, float pressed, float fade) {
    EXPECT_EQ(tints.Normal, (Color{1, 1, 1, 1}));
    EXPECT_EQ(tints.Highlighted, (Color{highlighted, highlighted, highlighted, 1}));
    EXPECT_EQ(tints.Pressed, (Color{pressed, pressed, pressed, 1}));
    EXPECT_EQ(tints.Disabled, (Color{0.45f, 0.45f, 0.45f, 0.6f}));
    EXPECT_EQ(tints.Selected, TintSet{}.Selected); // the host's default
    EXPECT_EQ(tints.Multiplier, 1.0f);
    EXPECT_FLOAT_EQ(tints.FadeSeconds, fade);
}

// Anchors at the parent's corners make the offsets the margins, and the upper one is negative
// because it points inwards. An inset of 12 in a 300 x 96 button leaves 276 x 72.
void ExpectStretched(const Element& e, float inset) {
    EXPECT_EQ(e.AnchorMin(), glm::vec2(0, 0)) << e.Name();
    EXPECT_EQ(e.AnchorMax(), glm::vec2(1, 1)) << e.Name();
    EXPECT_EQ(e.OffsetMin(), glm::vec2(inset, inset)) << e.Name();
    EXPECT_EQ(e.OffsetMax(), glm::vec2(-inset, -inset)) << e.Name();
}

// A frame over its parent: nine-slice sprite at one pixel per unit, no touches, out of the layout.
void ExpectFrame(const Element& frame, const Ui::SpritePtr& sprite, const Color& tint) {
    // The element must carry an Image, as it is dereferenced unchecked. The offsets are left to
    // the caller, since glowing frames reach beyond their parent and plain ones do not.
    const Image& image = *frame.Get<Image>();
    EXPECT_EQ(image.Picture, sprite) << frame.Name();
    EXPECT_EQ(image.Mode, ImageMode::NineSlice) << frame.Name();
    EXPECT_EQ(image.Tint, tint) << frame.Name();
    EXPECT_FALSE(image.HitTestable) << frame.Name();
    EXPECT_EQ(image.PixelsPerUnitMultiplier, 1.0f) << frame.Name();
    // A failed assertion leaves this helper only, before the null pointer is used on the next
    // line; the calling test goes on.
    ASSERT_NE(frame.Get<LayoutSize>(), nullptr) << frame.Name();
    EXPECT_TRUE(frame.Get<LayoutSize>()->IgnoreLayout) << frame.Name();
}

} // namespace

TEST_F(UiKitTest, PlainButtonPlaysItsCueBeforeTheAction) {
    std::vector<std::string> cuesSeenByAction;
    int clicks = 0;
    // The action copies the cue log at the moment it runs. Had the cue been played after the
    // action, the copy would be empty.
    Element& button = Kit::Button("Ok", Area(), "TAMAM", [&] {
        cuesSeenByAction = Cues();
        ++clicks;
    });
    ASSERT_EQ(ChildNames(button), std::vector<std::string>{"Label"});
    const Image& image = *button.Get<Image>();
    EXPECT_EQ(image.Tint, Theme::SurfaceRaised);
    EXPECT_EQ(image.Picture, nullptr);
    const Host::Ui::Button& b = *button.Get<Host::Ui::Button>();
    EXPECT_EQ(b.Target, &image);
    ExpectTints(b.Tints, 1.12f, 0.82f, 0.08f);
    // The cue is a click listener of its own, in front of the action in the list.
    ASSERT_EQ(b.OnClick.size(), 2u);
    EXPECT_EQ(button.SizeDelta().y, 96);

    const Element& caption = button.Child(0);
    const TextLabel& label = *caption.Get<TextLabel>();
    EXPECT_EQ(label.Text, "TAMAM");
    EXPECT_EQ(label.Size, 30);
    EXPECT_EQ(label.Tint, Theme::Ink);
    EXPECT_EQ(label.Align, TextAlign::MiddleCenter);
    EXPECT_FALSE(label.HitTestable);
    ExpectStretched(caption, 12);

    // The tap aims at the centre of the laid-out rectangle, so the button needs a place and a
    // frame before `Centre` is read.
    At(button, {0, 0}, {300, 96});
    Frame();
    Tap(Centre(button));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cuesSeenByAction, std::vector<std::string>{"tap2"});

    // A null action adds no listener, so the button still plays its cue. The fill and the text
    // size are optional arguments that replace the defaults checked above.
    Element& custom = Kit::Button("Red", Area(), "X", nullptr, Theme::Bad, 20);
    EXPECT_EQ(custom.Get<Image>()->Tint, Theme::Bad);
    EXPECT_EQ(custom.Get<Host::Ui::Button>()->OnClick.size(), 1u); // the cue alone
    EXPECT_EQ(custom.Child(0).Get<TextLabel>()->Size, 20);
}

// Runs the same checks over a table of presets. Each builder gets a null action, so the only
// listener it adds is its cue, and the test appends its own behind it.
TEST_F(UiKitTest, StyledPresetsHaveTheirFillOutlineCaptionAndCue) {
    using Builder = std::function<Element&(Element&)>;
    // `children` is compared in order as well as by name, because later children draw over earlier
    // ones.
    const struct {
        const char* name;
        Builder build;
        Color fill;
        std::vector<std::string> children;
        Color ink;
        float size;
        const char* cue;
    } cases[] = {
        {"Primary",
         [](Element& p) -> Element& { return Kit::PrimaryButton("Primary", p, "OYNA", nullptr); },
         Theme::Accent,
         {"Label"},
         Theme::Ink,
         30,
         "tap"},
        {"Secondary",
         [](Element& p) -> Element& { return Kit::SecondaryButton("Secondary", p, "GERİ", nullptr); },
         Theme::SurfaceRaised,
         {"Border", "Label"},
         Theme::Ink,
         30,
         "tap2"},
        {"Ghost",
         [](Element& p) -> Element& { return Kit::GhostButton("Ghost", p, "İPTAL", nullptr); },
         Color{0, 0, 0, 0},
         {"Border", "Label"},
         Theme::InkSoft,
         24,
         "tap2"},
        // The neon frame comes after the caption, so it draws over it.
        {"Neon",
         [](Element& p) -> Element& { return Kit::NeonButton("Neon", p, "SAVAŞ", nullptr); },
         Theme::Surface,
         {"Label", "Neon"},
         Theme::Ink,
         24,
         "tap2"},
    };
    // Buttons of width 140 are set 150 apart, so they do not overlap and a tap reaches only its
    // own. The fourth starts at 450 and ends at 590, inside the 600 wide area.
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        std::vector<std::string> cuesSeen;
        Element& button = c.build(Area());
        // Listeners run in list order, so what is pushed here runs after the preset's cue and
        // finds it in the log.
        button.Get<Host::Ui::Button>()->OnClick.push_back([&] {
            cuesSeen = Cues();
            ++clicks;
        });
        EXPECT_EQ(ChildNames(button), c.children);
        const Image& image = *button.Get<Image>();
        EXPECT_EQ(image.Picture, Sprites::Rounded(12));
        EXPECT_EQ(image.Mode, ImageMode::NineSlice);
        EXPECT_EQ(image.Tint, c.fill);
        EXPECT_EQ(image.PixelsPerUnitMultiplier, 1.0f);
        ExpectTints(button.Get<Host::Ui::Button>()->Tints, 1.1f, 0.84f, 0.12f);
        EXPECT_EQ(button.SizeDelta().y, 96);
        // A preset without an outline skips this check; the comparison of child names above
        // already fails if an expected outline is missing.
        if (Element* border = button.FindChild("Border")) {
            ExpectFrame(*border, Sprites::RoundedOutline(12, 2), Theme::Line);
        }
        const Element& caption = *button.FindChild("Label");
        const TextLabel& label = *caption.Get<TextLabel>();
        EXPECT_EQ(label.Tint, c.ink);
        EXPECT_EQ(label.Size, c.size);
        EXPECT_EQ(label.Weight, Host::FontWeight::SemiBold);
        EXPECT_FALSE(label.Wrap);
        EXPECT_EQ(label.Align, TextAlign::MiddleCenter);
        ExpectStretched(caption, 12);

        // Every preset takes touches, the transparent ghost included; its cue comes first.
        At(button, {x, 0}, {140, 96});
        x += 150;
        clock.Advance(1); // past the cue cooldown of the previous case
        Frame();
        Tap(Centre(button));
        EXPECT_EQ(clicks, 1);
        // Guards `back()`, which is undefined on an empty vector. Only the last entry is compared,
        // so cues from earlier cases do not matter.
        ASSERT_FALSE(cuesSeen.empty());
        EXPECT_EQ(cuesSeen.back(), c.cue);
    }
}

TEST_F(UiKitTest, NeonButtonFrameIsEnlargedByItsGlowAndFlashesFromIdle) {
    const Color tint{0.9f, 0.3f, 0.3f, 1};
    Element& button = Kit::NeonButton("Neon", Area(), "SAVAŞ", nullptr, tint);
    const Element& neon = *button.FindChild("Neon");
    // At rest the frame has the button's tint with its alpha lowered to 0.45; the hot colour is
    // the tint unchanged.
    const Color idle{0.9f, 0.3f, 0.3f, 0.45f};
    ExpectFrame(neon, Sprites::NeonBorder(12, 2, 6), idle);
    // The offsets push the frame out by the 6 units of glow on each side, so around a 300 x 96
    // button it would measure 312 x 108.
    EXPECT_EQ(neon.OffsetMin(), glm::vec2(-6, -6));
    EXPECT_EQ(neon.OffsetMax(), glm::vec2(6, 6));
    const auto* touch = button.GetBehaviour<Ui::NeonTouch>();
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->Idle(), idle);
    EXPECT_EQ(touch->Hot(), tint);

    // Without a tint the frame takes the theme's accent, dimmed in the same way.
    Element& plain = Kit::NeonButton("Plain", Area(), "X", nullptr);
    EXPECT_EQ(plain.FindChild("Neon")->Get<Image>()->Tint,
              (Color{Theme::Accent.R, Theme::Accent.G, Theme::Accent.B, 0.45f}));
}

TEST_F(UiKitTest, IconsPicturesLabelsAndPanels) {
    // An icon without a sprite keeps its size, so it still takes up its place, but its Image is
    // switched off.
    Element& none = Kit::Icon("Empty", Area(), nullptr, Theme::Gold, 48);
    EXPECT_FALSE(none.Get<Image>()->Enabled);
    EXPECT_EQ(none.SizeDelta(), glm::vec2(48, 48));

    Element& gear = Kit::Icon("Gear", Area(), Sprites::Gear(), Theme::Gold, 64);
    const Image& icon = *gear.Get<Image>();
    EXPECT_TRUE(icon.Enabled);
    EXPECT_TRUE(icon.PreserveAspect);
    EXPECT_FALSE(icon.HitTestable);
    EXPECT_EQ(icon.Tint, Theme::Gold);
    EXPECT_EQ(icon.Picture, Sprites::Gear());
    EXPECT_EQ(gear.SizeDelta(), glm::vec2(64, 64));

    // The texture is 8 x 4 so that swapped sides would be noticed: the sprite made from it has to
    // cover the whole texture.
    auto texture = Host::Texture::Create(Host::Image(8, 4));
    const Image& picture = *Kit::Picture("Art", Area(), texture).Get<Image>();
    EXPECT_EQ(picture.Tint, (Color{1, 1, 1, 1}));
    EXPECT_FALSE(picture.PreserveAspect);
    ASSERT_NE(picture.Picture, nullptr);
    EXPECT_EQ(picture.Picture->Source, texture);
    EXPECT_EQ(picture.Picture->Rect.Width, 8);
    EXPECT_EQ(picture.Picture->Rect.Height, 4);
    EXPECT_EQ(Kit::Picture("Flat", Area()).Get<Image>()->Picture, nullptr);

    const TextLabel& label = *Kit::Label("Title", Area(), "Başlık", 40, Theme::InkSoft).Get<TextLabel>();
    EXPECT_EQ(label.Align, TextAlign::MiddleLeft);
    EXPECT_FALSE(label.HitTestable);
    EXPECT_EQ(Kit::Panel("Back", Area(), Theme::Surface).Get<Image>()->Tint, Theme::Surface);

    ExpectTints(Kit::TouchColours(), 1.1f, 0.84f, 0.1f);
    // Builders append to the parent they are given, so the children stand in the order of the
    // calls above.
    EXPECT_EQ(ChildNames(Area()), (std::vector<std::string>{"Empty", "Gear", "Art", "Flat", "Title", "Back"}));
}

TEST_F(UiKitTest, CardsCarryAnOutlineOnlyWhenAsked) {
    // Without an outline colour no border child is made at all, and the corner radius falls back
    // to 16.
    Element& bare = Kit::Card("Bare", Area(), Theme::Surface);
    EXPECT_EQ(bare.ChildCount(), 0u);
    EXPECT_EQ(bare.Get<Image>()->Picture, Sprites::Rounded(16));
    EXPECT_EQ(bare.Get<Image>()->Mode, ImageMode::NineSlice);

    Element& framed = Kit::Card("Framed", Area(), Theme::Surface, Theme::Line, 20);
    ASSERT_EQ(ChildNames(framed), std::vector<std::string>{"Border"});
    EXPECT_EQ(framed.Get<Image>()->Picture, Sprites::Rounded(20));
    // The outline takes the card's own radius, here 20, so that its corners match the fill.
    ExpectFrame(framed.Child(0), Sprites::RoundedOutline(20, 2), Theme::Line);
    ExpectStretched(framed.Child(0), 0);

    // Brackets and glow are added to a finished card by separate calls. The brackets' sprite takes
    // its own default sizes, not the card's radius of 20.
    const Element& brackets = Kit::Brackets(framed, Theme::Accent);
    ExpectFrame(brackets, Sprites::CornerBrackets(22, 3), Theme::Accent);
    ExpectStretched(brackets, 0);
    const Element& neon = Kit::NeonBorder(framed, Theme::Gold, 16, 10);
    ExpectFrame(neon, Sprites::NeonBorder(16, 2, 10), Theme::Gold);
    EXPECT_EQ(neon.OffsetMin(), glm::vec2(-10, -10));

    // Frames stay out of the card's layout: a column of rows is not disturbed by them.
    Kit::Column(framed, 8);
    // The row is added after three frames. If the column counted them as rows, it would be pushed
    // down and its top would no longer be at the card's upper edge, y = 200.
    Element& row = Kit::Rect("Row", framed);
    Kit::FixedHeight(row, 50);
    At(framed, {0, 0}, {300, 200});
    Frame();
    EXPECT_EQ(row.Rect().Max.y, 200);
    EXPECT_EQ(brackets.Rect().Size(), glm::vec2(300, 200));
    // The glow of 10 widens the frame on both sides: 300 + 20 by 200 + 20.
    EXPECT_EQ(neon.Rect().Size(), glm::vec2(320, 220));
}

TEST_F(UiKitTest, InputHasItsOutlineTextAreaAndFocusRing) {
    // The last argument makes it a password field; left out, as at the end of this test, the
    // content type is Standard.
    Element& input = Kit::Input("Password", Area(), "Şifre", true);
    ASSERT_EQ(ChildNames(input), (std::vector<std::string>{"Border", "TextArea"}));
    const Element& area = input.Child(1);
    ASSERT_EQ(ChildNames(area), (std::vector<std::string>{"Text", "Placeholder"}));
    ExpectStretched(area, 24);
    // The clip keeps text longer than the field inside the text area.
    EXPECT_NE(area.Get<RectClip>(), nullptr);

    const Image& image = *input.Get<Image>();
    EXPECT_EQ(image.Picture, Sprites::Rounded(8));
    EXPECT_EQ(image.Tint, Theme::Background);
    ExpectFrame(input.Child(0), Sprites::RoundedOutline(8, 2), Theme::Line);

    const InputField& field = *input.Get<InputField>();
    EXPECT_EQ(field.Content, ContentType::Password);
    // The field works through pointers to its parts, so these compare addresses: each must be the
    // very child built above, not one that merely looks the same.
    EXPECT_EQ(field.TextViewport, &area);
    EXPECT_EQ(field.TextComponent, area.Child(0).Get<TextLabel>());
    EXPECT_EQ(field.Placeholder, area.Child(1).Get<TextLabel>());
    EXPECT_EQ(field.Target, &image);
    EXPECT_TRUE(field.TextComponent->HitTestable);
    EXPECT_EQ(field.TextComponent->Text, "");
    EXPECT_EQ(field.TextComponent->Tint, Theme::Ink);
    EXPECT_EQ(field.Placeholder->Text, "Şifre");
    EXPECT_EQ(field.Placeholder->Tint, Theme::InkFaint);
    EXPECT_EQ(field.Placeholder->Size, 30);
    // The height is given as a preferred size, so a layout that controls heights can honour it.
    EXPECT_EQ(input.Get<LayoutSize>()->PreferredHeight, 96);
    EXPECT_NE(input.GetBehaviour<Ui::FocusRing>(), nullptr);

    EXPECT_EQ(Kit::Input("Name", Area(), "Ad").Get<InputField>()->Content, ContentType::Standard);
}

TEST_F(UiKitTest, FieldStacksItsCaptionOverTheInput) {
    Element& column = Kit::Rect("Form", Area());
    Kit::Stretch(column);
    Kit::Column(column, 16);
    // `Field` returns the input, not the container around it, so callers reach the container
    // through `Parent()`. Its name is the input's name with "Field" added.
    Element& input = Kit::Field("Email", column, "E-POSTA", "ornek@alan.com");
    Element& container = *input.Parent();
    EXPECT_EQ(container.Name(), "EmailField");
    ASSERT_EQ(ChildNames(container), (std::vector<std::string>{"Label", "Email"}));
    const TextLabel& caption = *container.Child(0).Get<TextLabel>();
    EXPECT_EQ(caption.Text, "E-POSTA");
    EXPECT_EQ(caption.Size, 20);
    EXPECT_EQ(caption.Tint, Theme::InkSoft);
    EXPECT_FALSE(caption.Wrap);
    EXPECT_EQ(caption.CharacterSpacing, 6);

    Frame();
    // The height is 24 for the caption, 4 for the gap and 96 for the input, 124 in all; the width
    // comes from the column, which stretches its children.
    EXPECT_EQ(container.Rect().Size(), glm::vec2(600, 124));
    EXPECT_EQ(container.Rect().Max.y, 400);
    EXPECT_EQ(container.Child(0).Rect().Size().y, 24);
    EXPECT_EQ(input.Rect().Size(), glm::vec2(600, 96));
    EXPECT_EQ(container.Child(0).Rect().Min.y - input.Rect().Max.y, 4);

    // The caption is found from the input alone, and its text is changed in place, so the
    // reference taken earlier sees the new text.
    Kit::SetFieldLabel(&input, "E-POSTA ADRESİ");
    EXPECT_EQ(caption.Text, "E-POSTA ADRESİ");
}

TEST_F(UiKitTest, SetFieldLabelLeavesEverythingWithoutACaptionAlone) {
    Element& lone = Kit::Input("Lone", Area(), "...");
    // This label shares the input's parent, but it is called "Other" and not "Label" as in a
    // field, so it must not be taken for the input's caption.
    Element& sibling = Kit::Label("Other", Area(), "keep", 20, Theme::Ink);
    Kit::SetFieldLabel(&lone, "changed");
    // A null element is accepted and ignored, so callers need no check of their own.
    Kit::SetFieldLabel(nullptr, "changed");
    Kit::SetFieldLabel(&Root(), "changed"); // no parent
    EXPECT_EQ(sibling.Get<TextLabel>()->Text, "keep");
    EXPECT_EQ(lone.Get<InputField>()->Placeholder->Text, "...");
}

TEST_F(UiKitTest, ScrollListAndScrollGrid) {
    // `Scroll` returns the content, where rows are added. The scroll element itself is two levels
    // up, above the clipping viewport.
    Element& content = Kit::Scroll("List", Area(), 10);
    Element& viewport = *content.Parent();
    Element& scroll = *viewport.Parent();
    EXPECT_EQ(scroll.Name(), "List");
    EXPECT_EQ(viewport.Name(), "Viewport");
    EXPECT_EQ(content.Name(), "Content");
    ExpectStretched(scroll, 0);
    ExpectStretched(viewport, 0);
    EXPECT_NE(viewport.Get<RectClip>(), nullptr);
    const ScrollView& view = *scroll.Get<ScrollView>();
    EXPECT_FALSE(view.Horizontal);
    EXPECT_TRUE(view.Vertical);
    EXPECT_EQ(view.Movement, MovementType::Elastic);
    EXPECT_FLOAT_EQ(view.Elasticity, 0.1f);
    EXPECT_TRUE(view.Inertia);
    EXPECT_FLOAT_EQ(view.DecelerationRate, 0.135f);
    EXPECT_EQ(view.ScrollSensitivity, 30);
    EXPECT_EQ(view.Viewport, &viewport);
    EXPECT_EQ(view.Content, &content);
    // Anchored along the viewport's top edge with the pivot at its own top, the content grows
    // downwards as rows are added, and the first row stays at the top.
    EXPECT_EQ(content.AnchorMin(), glm::vec2(0, 1));
    EXPECT_EQ(content.AnchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(content.Pivot(), glm::vec2(0.5f, 1));
    ASSERT_NE(content.Get<StackLayout>(), nullptr);
    EXPECT_EQ(content.Get<StackLayout>()->Spacing, 10);
    // Without the fitter the content would keep its height whatever it holds, and the list could
    // not scroll to its last rows.
    EXPECT_EQ(content.Get<ContentSizeFitter>()->Vertical, FitMode::PreferredSize);

    // The list grows with its rows: 8 rows of 60 with 7 gaps of 10.
    for (int i = 0; i < 8; ++i) {
        Kit::FixedHeight(Kit::Rect("Row", content), 60);
    }
    Frame();
    // That makes 550, more than the 400 high viewport, so the content hangs 150 below it while its
    // top stays at 400.
    EXPECT_EQ(content.Rect().Size(), glm::vec2(600, 8 * 60 + 7 * 10));
    EXPECT_EQ(content.Rect().Max.y, 400);

    // The grid variant has the same kind of content element, but a grid layout takes the place of
    // the stack.
    Element& cells = Kit::ScrollGrid("Grid", Area(), {100, 120}, {8, 10});
    EXPECT_EQ(cells.Get<StackLayout>(), nullptr);
    const GridLayout& grid = *cells.Get<GridLayout>();
    EXPECT_EQ(grid.CellSize, glm::vec2(100, 120));
    EXPECT_EQ(grid.Spacing, glm::vec2(8, 10));
    EXPECT_EQ(grid.ChildAlignment, TextAlign::UpperCenter);
}

TEST_F(UiKitTest, StacksBarsAndFixedSizes) {
    Element& column = Kit::Rect("Column", Area());
    const StackLayout& v = Kit::Column(column);
    EXPECT_EQ(v.Axis, StackAxis::Vertical);
    EXPECT_EQ(v.Spacing, 16);
    EXPECT_EQ(v.ChildAlignment, TextAlign::UpperLeft);
    // A column sets the width of its children and leaves their height alone, so rows bring their
    // own height, for instance from `FixedHeight`. A row layout controls both and stretches only
    // the height.
    EXPECT_TRUE(v.ControlWidth && v.ExpandWidth);
    EXPECT_FALSE(v.ControlHeight || v.ExpandHeight);

    Element& row = Kit::Rect("Row", Area());
    // The padding is written left first and bottom last; four different numbers show up a mix-up
    // of the sides checked here.
    const StackLayout& h = Kit::Row(row, 8, {1, 2, 3, 4});
    EXPECT_EQ(h.Axis, StackAxis::Horizontal);
    EXPECT_EQ(h.ChildAlignment, TextAlign::MiddleLeft);
    EXPECT_EQ(h.Pad.Left, 1);
    EXPECT_EQ(h.Pad.Bottom, 4);
    EXPECT_TRUE(h.ControlWidth && h.ControlHeight && h.ExpandHeight);
    EXPECT_FALSE(h.ExpandWidth);

    Element& box = Kit::Rect("Box", Area());
    LayoutSize& first = Kit::FixedHeight(box, 70);
    // The second call reuses the LayoutSize of the first instead of adding another, so its height
    // of 90 replaces the 70.
    LayoutSize& second = Kit::FixedSize(box, 180, 90);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.MinHeight, 90);
    EXPECT_EQ(second.PreferredHeight, 90);
    EXPECT_EQ(second.MinWidth, 180);
    EXPECT_EQ(second.PreferredWidth, 180);
    EXPECT_EQ(box.SizeDelta(), glm::vec2(100, 90)); // the width is the element's own

    Element& top = Kit::Rect("Top", Area());
    Kit::TopBar(top, 120);
    Element& bottom = Kit::Rect("Bottom", Area());
    Kit::BottomBar(bottom, 80);
    Frame();
    // The bar of 120 hangs from the top edge of the 400 high area, so it starts at 280; the lower
    // bar starts at 0.
    EXPECT_EQ(top.Rect().Min, glm::vec2(0, 280));
    EXPECT_EQ(top.Rect().Max, glm::vec2(600, 400));
    EXPECT_EQ(top.Pivot(), glm::vec2(0.5f, 1));
    EXPECT_EQ(bottom.Rect().Min, glm::vec2(0, 0));
    EXPECT_EQ(bottom.Rect().Max, glm::vec2(600, 80));

    Element& inset = Kit::Rect("Inset", Area());
    Kit::Stretch(inset, 24);
    Frame();
    EXPECT_EQ(inset.Rect().Min, glm::vec2(24, 24));
    // The margin of 24 is taken from both sides: 600 - 24 is 576 and 400 - 24 is 376.
    EXPECT_EQ(inset.Rect().Max, glm::vec2(576, 376));
}

TEST_F(UiKitTest, AtmosphereLayersTheBackground) {
    Element& plain = Kit::Rect("Plain", Root());
    Kit::Stretch(plain);
    const Color glow = Theme::Gold;
    Kit::Atmosphere(plain, glow);
    ASSERT_EQ(ChildNames(plain), (std::vector<std::string>{"Gradient", "Grid", "Glow", "Vignette"}));
    // The layers cover the screen, so one that took touches could keep them from what lies
    // beneath.
    for (size_t i = 0; i < plain.ChildCount(); ++i) {
        EXPECT_FALSE(plain.Child(i).Get<Image>()->HitTestable) << plain.Child(i).Name();
    }
    EXPECT_EQ(plain.Child(0).Get<Image>()->Picture,
              Sprites::VerticalGradient({0.07f, 0.086f, 0.114f, 1}, Theme::Background));
    const Image& grid = *plain.Child(1).Get<Image>();
    EXPECT_EQ(grid.Picture, Sprites::Grid(64));
    EXPECT_EQ(grid.Mode, ImageMode::Tiled);
    // Grid and light take the colour of the given glow, but each brings its own low alpha in place
    // of the glow's.
    EXPECT_EQ(grid.Tint, (Color{glow.R, glow.G, glow.B, 0.045f}));
    const Element& light = plain.Child(2);
    EXPECT_EQ(light.Get<Image>()->Picture, Sprites::Glow());
    EXPECT_EQ(light.Get<Image>()->Tint, (Color{glow.R, glow.G, glow.B, 0.22f}));
    EXPECT_EQ(plain.Child(3).Get<Image>()->Picture, Sprites::Vignette());
    ExpectStretched(plain.Child(3), 0);
    Frame();
    // Centred 260 below the top edge.
    EXPECT_EQ(light.Rect().Size(), glm::vec2(1500, 1100));
    // The expected centre is (960, 820), half-way across a root of 1920 x 1080.
    EXPECT_EQ(Centre(light), glm::vec2(960, 1080 - 260));

    Element& art = Kit::Rect("Art", Root());
    Kit::Stretch(art);
    auto picture = Host::Sprite::Whole(Host::Texture::Create(Host::Image(300, 100)));
    Kit::Atmosphere(art, glow, picture);
    // With key art the gradient, grid and glow are left out; a dark scrim goes over the picture,
    // and the vignette stays on top.
    ASSERT_EQ(ChildNames(art), (std::vector<std::string>{"KeyArt", "Scrim", "Vignette"}));
    EXPECT_EQ(art.Child(0).Get<Image>()->Picture, picture);
    EXPECT_FALSE(art.Child(0).Get<Image>()->HitTestable);
    // The ratio comes from the picture's own size, 300 / 100, so it keeps its proportions on any
    // screen shape.
    EXPECT_FLOAT_EQ(art.Child(0).Get<AspectFitter>()->AspectRatio, 3.0f);
    EXPECT_EQ(art.Child(1).Get<Image>()->Tint, (Color{0, 0, 0, 0.3f}));
    EXPECT_FALSE(art.Child(1).Get<Image>()->HitTestable);
    ExpectStretched(art.Child(1), 0);
}

TEST_F(UiKitTest, SafeAreaFollowsTheScreen) {
    // The usable rectangle starts at (100, 50) and measures 1800 x 900 on a 2000 x 1000 screen. As
    // fractions its edges are 100 / 2000 and 50 / 1000, both 0.05, and 1900 / 2000 and 950 / 1000,
    // both 0.95. The area follows through its anchors, so these fractions hold whatever the canvas
    // scale is.
    screen = {2000, 1000, {100, 50, 1800, 900}};
    Element& area = Kit::SafeArea(Root());
    EXPECT_EQ(area.Name(), "SafeArea");
    EXPECT_NE(area.GetBehaviour<Ui::SafeAreaFitter>(), nullptr);
    Frame();
    EXPECT_EQ(area.AnchorMin(), glm::vec2(0.05f, 0.05f));
    EXPECT_EQ(area.AnchorMax(), glm::vec2(0.95f, 0.95f));
}
