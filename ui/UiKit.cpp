/*
 * Builds the interface's elements from code: small functions create an element under a parent,
 * give it an image, text or layout, and return it for the caller to adjust. The larger pieces are
 * made of the smaller ones, so a labelled field holds an input, which holds a card-like image, an
 * outline and labels. Buttons share one path that attaches tints, a sound and the caller's action,
 * in that order. The bound sound service is the only state that changes here, and the click
 * handlers read it when they run. Coordinates grow upward, so offsets down from a top edge are
 * negative.
 */
#include "ui/UiKit.h"

#include <utility>

#include "audio/UiSound.h"
#include "host/gfx/Sprite.h"
#include "ui/Motion.h"
#include "ui/UiSprites.h"
#include "ui/UiTheme.h"

namespace Quorvane::Ui::UiKit {

using namespace Host::Ui;

namespace {

// Borrowed, not owned. The click handlers check it for null and nothing else, so the service has
// to outlive its binding, or null has to be bound before it is destroyed.
Audio::UiSound* boundSound = nullptr;

constexpr int32_t OutlineThickness = 2;
constexpr int32_t NeonLineThickness = 2;
constexpr int32_t BracketThickness = 3;
constexpr float FieldCaptionHeight = 24;
constexpr float FieldCaptionGap = 4;
constexpr float FieldCaptionSpacing = 6;
constexpr int32_t AtmosphereGridCell = 64;
constexpr Color GradientTop{0.07f, 0.086f, 0.114f, 1};
constexpr float GridOpacity = 0.045f;
constexpr float GlowOpacity = 0.22f;
constexpr float NeonIdleOpacity = 0.45f;
constexpr float ScrimOpacity = 0.3f;

// Replaces the alpha and does not multiply it: a colour that is already half transparent, given
// 0.45, ends at 0.45 and not at 0.225.
Color WithAlpha(const Color& c, float alpha) { return {c.R, c.G, c.B, alpha}; }

// The cues are looked up at click time, so buttons built before the service was bound still sound.
void PlayTap() {
    if (boundSound != nullptr) {
        boundSound->Tap();
    }
}

void PlayTapSecondary() {
    if (boundSound != nullptr) {
        boundSound->TapSecondary();
    }
}

void PlayTabSwitch() {
    if (boundSound != nullptr) {
        boundSound->TabSwitch();
    }
}

// One cue per press: a tab sounds as a tab, not also as a secondary tap.
Action SoundOf(Cue cue) { return cue == Cue::Tab ? Action(PlayTabSwitch) : Action(PlayTapSecondary); }

// The three channels of a state are equal, so a state changes brightness and not hue. Disabled is
// the one state that lowers alpha as well. A highlight above 1, such as the 1.1 that StyledButton
// passes, asks for more than the normal tint.
TintSet Tints(float highlighted, float pressed, float fadeSeconds) {
    TintSet tints;
    tints.Normal = {1, 1, 1, 1};
    tints.Highlighted = {highlighted, highlighted, highlighted, 1};
    tints.Pressed = {pressed, pressed, pressed, 1};
    tints.Disabled = {0.45f, 0.45f, 0.45f, 0.6f};
    tints.FadeSeconds = fadeSeconds;
    return tints;
}

// Makes `element` a button on its own image, with its sound first and then the caller's action.
Host::Ui::Button& MakeButton(Element& element, const TintSet& tints, Action sound, Action onClick) {
    Host::Ui::Button& button = element.Add<Host::Ui::Button>();
    // The image has to be on the element before this call, because the button takes whatever Get
    // finds now; that is why the callers add their NineSliceImage or Panel first.
    button.Target = element.Get<Image>();
    button.Tints = tints;
    button.OnClick.push_back(std::move(sound));
    // An empty action is left out of the listeners, so a button built without one still sounds and
    // calling its listeners in turn never reaches an empty function.
    if (onClick) {
        button.OnClick.push_back(std::move(onClick));
    }
    return button;
}

// A nine-slice image at one sprite pixel per unit.
Image& NineSliceImage(Element& element, SpritePtr sprite, const Color& tint) {
    Image& image = element.Add<Image>();
    image.Picture = std::move(sprite);
    image.Mode = ImageMode::NineSlice;
    image.Tint = tint;
    image.PixelsPerUnitMultiplier = 1;
    return image;
}

// The frames drawn over their parent: filling it, inset by `inset` (negative grows), taking no
// touches and no part in the parent's layout.
Element& Frame(Element& parent, std::string name, SpritePtr sprite, const Color& color, float inset) {
    Element& frame = Rect(std::move(name), parent);
    Stretch(frame, inset);
    NineSliceImage(frame, std::move(sprite), color).HitTestable = false;
    // Without this, a card that is also given a Column or Row would place its own frame as if it
    // were one of the rows.
    frame.Add<LayoutSize>().IgnoreLayout = true;
    return frame;
}

// A background layer filling `root` that takes no touches.
Image& BackgroundLayer(std::string name, Element& root, SpritePtr sprite, const Color& tint) {
    Element& layer = Rect(std::move(name), root);
    Stretch(layer);
    Image& image = layer.Add<Image>();
    image.Picture = std::move(sprite);
    image.Tint = tint;
    image.HitTestable = false;
    return image;
}

// The shared build of the rounded buttons. Without `border` no outline element is made, which
// leaves room for NeonButton to add its own frame, and an empty `ses` falls back to the plain tap
// sound.
Element& StyledButton(std::string name, Element& parent, std::string text, Action onClick, const Color& fill,
                      std::optional<Color> border, const Color& ink, float size, Action ses) {
    Element& element = Rect(std::move(name), parent);
    NineSliceImage(element, UiSprites::Rounded(UiTheme::RadiusButton), fill);
    MakeButton(element, Tints(1.1f, 0.84f, 0.12f), ses ? std::move(ses) : Action(PlayTap), std::move(onClick));
    if (border) {
        Border(element, *border, UiTheme::RadiusButton);
    }
    Element& caption = Label("Label", element, std::move(text), size, ink, TextAlign::MiddleCenter);
    Stretch(caption, UiTheme::PadSmall);
    caption.Get<TextLabel>()->Wrap = false;
    caption.Get<TextLabel>()->Weight = Host::FontWeight::SemiBold;
    // Sets only the height; the width is left to the caller or to the parent's layout.
    element.SetSizeAlong(1, UiTheme::TouchMin);
    return element;
}

void Vignette(Element& root) { BackgroundLayer("Vignette", root, UiSprites::Vignette(), {1, 1, 1, 1}); }

// Reads the sprite's shape without a null check, so the caller must have a picture in hand;
// Atmosphere tests for it before coming here.
void KeyArt(Element& root, const SpritePtr& gorsel) {
    Element& art = Rect("KeyArt", root);
    art.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    art.SetPivot({0.5f, 0.5f});
    art.SetAnchoredPosition({0, 0});
    Image& image = art.Add<Image>();
    image.Picture = gorsel;
    image.HitTestable = false;
    const Host::PixelRect& shape = gorsel->Rect;
    // The ratio comes from the sprite's own rectangle, so a picture of 1600 by 900 keeps about
    // 1.78 whatever the shape of the screen. A height of zero would divide by zero and counts as
    // square instead.
    art.Add<AspectFitter>().AspectRatio = shape.Height > 0 ? shape.Width / shape.Height : 1.0f;
    // Black at 0.3 over the picture leaves about 70 percent of its brightness.
    Element& scrim = Panel("Scrim", root, {0, 0, 0, ScrimOpacity});
    Stretch(scrim);
    scrim.Get<Image>()->HitTestable = false;
}

} // namespace

void BindSound(Audio::UiSound* sound) { boundSound = sound; }
Audio::UiSound* BoundSound() { return boundSound; }

Element& Rect(std::string name, Element& parent) { return parent.AddChild(std::move(name)); }

Element& Panel(std::string name, Element& parent, const Color& color) {
    Element& element = Rect(std::move(name), parent);
    element.Add<Image>().Tint = color;
    return element;
}

// Labels take no touches by default, so a caption stretched over a button does not catch the tap
// meant for the button beneath it. Input turns this back on for its text.
Element& Label(std::string name, Element& parent, std::string text, float size, const Color& color, TextAlign align) {
    Element& element = Rect(std::move(name), parent);
    TextLabel& label = element.Add<TextLabel>();
    label.Text = std::move(text);
    label.Size = size;
    label.Tint = color;
    label.Align = align;
    label.HitTestable = false;
    return element;
}

// Without a texture the image has no sprite and only its tint, white unless given; Icon relies on
// this and sets its own sprite afterwards.
Element& Picture(std::string name, Element& parent, std::shared_ptr<Host::Texture> texture, std::optional<Color> tint) {
    Element& element = Rect(std::move(name), parent);
    Image& image = element.Add<Image>();
    image.Tint = tint.value_or(Color{1, 1, 1, 1});
    image.PreserveAspect = false;
    if (texture) {
        image.Picture = Host::Sprite::Whole(std::move(texture));
    }
    return element;
}

Element& Icon(std::string name, Element& parent, SpritePtr sprite, const Color& color, float size) {
    Element& element = Picture(std::move(name), parent, nullptr, color);
    Image& image = *element.Get<Image>();
    // Has to be read before the move on the next line, which leaves `sprite` null; in the other
    // order every icon would be disabled. A missing sprite hides the image, where an enabled one
    // would have no picture to show.
    image.Enabled = sprite != nullptr;
    image.Picture = std::move(sprite);
    image.PreserveAspect = true;
    image.HitTestable = false;
    element.SetSize({size, size});
    return element;
}

// With the anchors on the parent's corners, the offsets are margins: padding 8 in a parent of 200
// by 100 gives 184 by 84. A negative padding grows the element past its parent, which NeonBorder
// uses.
void Stretch(Element& rect, float padding) {
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({padding, padding});
    rect.SetOffsetMax({-padding, -padding});
}

// Sets no position, so an element that was moved earlier keeps its offset from the parent's
// centre.
void Center(Element& rect, float width, float height) {
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({width, height});
}

// Without a pivot, `position` places the element's upper left corner, so a negative y moves it
// down from the anchor. `size` is the real size only where both anchors coincide; along an axis
// where they differ it is added to the span between them.
void Place(Element& rect, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size,
           std::optional<glm::vec2> pivot) {
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot.value_or(glm::vec2(0, 1)));
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
}

