#include "app/ScreenBuilders.h"

#include "app/SpriteLibrary.h"
#include "battle_scene/ClassEmblem.h"
#include "ui/Motion.h"

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;

namespace {

// A tint multiplies the picture, so this dims a locked portrait to about a third and replaces the
// class colour.
constexpr Color LockedPortrait{0.34f, 0.34f, 0.38f, 1};
// The stand-in portrait's sign is drawn on this share of white; its backing matches it.
constexpr float EmblemBackground = 0.62f;
// A packaged portrait is square: a wider box shows it whole, centred on a dark band of the class
// colour, rather than squeezed.
constexpr float PortraitBand = 0.22f;

// Darkens the colour and keeps its alpha, so a backing stays as opaque as its tint: {1, 0.5, 0, 1}
// by 0.22 gives {0.22, 0.11, 0, 1}.
Color Scaled(const Color& c, float by) { return {c.R * by, c.G * by, c.B * by, c.A}; }

} // namespace

// The root starts inactive; whoever owns the screen has to activate it.
Element& BuildScreenRoot(const char* name, Element& parent) {
    Element& screen = UiKit::Rect(name, parent);
    UiKit::Stretch(screen);
    screen.SetActive(false);
    return screen;
}

// Turns a scroll list into a page whose children are placed by hand. The layout and the fitter go,
// as they would override those places and the height that FitTallPage sets.
Element& TallPage(const char* name, Element& screen) {
    Element& page = UiKit::Scroll(name, screen, 0);
    page.Remove<Host::Ui::StackLayout>();
    page.Remove<Host::Ui::ContentSizeFitter>();
    // The ScrollView sits two levels above the content, on the parent of the viewport.
    page.Parent()->Parent()->Get<Host::Ui::ScrollView>()->Movement = Host::Ui::MovementType::Clamped;
    return page;
}

void FitTallPage(Element& page, float minHeight) {
    // With a minimum of 1200, a viewport of 900 gives a page of 1200 that scrolls, and one of 1400
    // a page of 1400 that just fills it. Call it again when the viewport changes size.
    page.SetSizeAlong(1, std::max(page.Parent()->Rect().Size().y, minHeight));
}

Element& SizedLabel(const char* name, Element& parent, std::string text, float size, Color color, TextAlign align,
                    float height) {
    Element& element = UiKit::Label(name, parent, std::move(text), size, color, align);
    UiKit::FixedHeight(element, height);
    return element;
}

// The element must carry a TextLabel; the result is dereferenced unchecked.
TextLabel& LabelOf(Element& element) { return *element.Get<TextLabel>(); }

TextLabel& ShrinkingLabel(const char* name, Element& parent, float size, Color color, glm::vec2 anchor, glm::vec2 at,
                          glm::vec2 extent, TextAlign align) {
    Element& element = UiKit::Label(name, parent, "", size, color, align);
    // The anchor is the pivot too, so `at` runs from a point of the parent to the same point of
    // the label.
    UiKit::Place(element, anchor, anchor, at, extent, anchor);
    TextLabel& label = LabelOf(element);
    label.Wrap = false;
    label.AutoSize = true;
    label.MinSize = 16;
    label.MaxSize = size;
    return label;
}

TextLabel& CaptionOf(Element& button) { return LabelOf(*button.FindChild("Label")); }

// Changes the first direct child that has a label and stops there; a button without one is left
// alone. The caption then shrinks, down to 14, instead of breaking.
void NoWrap(Element& button) {
    for (size_t i = 0; i < button.ChildCount(); ++i) {
        if (TextLabel* label = button.Child(i).Get<TextLabel>()) {
            label->Wrap = false;
            label->AutoSize = true;
            label->MinSize = 14;
            label->MaxSize = 30;
            return;
        }
    }
}

const char* ClassName(Core::CharacterClass characterClass) {
    switch (characterClass) {
    case Core::CharacterClass::Assassin: return "Assassin";
    case Core::CharacterClass::Tank: return "Tank";
    case Core::CharacterClass::Sniper: return "Sniper";
    case Core::CharacterClass::Hacker: return "Hacker";
    case Core::CharacterClass::Mage: return "Mage";
    }
    // Reached only by a value outside the enum's named classes.
    return "";
}

