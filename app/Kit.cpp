/*
 * Builds the interface elements that screens are assembled from and runs the small behaviours
 * attached to some of them. The static builders nest: Rect makes a bare child, and cards, labels,
 * buttons and fields add components and further children to it. Field, SafeArea and AddReveal also
 * register a behaviour in one of the kit's lists. Tick then walks those lists, and the behaviours
 * write tints, opacities and anchors straight into the elements through stored pointers or
 * references. Registered elements must therefore stay alive for as long as Tick is called.
 */
#include "app/Kit.h"

#include <algorithm>
#include <cmath>

#include "app/Theme.h"
#include "audio/UiSound.h"
#include "ui/UiSprites.h"

namespace Quorvane::App {

using Host::Ui::ImageMode;
using Host::Ui::InputField;
using Host::Ui::LayoutSize;
using Host::Ui::StackLayout;
using Host::TextAlign;

namespace {

// Time for a full blend in either direction; a ring that is halfway there needs half of it.
constexpr float FocusSeconds = 0.14f;
constexpr Color GradientTop{0.07f, 0.086f, 0.114f, 1};

// Works channel by channel, alpha included, and does not clamp t, so the caller keeps it within 0
// to 1.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// Returns the image so that a caller can go on to change it, as Border does to turn off hit
// testing.
Host::Ui::Image& NineSlice(Element& element, Ui::SpritePtr sprite, Color tint) {
    auto& image = element.Add<Host::Ui::Image>();
    image.Picture = std::move(sprite);
    image.Mode = ImageMode::NineSlice;
    image.Tint = tint;
    return image;
}

// The set holds grey levels and alphas but no hue, which lets accent and transparent buttons share
// it.
Host::Ui::TintSet StyledTints() {
    Host::Ui::TintSet tints;
    tints.Normal = {1, 1, 1, 1};
    tints.Highlighted = {1.1f, 1.1f, 1.1f, 1};
    tints.Pressed = {0.84f, 0.84f, 0.84f, 1};
    tints.Disabled = {0.45f, 0.45f, 0.45f, 0.6f};
    tints.FadeSeconds = 0.12f;
    return tints;
}

} // namespace

// --- Reveal -------------------------------------------------------------------------------------

Reveal::Reveal(Element& target) : _target(target) { _target.Add<Host::Ui::GroupOpacity>(); }

// Applies at once, so with a delay of zero or more the element stands at opacity 0 before the next
// Tick advances the clock.
void Reveal::Oynat() {
    _t = 0;
    Apply();
}

// Detects the step from hidden to visible by comparing with the previous call, so an element
// hidden and shown again between two ticks does not replay. Time advances only while the element
// is visible.
void Reveal::Tick(float unscaledDelta) {
    const bool shown = _target.ActiveInHierarchy();
    if (shown && !_wasShown) {
        // The resting position is read once, at the first showing and before Apply can shift the
        // element. Reading it again on a later replay could take a half-slid position for the
        // resting one.
        if (!_captured) {
            _rest = _target.AnchoredPosition();
            _captured = true;
        }
        Oynat();
    }
    _wasShown = shown;
    // The last step may run past the end; Apply clamps the ratio, so the element still settles at
    // full opacity and in its resting position.
    if (shown && _t < Sure + Gecikme) {
        _t += unscaledDelta;
        Apply();
    }
}

float Reveal::Opacity() const { return _target.Get<Host::Ui::GroupOpacity>()->Opacity; }

void Reveal::Apply() {
    auto& group = *_target.Get<Host::Ui::GroupOpacity>();
    // Zero or negative during the delay, which holds the opacity at 0. After that the curve is a
    // cubic ease-out: with Sure 0.28 and no delay, 0.14 seconds give a ratio of 0.5 and an opacity
    // of 1 - 0.125 = 0.875.
    const float a = _t - Gecikme;
    const float opacity = a <= 0 ? 0.0f : 1.0f - std::pow(1.0f - std::clamp(a / Sure, 0.0f, 1.0f), 3.0f);
    group.Opacity = opacity;
    // The slide shares the fade's curve: Kayma 40 at opacity 0.875 leaves an offset of 5 units.
    // Before the resting position is captured, _rest is still the origin and would pull the
    // element there, so the slide is skipped.
    if (Kayma != 0 && _captured) {
        _target.SetAnchoredPosition({_rest.x + Kayma * (1.0f - opacity), _rest.y});
    }
}

// --- Behaviours ---------------------------------------------------------------------------------

// Blends a field's outline from the line colour to the accent while the field is being edited.
struct Kit::FocusRing {
    InputField* Alan;
    Host::Ui::Image* Cerceve;
    float T = 0;