// Both anchors lie on the parent's top edge, so the bar spans the full width and its lower edge
// hangs `height` below that edge. The offsets come last because they are measured from the
// anchors.
void TopBar(Element& rect, float height) {
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetOffsetMin({0, -height});
    rect.SetOffsetMax({0, 0});
}

void BottomBar(Element& rect, float height) {
    rect.SetAnchors({0, 0}, {1, 0});
    rect.SetPivot({0.5f, 0});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, height});
}

Element& SafeArea(Element& parent) {
    Element& area = Rect("SafeArea", parent);
    Stretch(area);
    area.AddBehaviour<SafeAreaFitter>();
    return area;
}

// Children are given the column's width but keep their own heights, so each child needs a height
// of its own, from FixedHeight or SetSizeAlong, before it takes the right space.
StackLayout& Column(Element& rect, float spacing, Padding padding, TextAlign align) {
    StackLayout& stack = rect.Add<StackLayout>();
    stack.Axis = StackAxis::Vertical;
    stack.Spacing = spacing;
    stack.Pad = padding;
    stack.ChildAlignment = align;
    stack.ControlWidth = true;
    stack.ExpandWidth = true;
    stack.ControlHeight = false;
    stack.ExpandHeight = false;
    return stack;
}

// The reverse of Column: children are stretched to the row's height, while their widths follow
// their layout sizes and are not expanded to fill what is left.
StackLayout& Row(Element& rect, float spacing, Padding padding, TextAlign align) {
    StackLayout& stack = rect.Add<StackLayout>();
    stack.Axis = StackAxis::Horizontal;
    stack.Spacing = spacing;
    stack.Pad = padding;
    stack.ChildAlignment = align;
    stack.ControlWidth = true;
    stack.ExpandWidth = false;
    stack.ControlHeight = true;
    stack.ExpandHeight = true;
    return stack;
}