PortraitWidget BuildPortrait(Element& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    PortraitWidget portrait;
    for (const char* name : {"PortraitBack", "Portrait"}) {
        Element& element = UiKit::Picture(name, parent);
        UiKit::Place(element, anchor, anchor, position, size);
        Image& image = *element.Get<Image>();
        // Neither image takes presses, so they reach what lies beneath the portrait. The first
        // pass fills Back and the second Picture, since Back is null only once.
        image.HitTestable = false;
        (portrait.Back == nullptr ? portrait.Back : portrait.Picture) = &image;
    }
    return portrait;
}

void SetPortrait(PortraitWidget& portrait, SpriteLibrary& sprites, const Core::CharacterDefinition& character) {
    const std::shared_ptr<Host::Sprite> picture = sprites.LoadSprite("Portraits/" + character.Name);
    // TintPortrait relies on this flag and the class, so SetPortrait has to run before it.
    portrait.StandIn = picture == nullptr;
    portrait.Class = character.Class;
    portrait.Picture->Picture = picture ? picture : Host::Sprite::Whole(BattleScene::ClassEmblem(character.Class));
    portrait.Picture->PreserveAspect = true;
}

void TintPortrait(const PortraitWidget& portrait, bool unlocked) {
    const Color tint = unlocked ? UiTheme::ClassColour(portrait.Class) : LockedPortrait;
    if (!portrait.StandIn) {
        portrait.Picture->Tint = unlocked ? Color{1, 1, 1, 1} : LockedPortrait;
        portrait.Back->Tint = Scaled(tint, PortraitBand);
        return;
    }
    // The stand-in's sign in the class colour, on a backing of the sign's own background.
    portrait.Picture->Tint = tint;
    // The sign's own background is 0.62 of white, so under the same tint it matches this backing
    // and no edge shows.
    portrait.Back->Tint = Scaled(tint, EmblemBackground);
}

TextLabel& ParaKutusu(SpriteLibrary& sprites, Element& parent, const std::string& ikon, Color renk, float genislik,
                      const std::shared_ptr<Host::Sprite>& cizim) {
    Element& box = UiKit::Card("Wallet" + ikon, parent, UiTheme::Background, UiTheme::Line, 8);
    UiKit::FixedSize(box, genislik, 76);
    // A given `cizim` wins over the sprite looked up by `ikon`, which then serves only for the
    // box's name.
    Element& icon = UiKit::Icon("Icon", box, cizim ? cizim : sprites.IconSprite(ikon), renk, 34);
    UiKit::Place(icon, {0, 0.5f}, {0, 0.5f}, {16, 0}, {34, 34}, glm::vec2(0, 0.5f));
    Element& value = UiKit::Label("Value", box, "—", 30, UiTheme::Ink, TextAlign::MiddleRight);
    // The 78 is the icon's margin and width (16 + 34), a gap of 12 and the right margin of 16: a
    // box of 190 leaves 112 for the figure.
    UiKit::Place(value, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {genislik - 78, 40}, glm::vec2(1, 0.5f));
    TextLabel& label = LabelOf(value);
    label.Weight = Host::FontWeight::SemiBold;
    label.Wrap = false;
    return label;
}

TextLabel& StatIkonu(SpriteLibrary& sprites, Element& parent, const std::string& icon, Color colour, float x, float y) {
    Element& picture = UiKit::Icon("Icon", parent, sprites.IconSprite(icon), colour, 22);
    UiKit::Place(picture, {0, 1}, {0, 1}, {x, y}, {22, 22});
    Element& value = UiKit::Label("Value", parent, "", 24, UiTheme::Ink, TextAlign::MiddleLeft);
    // Starts 6 after the icon; the rise of 2 roughly centres the 28-high label on the 22-high
    // icon.
    UiKit::Place(value, {0, 1}, {0, 1}, {x + 28, y + 2}, {64, 28});
    return LabelOf(value);
}

ModalParts BuildModal(const char* name, Element& parent, float opacity, float fade, float width, const Color& outline,
                      float spacing) {
    Element& root = UiKit::Panel(name, parent, {0, 0, 0, opacity});
    UiKit::Stretch(root);
    Element& card = UiKit::Card("Card", root, UiTheme::Surface, outline, UiTheme::RadiusModal);
    // The height of 0 is a placeholder: the fitter below sizes the card to its column's content.
    UiKit::Center(card, width, 0);
    card.Add<Host::Ui::ContentSizeFitter>().Vertical = Host::Ui::FitMode::PreferredSize;
    UiKit::Column(card, spacing, {40, 40, 36, 36}, TextAlign::UpperCenter);
    Ui::Reveal::Ekle(root, 0, 0, fade);
    root.SetActive(false);
    return {root, card};
}

} // namespace Quorvane::App
