/*
 * Fills a root element with sample widgets at fixed positions. BuildGallery lays the background,
 * makes a safe area and hands it to one function per section; each section captions itself,
 * creates its widgets through the UiKit builders and positions the outer ones with Place.
 * Coordinates are therefore relative to the safe area, and the sections depend on each other only
 * through the space they leave free. Inside the stats row, the list and the grid, the toolkit
 * containers arrange the children instead.
 */
#include "ui/gallery/GalleryScreen.h"

#include <string>

#include "host/ui/Canvas.h"
#include "ui/UiKit.h"
#include "ui/UiSprites.h"
#include "ui/UiTheme.h"

namespace Quorvane::Ui::Gallery {

using namespace Host::Ui;
using Host::Color;
using Host::TextAlign;
namespace Kit = UiKit;
namespace Theme = UiTheme;

namespace {

constexpr float Left = 80;          // left edge of the left column
// Both columns end on fixed edges: the left one is 944 wide (80 to 1024), the right one 736 wide
// (1104 to 1840), which leaves 80 at the right of the 1920 reference width.
constexpr float RightColumn = 1104; // left edge of the right column
// Five buttons and four gaps fill the left column exactly: 5 * 176 + 4 * 16 = 944.
constexpr float ButtonWidth = 176;
constexpr float ButtonGap = 16;
constexpr float RowGap = 16;

// Places `e` by its top-left corner, measured from the parent's top-left corner (y downward).
Element& Place(Element& e, float x, float top, float width, float height) {
    e.SetAnchors({0, 1}, {0, 1});
    e.SetPivot({0, 1});
    // The offset is negated because `top` counts downward while the layout's y axis points up.
    e.SetAnchoredPosition({x, -top});
    e.SetSizeDelta({width, height});
    return e;
}

// A small spaced caption: accent over a section, faint over a column.
void Caption(Element& parent, std::string text, float x, float top, float width = 600,
             TextAlign align = TextAlign::MiddleLeft, const Color& colour = Theme::Accent) {
    Element& caption = Kit::Label("Caption", parent, std::move(text), Theme::SizeTiny, colour, align);
    caption.Get<TextLabel>()->CharacterSpacing = 6;
    // The caption box is only 24 high, so the text has to stay on one line.
    caption.Get<TextLabel>()->Wrap = false;
    caption.Get<TextLabel>()->Weight = Host::FontWeight::SemiBold;
    Place(caption, x, top, width, 24);
}

Element& MakeButton(std::string_view row, Element& parent, const std::string& name) {
    if (row == "Primary")
        return Kit::PrimaryButton(name, parent, "OYNA", nullptr);
    if (row == "Secondary")
        return Kit::SecondaryButton(name, parent, "GERİ", nullptr);
    if (row == "Ghost")
        return Kit::GhostButton(name, parent, "İPTAL", nullptr);
    // Any row name other than the three above ends up here, so a new entry in ButtonRows needs its
    // own branch to get a different preset.
    return Kit::NeonButton(name, parent, "SAVAŞ", nullptr);
}

void Buttons(Element& area) {
    Caption(area, "DÜĞMELER", Left, 188);
    // Captions are matched to ButtonStates by index: both need the same order, and a state added
    // there needs a caption here, or the loop below reads past the end.
    const char* stateNames[] = {"NORMAL", "ÜZERİNDE", "BASILI", "SEÇİLİ", "KAPALI"};
    for (size_t column = 0; column < ButtonStates.size(); ++column) {
        Caption(area, stateNames[column], Left + float(column) * (ButtonWidth + ButtonGap), 224, ButtonWidth,
                TextAlign::MiddleCenter, Theme::InkFaint);
    }
    for (size_t row = 0; row < ButtonRows.size(); ++row) {
        for (size_t column = 0; column < ButtonStates.size(); ++column) {
            const std::string name = std::string(ButtonRows[row]) + "-" + std::string(ButtonStates[column]);
            Element& button = MakeButton(ButtonRows[row], area, name);
            // Rows are 96 + 16 = 112 apart, so the four tops are 256, 368, 480 and 592; the last
            // row ends at 688, above the next section's caption at 724.
            Place(button, Left + float(column) * (ButtonWidth + ButtonGap), 256 + float(row) * (96 + RowGap),
                  ButtonWidth, 96);
            Host::Ui::Button& b = *button.Get<Host::Ui::Button>();
            // The column index is cast straight to SelectionState, so the order of ButtonStates
            // must follow that enumeration.
            b.ShownStateOverride = SelectionState(column);
            b.Interactable = ButtonStates[column] != "Disabled";
            // A pressed neon button shows its flash at its brightest.
            if (Element* neon = button.FindChild("Neon"); neon != nullptr && ButtonStates[column] == "Pressed") {
                neon->Get<Image>()->Tint = Theme::Accent;
            }
        }
    }
}

void Fields(Element& area) {
    Caption(area, "ALANLAR", Left, 724);
    Element& user = Kit::Field("User", area, "KULLANICI ADI", "Kullanıcı adını yaz");
    // The builder returns the input element itself, so position and size go to its parent. Two
    // blocks of 464 with 16 between them fill the 944 column.
    Place(*user.Parent(), Left, 756, 464, 124);
    user.Get<InputField>()->Text = "Deniz Yılmaz";
    Element& password = Kit::Field("Password", area, "ŞİFRE", "En az 8 karakter", true);
    Place(*password.Parent(), Left + 480, 756, 464, 124);
    password.Get<InputField>()->Text = "gizli1234";
    // Only the user field gets the focus, so a focused and an unfocused field stand side by side.
    area.Owner().Focus(&user);
}

void Icons(Element& area) {
    Caption(area, "SİMGELER", Left, 912);
    const struct {
        SpritePtr sprite;
        const char* caption;
    } icons[] = {
        {UiSprites::Hamburger(), "MENÜ"}, {UiSprites::Gear(), "AYARLAR"}, {UiSprites::Swords(), "SAVAŞ"},
        {UiSprites::Isotope(), "İZOTOP"}, {UiSprites::Close(), "KAPAT"},  {UiSprites::Back(), "GERİ"},
    };
    // The gap is what six tiles leave over: (944 - 888) / 5 = 11.2, which puts the last tile's
    // right edge at 80 + 5 * 159.2 + 148 = 1024.
    constexpr float tile = 148, gap = (944 - 6 * tile) / 5;
    for (size_t i = 0; i < std::size(icons); ++i) {
        Element& card = Kit::Card("Icon", area, Theme::Surface, Theme::Line, int32_t(Theme::Radius));
        Place(card, Left + float(i) * (tile + gap), 944, tile, 104);
        // The picture is centred across the tile, (148 - 48) / 2 = 50 from its left, and ends at
        // 62, just above the label at 66.
        Place(Kit::Icon("Picture", card, icons[i].sprite, Theme::Ink, 48), (tile - 48) / 2, 14, 48, 48);
        Element& label =
            Kit::Label("Name", card, icons[i].caption, Theme::SizeTiny, Theme::InkSoft, TextAlign::MiddleCenter);
        label.Get<TextLabel>()->Wrap = false;
        Place(label, 0, 66, tile, 28);
    }
}

void FramedCard(Element& area) {
    Caption(area, "KART", RightColumn, 188);
    Element& card = Kit::Card("Card", area, Theme::Surface, Theme::Line);
    Place(card, RightColumn, 228, 736, 300);
    // Accent is rebuilt by channel to lower its alpha to 0.45; the brackets keep the full colour.
    Kit::NeonBorder(card, {Theme::Accent.R, Theme::Accent.G, Theme::Accent.B, 0.45f});
    Kit::Brackets(card, Theme::Accent);

    Place(Kit::Label("Title", card, "GÖREV: SİNYAL AVI", Theme::SizeHeading, Theme::Ink), 40, 32, 656, 52)
        .Get<TextLabel>()
        ->Weight = Host::FontWeight::Bold;
    // The colour in the markup is Theme::Gold written as hex; it does not follow the palette, so a
    // change to Gold has to be repeated here.
    Element& body = Kit::Label("Body", card,
                               "Üç maç kazan, takımını güçlendir. Ödül kutusu <color=#F1C644><b>Efsanevi</b></color> "
                               "bir parça içerir.",
                               Theme::SizeSmall, Theme::InkSoft, TextAlign::UpperLeft);
    Place(body, 40, 96, 656, 72);

    Element& stats = Kit::Rect("Stats", card);
    Place(stats, 40, 196, 656, 64);
    Kit::Row(stats, 12, {}, TextAlign::MiddleLeft);
    // The last entry's RarityColour(2, 3) is the legendary colour moved 60 % of the way to Gold,
    // which matches its level 3 caption.
    const struct {
        SpritePtr icon;
        Color colour;
        const char* text;
    } items[] = {
        {UiSprites::Isotope(), Theme::Gem, "1.250"},
        {UiSprites::Swords(), Theme::Good, "+24 sinyal"},
        {UiSprites::Gear(), Theme::RarityColour(2, 3), "Seviye 3"},
    };
    for (const auto& item : items) {
        Element& chip = Kit::Card("Chip", stats, Theme::SurfaceRaised, std::nullopt, Theme::RadiusButton);
        // The row arranges the chips, so each gets a fixed size rather than a Place call; three of
        // 200 with gaps of 12 take 624 of the 656 available.
        Kit::FixedSize(chip, 200, 64);
        Place(Kit::Icon("Icon", chip, item.icon, item.colour, 36), 16, 14, 36, 36);
        Place(Kit::Label("Value", chip, item.text, Theme::SizeSmall, Theme::Ink), 62, 0, 130, 64);
    }
}

void List(Element& area) {
    Caption(area, "LİSTE", RightColumn, 568);
    Element& card = Kit::Card("ListCard", area, Theme::Surface, Theme::Line);
    Place(card, RightColumn, 600, 360, 448);
    Element& inner = Kit::Rect("Inner", card);
    Kit::Stretch(inner, 12);
    Element& content = Kit::Scroll("List", inner, 8);
    // The hex values repeat Theme::Good and Theme::Bad and must be kept in step with them by hand.
    const char* results[] = {"<color=#55D68B>Zafer</color>", "<color=#E65353>Yenilgi</color>"};
    const char* changes[] = {"<color=#55D68B>+24</color>", "<color=#E65353>−18</color>"};
    // Twelve rows of 72 with gaps of 8 need 952, far more than the 448-high card, so the list has
    // something to scroll.
    for (int i = 0; i < 12; ++i) {
        Element& row = Kit::Card("Row", content, Theme::SurfaceRaised, std::nullopt, int32_t(Theme::Radius));
        Kit::FixedHeight(row, 72);
        Host::Ui::Button& touch = row.Add<Host::Ui::Button>();
        // The row is a plain card turned into a button, so its own image is set as the target of
        // the touch tints.
        touch.Target = row.Get<Image>();
        touch.Tints = Kit::TouchColours();
        // Despite its name this is an index into the two arrays above: 0 picks the victory texts,
        // 1 the defeat texts. Every third row is a defeat (i = 2, 5, 8, 11).
        const int win = i % 3 == 2 ? 1 : 0;
        Element& title = Kit::Label("Title", row, "Maç " + std::to_string(12 - i) + " · " + results[win],
                                    Theme::SizeSmall, Theme::Ink);
        // Title and change both stretch over the whole row and share it through opposite
        // alignment, so a much longer text would overlap the other.
        Kit::Stretch(title, 20);
        Element& change = Kit::Label("Change", row, std::string(changes[win]) + " " + std::string(Theme::RatingName),
                                     Theme::SizeSmall, Theme::InkSoft, TextAlign::MiddleRight);
        Kit::Stretch(change, 20);
    }
}

void GridOfItems(Element& area) {
    // The list card is 360 wide and 16 separates the two, so this card spans 1480 to 1840.
    const float x = RightColumn + 376;
    Caption(area, "IZGARA", x, 568);
    Element& card = Kit::Card("GridCard", area, Theme::Surface, Theme::Line);
    Place(card, x, 600, 360, 448);
    Element& inner = Kit::Rect("Inner", card);
    Kit::Stretch(inner, 12);
    // Three cells fit exactly: 3 * 104 + 2 * 12 = 336, the card's 360 less the inset of 12 on both
    // sides. Four rows need 452, more than the inner height of 424, so the grid scrolls.
    Element& content = Kit::ScrollGrid("Grid", inner, {104, 104}, {12, 12});
    const SpritePtr sprites[] = {UiSprites::Swords(), UiSprites::Isotope(), UiSprites::Gear()};
    for (int i = 0; i < 12; ++i) {
        // With three cells to a row, each column shows one rarity and each row one forge level, i
        // / 3. Cell 7 is rarity 1 at level 2: its icon is 40 % of the way to Gold, while its
        // border keeps the plain rarity colour.
        const int rarity = i % 3;
        Element& cell =
            Kit::Card("Cell", content, Theme::SurfaceRaised, Theme::RarityColour(rarity), Theme::RadiusButton);
        Place(Kit::Icon("Icon", cell, sprites[i % 3], Theme::RarityColour(rarity, i / 3), 56), 24, 14, 56, 56);
        Element& level = Kit::Label("Level", cell, "+" + std::to_string(i / 3), Theme::SizeTiny, Theme::InkSoft,
                                    TextAlign::MiddleCenter);
        Place(level, 0, 72, 104, 24);
    }
}

} // namespace

void BuildGallery(Element& root) {
    // The background goes into the root itself, not the safe area, so the safe area's bounds do
    // not limit it.
    Kit::Atmosphere(root, Theme::Accent);
    Element& area = Kit::SafeArea(root);
    Element& title = Kit::Label("Title", area, "ARAYÜZ GALERİSİ", Theme::SizeTitle, Theme::Ink);
    title.Get<TextLabel>()->Weight = Host::FontWeight::Bold;
    Place(title, Left, 40, 1200, 76);
    Place(Kit::Label("Subtitle", area, "Tema, düğmeler, alanlar, kartlar, listeler ve simgeler", Theme::SizeSmall,
                     Theme::InkSoft),
          Left, 116, 1200, 32);
    Buttons(area);
    Fields(area);
    Icons(area);
    FramedCard(area);
    List(area);
    GridOfItems(area);
}

} // namespace Quorvane::Ui::Gallery