GridLayout& Grid(Element& rect, glm::vec2 cell, glm::vec2 spacing) {
    GridLayout& grid = rect.Add<GridLayout>();
    grid.CellSize = cell;
    grid.Spacing = spacing;
    grid.ChildAlignment = TextAlign::UpperCenter;
    return grid;
}

// States the height twice on purpose: LayoutSize tells a parent that controls heights, and the
// element's own size serves a parent that does not, such as Column.
LayoutSize& FixedHeight(Element& rect, float height) {
    LayoutSize& size = rect.Add<LayoutSize>();
    size.MinHeight = size.PreferredHeight = height;
    rect.SetSizeAlong(1, height);
    return size;
}

LayoutSize& FixedSize(Element& rect, float width, float height) {
    LayoutSize& size = FixedHeight(rect, height);
    // The width goes into LayoutSize alone, so it takes effect under a parent that controls
    // widths, such as Row, and not on a freely placed element.
    size.MinWidth = size.PreferredWidth = width;
    return size;
}

// Returns the content and not the scroll element, so callers add their rows straight to it. The
// chain is scroll, then viewport, then content, and ScrollToTop climbs the same two steps.
Element& Scroll(std::string name, Element& parent, float spacing) {
    Element& scroll = Rect(std::move(name), parent);
    Stretch(scroll);
    ScrollView& view = scroll.Add<ScrollView>();
    view.Horizontal = false;
    view.Vertical = true;
    view.Movement = MovementType::Elastic;
    view.Elasticity = 0.1f;
    view.Inertia = true;
    view.DecelerationRate = 0.135f;
    view.ScrollSensitivity = 30;

    Element& viewport = Rect("Viewport", scroll);
    Stretch(viewport);
    viewport.Add<RectClip>();

    // A full-width strip hanging from the top that grows downward with its rows.
    Element& content = Rect("Content", viewport);
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetOffsetMin({0, 0});
    content.SetOffsetMax({0, 0});
    Column(content, spacing, {}, TextAlign::UpperLeft);
    // The width stays with the anchors, and the height follows what the layout on the same element
    // prefers, so adding rows lengthens the strip.
    ContentSizeFitter& fitter = content.Add<ContentSizeFitter>();
    fitter.Horizontal = FitMode::Unconstrained;
    fitter.Vertical = FitMode::PreferredSize;

    view.Viewport = &viewport;
    view.Content = &content;
    return content;
}