    void Tick(float dt) {
        const float target = Alan->Focused ? 1.0f : 0.0f;
        // The share of the blend covered this frame: 0.035 seconds out of 0.14 give 0.25, so four
        // such frames make the whole change. The min and max below stop T exactly on the target
        // instead of letting it swing around it.
        const float step = dt / FocusSeconds;
        T = T < target ? std::min(target, T + step) : std::max(target, T - step);
        // Written on each tick, so a tint set on the outline from elsewhere lasts only until the
        // next one.
        Cerceve->Tint = Lerp(Theme::Line, Theme::Accent, std::clamp(T, 0.0f, 1.0f));
    }
};

// Keeps an element over the screen's safe area; applies again after a resize or rotation.
struct Kit::SafeAreaFit {
    Element* Target;
    Host::ScreenRect Area{};
    int32_t Width = 0, Height = 0;

    void Tick(const Host::Application& app) {
        const int32_t width = app.ScreenWidth(), height = app.ScreenHeight();
        const Host::ScreenRect area = app.SafeArea();
        // Width and Height start at 0, so the first valid screen size counts as a change and is
        // applied.
        const bool same = width == Width && height == Height && area.X == Area.X && area.Y == Area.Y &&
                          area.Width == Area.Width && area.Height == Area.Height;
        // A screen without a size would divide by zero below. Returning before the values are
        // stored leaves the last fit in place.
        if (width <= 0 || height <= 0 || same) {
            return;
        }
        Area = area, Width = width, Height = height;
        // Anchors are fractions of the parent: an area that starts at 60 and is 1800 wide on a
        // 1920 screen gives 0.03125 to 0.96875. With both offsets at zero the element's edges lie
        // exactly on them.
        Target->SetAnchors({area.X / float(width), area.Y / float(height)},
                           {(area.X + area.Width) / float(width), (area.Y + area.Height) / float(height)});
        Target->SetOffsetMin({0, 0});
        Target->SetOffsetMax({0, 0});
    }
};

Kit::Kit(Audio::UiSound& sound, const Host::Application& app) : _sound(sound), _app(app) {}
// Defined here because the vectors of FocusRing and SafeAreaFit need the complete types to destroy
// their elements, and the header only declares them.
Kit::~Kit() = default;

Reveal& Kit::AddReveal(Element& target, float kayma, float gecikme, float sure) {
    // Looks the element up by address, so a second call for the same element changes the timing of
    // its Reveal instead of adding a rival that writes the same opacity.
    auto found = std::find_if(_reveals.begin(), _reveals.end(),
                              [&](const auto& reveal) { return &reveal->Target() == &target; });
    // Held through unique_ptr so that references returned earlier stay valid when the vector
    // grows.
    Reveal& reveal = found != _reveals.end() ? **found : *_reveals.emplace_back(std::make_unique<Reveal>(target));
    reveal.Kayma = kayma, reveal.Gecikme = gecikme, reveal.Sure = sure;
    return reveal;
}

void Kit::Tick(float unscaledDelta) {
    for (SafeAreaFit& fit : _safeAreas) {
        fit.Tick(_app);
    }
    for (auto& reveal : _reveals) {
        reveal->Tick(unscaledDelta);
    }
    for (FocusRing& ring : _focusRings) {
        ring.Tick(unscaledDelta);
    }
}

// --- Placement ----------------------------------------------------------------------------------

void Kit::Stretch(Element& rect, float padding) {
    // Offsets are measured from the anchors, so the upper corner takes the padding negated; a
    // positive padding insets all four sides.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({padding, padding});
    rect.SetOffsetMax({-padding, -padding});
}

void Kit::FixedHeight(Element& rect, float height) {
    auto& size = rect.Add<LayoutSize>();
    // The height goes into the layout component and into the element itself, so it holds under a
    // stack as well as for an element placed by hand.
    size.MinHeight = size.PreferredHeight = height;
    rect.SetSizeAlong(1, height);
}

void Kit::FixedSize(Element& rect, float width, float height) {
    FixedHeight(rect, height);
    // The width goes into the layout component alone. Unlike the height it is not written to the
    // element's own size, so it counts where a parent layout reads it.
    auto& size = rect.Add<LayoutSize>();
    size.MinWidth = size.PreferredWidth = width;
}

void Kit::Column(Element& rect, float spacing, Host::Ui::Padding padding, TextAlign align) {
    auto& stack = rect.Add<StackLayout>();
    stack.Axis = Host::Ui::StackAxis::Vertical;
    stack.Spacing = spacing, stack.Pad = padding, stack.ChildAlignment = align;
    // Children are stretched to the column's width but keep their own heights, which is why Field
    // gives its caption and input a fixed one.
    stack.ControlWidth = stack.ExpandWidth = true;
    stack.ControlHeight = stack.ExpandHeight = false;
}

void Kit::Row(Element& rect, float spacing, Host::Ui::Padding padding, TextAlign align) {
    auto& stack = rect.Add<StackLayout>();
    stack.Axis = Host::Ui::StackAxis::Horizontal;
    stack.Spacing = spacing, stack.Pad = padding, stack.ChildAlignment = align;
    // Widths follow the children and spare room is not shared out among them, while heights fill
    // the row.
    stack.ControlWidth = true, stack.ExpandWidth = false;
    stack.ControlHeight = stack.ExpandHeight = true;
}

// --- Primitives ---------------------------------------------------------------------------------

Element& Kit::Rect(std::string name, Element& parent) { return parent.AddChild(std::move(name)); }

Element& Kit::Panel(std::string name, Element& parent, Color color) {
    Element& element = Rect(std::move(name), parent);
    element.Add<Host::Ui::Image>().Tint = color;
    return element;
}

Element& Kit::Label(std::string name, Element& parent, std::string text, float size, Color color, TextAlign align) {
    Element& element = Rect(std::move(name), parent);
    auto& label = element.Add<Host::Ui::TextLabel>();
    label.Text = std::move(text);
    label.Size = size, label.Tint = color, label.Align = align;
    label.HitTestable = false; // touches pass through to what lies below
    return element;
}

Element& Kit::Picture(std::string name, Element& parent, std::shared_ptr<Host::Sprite> sprite, Color tint) {
    Element& element = Rect(std::move(name), parent);
    auto& image = element.Add<Host::Ui::Image>();
    image.Picture = std::move(sprite);
    image.Tint = tint;
    return element;
}

Element& Kit::Card(std::string name, Element& parent, Color fill, std::optional<Color> border, int radius) {
    Element& card = Rect(std::move(name), parent);
    NineSlice(card, Ui::UiSprites::Rounded(radius), fill);
    // The outline takes the same radius as the fill, so that their corners coincide.
    if (border) {
        Border(card, *border, radius);
    }
    return card;
}

Element& Kit::Border(Element& parent, Color color, int radius) {
    Element& border = Rect("Border", parent);
    Stretch(border);
    NineSlice(border, Ui::UiSprites::RoundedOutline(radius, 2), color).HitTestable = false;
    // Takes the outline out of any stack on the parent. Otherwise a Column or Row would give it a
    // slot of its own instead of letting it cover the parent.
    border.Add<LayoutSize>().IgnoreLayout = true;
    return border;
}

// --- Buttons ------------------------------------------------------------------------------------

Element& Kit::StyledButton(std::string name, Element& parent, std::string text, std::function<void()> onClick,
                           Color fill, std::optional<Color> border, Color ink, float size,
                           std::function<void()> ses) {
    Element& element = Rect(std::move(name), parent);
    auto& image = NineSlice(element, Ui::UiSprites::Rounded(Theme::RadiusButton), fill);
    auto& button = element.Add<Host::Ui::Button>();
    button.Target = &image;
    button.Tints = StyledTints();
    button.OnClick.push_back(std::move(ses));
    // Calling an empty std::function throws, so none is stored; such a button plays its sound and
    // does nothing more.
    if (onClick) {
        button.OnClick.push_back(std::move(onClick));
    }
    if (border) {
        Border(element, *border, Theme::RadiusButton);
    }
    Element& caption = Label("Label", element, std::move(text), size, ink, TextAlign::MiddleCenter);
    Stretch(caption, Theme::PadSmall);
    auto& label = *caption.Get<Host::Ui::TextLabel>();
    label.Wrap = false;
    label.Weight = Host::FontWeight::SemiBold;
    // Fixes the height alone; the width is left to the caller or to a layout.
    element.SetSizeAlong(1, Theme::TouchMin);
    return element;
}

Element& Kit::PrimaryButton(std::string name, Element& parent, std::string text, std::function<void()> onClick,
                            float size) {
    // The sound handler captures the kit, which must therefore outlive the button.
    return StyledButton(std::move(name), parent, std::move(text), std::move(onClick), Theme::Accent, std::nullopt,
                        Theme::Ink, size, [this] { _sound.Tap(); });
}

Element& Kit::GhostButton(std::string name, Element& parent, std::string text, std::function<void()> onClick,
                          float size) {
    return StyledButton(std::move(name), parent, std::move(text), std::move(onClick), Theme::Transparent,
                        Theme::Line, Theme::InkSoft, size, [this] { _sound.TapSecondary(); });
}

// --- Input fields -------------------------------------------------------------------------------

InputField& Kit::Field(std::string name, Element& parent, std::string label, std::string placeholder, bool password) {
    // The container's name is put together here, before `name` is moved into the input below.
    Element& container = Rect(name + "Field", parent);
    // The caption takes 24 of these units and the gap 4, which leaves 96 for the input; a larger
    // TouchMin needs a larger container.
    FixedHeight(container, 124);
    Column(container, 4);
    Element& caption = Label("Label", container, std::move(label), Theme::SizeTiny, Theme::InkSoft);
    caption.Get<Host::Ui::TextLabel>()->Wrap = false;
    caption.Get<Host::Ui::TextLabel>()->CharacterSpacing = 6;
    FixedHeight(caption, 24);

    Element& input = Rect(std::move(name), container);
    auto& image = NineSlice(input, Ui::UiSprites::Rounded(Theme::RadiusControl), Theme::Background);
    Element& outline = Border(input, Theme::Line, Theme::RadiusControl);
    Element& area = Rect("TextArea", input);
    Stretch(area, Theme::Pad);
    // Text that outgrows the field is cut off here, since wrapping is off and the line can run
    // past the edge.
    area.Add<Host::Ui::RectClip>();
    const auto textLabel = [&](std::string labelName, std::string text, Color color) -> Host::Ui::TextLabel& {
        Element& element = Label(std::move(labelName), area, std::move(text), Theme::SizeBody, color);
        Stretch(element);
        auto& shown = *element.Get<Host::Ui::TextLabel>();
        shown.Wrap = false;
        shown.RichText = false; // what the player types is shown as typed
        return shown;
    };
    auto& text = textLabel("Text", "", Theme::Ink);
    text.HitTestable = true; // a tap on the text focuses the field
    auto& hint = textLabel("Placeholder", std::move(placeholder), Theme::InkFaint);

    auto& field = input.Add<InputField>();
    field.TextViewport = &area;
    field.TextComponent = &text;
    field.Placeholder = &hint;
    field.Target = &image;
    field.Content = password ? Host::Ui::ContentType::Password : Host::Ui::ContentType::Standard;
    FixedHeight(input, Theme::TouchMin);
    // The ring tints the outline and not the fill, and reads Focused from the field on each tick,
    // so no focus event has to be wired up.
    _focusRings.push_back({&field, outline.Get<Host::Ui::Image>()});
    return field;
}

// Climbs from the text area to the input and on to the container, then looks for the child named
// "Label". This mirrors the nesting and names Field creates, so both must change together; a field
// put together differently is left unchanged.
void Kit::SetFieldLabel(InputField& field, const std::string& label) {
    if (field.TextViewport == nullptr || field.TextViewport->Parent() == nullptr) {
        return;
    }
    Element* container = field.TextViewport->Parent()->Parent();
    Element* caption = container != nullptr ? container->FindChild("Label") : nullptr;
    if (caption != nullptr && caption->Get<Host::Ui::TextLabel>() != nullptr) {
        caption->Get<Host::Ui::TextLabel>()->Text = label;
    }
}

// --- Screens ------------------------------------------------------------------------------------

Element& Kit::SafeArea(Element& parent) {
    Element& area = Rect("SafeArea", parent);
    Stretch(area);
    _safeAreas.push_back({&area});
    // Fitted at once rather than on the next Tick, so children added right away already have the
    // right parent rectangle.
    _safeAreas.back().Tick(_app);
    return area;
}

void Kit::Atmosphere(Element& root, Color glow, std::shared_ptr<Host::Sprite> keyArt) {
    // The layers turn hit testing off so that a background covering the whole screen does not take
    // touches.
    const auto layer = [&root](std::string name, Ui::SpritePtr sprite, Color tint) -> Host::Ui::Image& {
        Element& element = Picture(std::move(name), root, std::move(sprite), tint);
        Stretch(element);
        auto& image = *element.Get<Host::Ui::Image>();
        image.HitTestable = false;
        return image;
    };
    if (keyArt) {
        // The sprite pointer is copied and not moved, because its rectangle is read again just
        // below.
        Element& art = Picture("KeyArt", root, keyArt);
        art.Get<Host::Ui::Image>()->HitTestable = false;
        // A picture of 1920 by 1080 gives about 1.78; the lower bound of 1 guards against dividing
        // by a zero height.
        art.Add<Host::Ui::AspectFitter>().AspectRatio = keyArt->Rect.Width / std::max(keyArt->Rect.Height, 1.0f);
        layer("Scrim", nullptr, {0, 0, 0, 0.3f});
    } else {
        layer("Gradient", Ui::UiSprites::VerticalGradient(GradientTop, Theme::Background), {1, 1, 1, 1});
        layer("Grid", Ui::UiSprites::Grid(64), Theme::WithAlpha(glow, 0.045f)).Mode = ImageMode::Tiled;
        Element& light = Picture("Glow", root, Ui::UiSprites::Glow(), Theme::WithAlpha(glow, 0.22f));
        light.Get<Host::Ui::Image>()->HitTestable = false;
        // Pinned to the middle of the top edge with its centre 260 units below it. Being 1100
        // high, the glow reaches 290 units above the screen, so only its lower part shows.
        light.SetAnchors({0.5f, 1}, {0.5f, 1});
        light.SetPivot({0.5f, 0.5f});
        light.SetAnchoredPosition({0, -260});
        light.SetSizeDelta({1500, 1100});
    }
    layer("Vignette", Ui::UiSprites::Vignette(), {1, 1, 1, 1});
}

} // namespace Quorvane::App