Element& ScrollGrid(std::string name, Element& parent, glm::vec2 cell, glm::vec2 spacing) {
    Element& content = Scroll(std::move(name), parent, 12);
    // The column has to go before the grid arrives, or two layouts would place the same children.
    // The fitter from Scroll stays and sizes the content by the grid; the spacing of 12 passed
    // above goes with the column.
    content.Remove<StackLayout>();
    Grid(content, cell, spacing);
    return content;
}

void ScrollToTop(Element& content) {
    // The content hangs from the viewport's top by its upper edge, so y of 0 is the start of the
    // list. The x is kept.
    content.SetAnchoredPosition({content.AnchoredPosition().x, 0});
    Element* viewport = content.Parent();
    ScrollView* view =
        viewport != nullptr && viewport->Parent() != nullptr ? viewport->Parent()->Get<ScrollView>() : nullptr;
    // Clearing the speed stops a fling still under way from carrying the list off again. An
    // element outside a scroll view is only moved.
    if (view != nullptr) {
        view->Velocity = {0, 0};
    }
}

Element& Card(std::string name, Element& parent, const Color& fill, std::optional<Color> border, int32_t radius) {
    Element& card = Rect(std::move(name), parent);
    NineSliceImage(card, UiSprites::Rounded(radius), fill);
    if (border) {
        Border(card, *border, radius);
    }
    return card;
}

Element& Border(Element& parent, const Color& color, int32_t radius) {
    return Frame(parent, "Border", UiSprites::RoundedOutline(radius, OutlineThickness), color, 0);
}

Element& NeonBorder(Element& parent, const Color& color, int32_t radius, int32_t glow) {
    // The inset is negative so that the glow falls outside the element: a glow of 6 makes the
    // frame 12 units wider and taller than its parent, with the line near the parent's edge.
    return Frame(parent, "Neon", UiSprites::NeonBorder(radius, NeonLineThickness, glow), color, -float(glow));
}

Element& Brackets(Element& parent, const Color& color, int32_t length) {
    return Frame(parent, "Brackets", UiSprites::CornerBrackets(length, BracketThickness), color, 0);
}

TintSet TouchColours() { return Tints(1.1f, 0.84f, 0.1f); }

// Built on a plain Panel, so it has square corners and no outline, unlike the buttons made through
// StyledButton. Without a background it takes the raised surface colour.
Element& Button(std::string name, Element& parent, std::string text, Action onClick, std::optional<Color> background,
                float size, Cue cue) {
    Element& element = Panel(std::move(name), parent, background.value_or(UiTheme::SurfaceRaised));
    MakeButton(element, Tints(1.12f, 0.82f, 0.08f), SoundOf(cue), std::move(onClick));
    Element& caption = Label("Label", element, std::move(text), size, UiTheme::Ink, TextAlign::MiddleCenter);
    Stretch(caption, UiTheme::PadSmall);
    element.SetSizeAlong(1, UiTheme::TouchMin);
    return element;
}

Element& PrimaryButton(std::string name, Element& parent, std::string text, Action onClick, float size) {
    return StyledButton(std::move(name), parent, std::move(text), std::move(onClick), UiTheme::Accent, std::nullopt,
                        UiTheme::Ink, size, PlayTap);
}

Element& SecondaryButton(std::string name, Element& parent, std::string text, Action onClick, float size) {
    return StyledButton(std::move(name), parent, std::move(text), std::move(onClick), UiTheme::SurfaceRaised,
                        UiTheme::Line, UiTheme::Ink, size, PlayTapSecondary);
}

Element& GhostButton(std::string name, Element& parent, std::string text, Action onClick, float size) {
    return StyledButton(std::move(name), parent, std::move(text), std::move(onClick), {0, 0, 0, 0}, UiTheme::Line,
                        UiTheme::InkSoft, size, PlayTapSecondary);
}

// The tint colours the frame only; the fill and text keep the theme's colours. The frame rests at
// 0.45 alpha of `hot`, and a press takes it to `hot` with the alpha the caller gave.
Element& NeonButton(std::string name, Element& parent, std::string text, Action onClick, std::optional<Color> tint,
                    float size, Cue cue) {
    const Color hot = tint.value_or(UiTheme::Accent);
    const Color idle = WithAlpha(hot, NeonIdleOpacity);
    Element& button = StyledButton(std::move(name), parent, std::move(text), std::move(onClick), UiTheme::Surface,
                                   std::nullopt, UiTheme::Ink, size, SoundOf(cue));
    Element& neon = NeonBorder(button, idle, UiTheme::RadiusButton, 6);
    NeonTouch::Ekle(&button, &neon, idle, hot);
    return button;
}

Element& Input(std::string name, Element& parent, std::string placeholder, bool password) {
    Element& element = Rect(std::move(name), parent);
    Image& image = NineSliceImage(element, UiSprites::Rounded(UiTheme::RadiusControl), UiTheme::Background);
    InputField& field = element.Add<InputField>();
    Element& outline = Border(element, UiTheme::Line, UiTheme::RadiusControl);

    Element& area = Rect("TextArea", element);
    Stretch(area, UiTheme::Pad);
    area.Add<RectClip>();
    // The text takes touches, so a tap on it focuses the field; a single line never wraps.
    Element& text = Label("Text", area, "", UiTheme::SizeBody, UiTheme::Ink);
    Stretch(text);
    text.Get<TextLabel>()->HitTestable = true;
    text.Get<TextLabel>()->Wrap = false;
    // Fills the same area as the text, so the hint stands where the typing will appear. It keeps
    // the label's refusal of touches, so a tap reaches the text or the box behind it.
    Element& hint = Label("Placeholder", area, std::move(placeholder), UiTheme::SizeBody, UiTheme::InkFaint);
    Stretch(hint);
    hint.Get<TextLabel>()->Wrap = false;

    field.TextViewport = &area;
    field.TextComponent = text.Get<TextLabel>();
    field.Placeholder = hint.Get<TextLabel>();
    field.Target = &image;
    field.Content = password ? ContentType::Password : ContentType::Standard;
    // Drives the outline made above, so that Border has to exist by now; its line colour is the
    // unfocused end of the blend.
    element.AddBehaviour<FocusRing>().Kur(&element, &outline);
    FixedHeight(element, UiTheme::TouchMin);
    return element;
}

Element& Field(std::string name, Element& parent, std::string label, std::string placeholder, bool password) {
    Element& container = Rect(name + "Field", parent);
    // The sum of what the column stacks: the caption of 24, the gap of 4 and the input at
    // TouchMin. A change to one of these parts has to be made here too, or the field overlaps what
    // follows it.
    FixedHeight(container, FieldCaptionHeight + FieldCaptionGap + UiTheme::TouchMin);
    Column(container, FieldCaptionGap, {}, TextAlign::UpperLeft);
    Element& caption = Label("Label", container, std::move(label), UiTheme::SizeTiny, UiTheme::InkSoft);
    caption.Get<TextLabel>()->Wrap = false;
    caption.Get<TextLabel>()->CharacterSpacing = FieldCaptionSpacing;
    FixedHeight(caption, FieldCaptionHeight);
    // The input is returned and not its container, so "User" gives an input "User" inside
    // "UserField". To move or hide the caption with it, act on the parent.
    return Input(std::move(name), container, std::move(placeholder), password);
}

// Takes the element that Field returned and looks for "Label" beside it. A null field or a missing
// caption does nothing, but an Input placed directly in a parent that has its own "Label" child
// would change that one.
void SetFieldLabel(Element* field, std::string_view label) {
    Element* container = field != nullptr ? field->Parent() : nullptr;
    Element* caption = container != nullptr ? container->FindChild("Label") : nullptr;
    TextLabel* text = caption != nullptr ? caption->Get<TextLabel>() : nullptr;
    // Screens set their captions every frame: only a new caption is copied, so a frame that
    // changes nothing allocates nothing.
    if (text != nullptr && text->Text != label) {
        text->Text.assign(label);
    }
}

// Meant to be stretched behind a screen's content. With a key picture `glow` has no effect;
// without one it tints both the grid and the light.
void Atmosphere(Element& root, const Color& glow, const SpritePtr& anahtarGorsel) {
    if (anahtarGorsel) {
        KeyArt(root, anahtarGorsel);
    } else {
        BackgroundLayer("Gradient", root, UiSprites::VerticalGradient(GradientTop, UiTheme::Background), {1, 1, 1, 1});
        BackgroundLayer("Grid", root, UiSprites::Grid(AtmosphereGridCell), WithAlpha(glow, GridOpacity)).Mode =
            ImageMode::Tiled;
        Element& light = Rect("Glow", root);
        light.SetAnchors({0.5f, 1}, {0.5f, 1});
        light.SetPivot({0.5f, 0.5f});
        // The light's centre lies 260 below the top edge and its height is 1100, so it reaches 290
        // above the root and 810 down into it.
        light.SetAnchoredPosition({0, -260});
        light.SetSizeDelta({1500, 1100});
        Image& image = light.Add<Image>();
        image.Picture = UiSprites::Glow();
        image.Tint = WithAlpha(glow, GlowOpacity);
        image.HitTestable = false;
    }
    Vignette(root);
}

} // namespace Quorvane::Ui::UiKit
