/*
 * Builds one tappable row per roster character and repaints the rows from the server client and
 * the loadout. Build creates the elements and stores pointers to the changing parts in a widget
 * per row; RefreshCollection then writes only texts, tints and the fragment bar through those
 * pointers, so Build has to come first. Lock state and fragments are read from the server client,
 * and stats and worn gear from the flow's loadout, at every refresh, so the page keeps no copy of
 * them. A tap leaves the page through OpenCharacter.
 */
#include "app/CollectionPage.h"

#include "app/CardMarks.h"
#include "app/Navigation.h"
#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"
#include "app/Soundtrack.h"
#include "app/SpriteLibrary.h"
#include "battle_scene/ClassEmblem.h"
#include "core/Roster.h"
#include "ui/Motion.h"

#include <algorithm>
#include <cctype>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;

namespace {

using namespace UiKit::Anchor;

constexpr const char* OpenText = "AÇIK";
constexpr const char* LockedText = "KİLİTLİ";
constexpr const char* LockedHint = "Kilitli kartlar mağazadan ya da maç ödülleriyle açılacak.";
constexpr Color LockedPortrait{0.4f, 0.4f, 0.45f, 1};
constexpr Color White{1, 1, 1, 1};

// The rows slide in from the left, each a little after the one before it.
constexpr float RowSlide = -18;
// Seconds added per row: the fourth row starts after 0.1 s, the twentieth after 0.5 s.
constexpr float RowDelayStep = 0.025f;
constexpr float RowRevealSeconds = 0.22f;

// The class chip and the stats each take a line of their own under the name: on one line they
// would be drawn over each other.
constexpr glm::vec2 NameAt{112, -8}, NameSize{340, 34};
// Offsets run down from the row's top edge: the name covers 8 to 42, the class 42 to 66 and the
// stats 68 to 96. A taller line has to push down the ones below it. The shared left edge of 112
// clears the portrait, which ends at 14 + 84 = 98.
constexpr glm::vec2 ClassAt{112, -42}, ClassSize{150, 24};
constexpr glm::vec2 SubAt{112, -68}, SubSize{340, 28};
// The fragment bar lies under the portrait, inside the row.
constexpr glm::vec2 FragmentAt{14, -47}, FragmentSize{84, 8};

// The unsigned char parameter matters: std::toupper is undefined for negative values, which bytes
// of non-ASCII text can be where char is signed.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// A stat with gear: the plain number while it equals the base, else tinted up (Good) or down (Bad).
template <size_t N>
void AppendStat(FixedText<N>& text, int32_t value, int32_t base) {
    if (value == base) {
        text << value;
        return;
    }
    // The colour tag wraps this number alone, so the unit words and the other stats keep the
    // label's own tint.
    text << "<color=#";
    text.Hex(value > base ? UiTheme::Good : UiTheme::Bad);
    text << ">" << value << "</color>";
}

// Uses `anchor` for both the anchors and the pivot, so `at` is the distance from a point of the
// row to the same point of the label. Wrapping is off because each label has a fixed height meant
// for one line.
Element& RowLabel(const char* name, Element& row, std::string text, float size, Color colour, TextAlign align,
                  glm::vec2 anchor, glm::vec2 at, glm::vec2 labelSize) {
    Element& element = UiKit::Label(name, row, std::move(text), size, colour, align);
    UiKit::Place(element, anchor, anchor, at, labelSize, anchor);
    LabelOf(element).Wrap = false;
    return element;
}

} // namespace

// Only the reference is kept, so the services must outlive the page.
CollectionPage::CollectionPage(ScreenServices& services) : _services(services) {}

// Appends to the stored rows without clearing them, so it is meant to run once per page; a second
// call would add every character again. Positions start at 1, which gives even the first row a
// short delay.
void CollectionPage::Build(Element& list) {
    int32_t position = 1;
    for (const Core::CharacterDefinition& character : Core::Roster::Characters()) {
        BuildCollectionRow(list, character, position++);
    }
}

void CollectionPage::BuildCollectionRow(Element& parent, const Core::CharacterDefinition& character, int32_t position) {
    CollectionWidget widget;
    widget.Name = character.Name;
    // The grid places the slot; the row slides inside it, where the grid does not put it back.
    Element& slot = UiKit::Rect("Slot_" + character.Name, parent);
    Element& row = UiKit::Panel("Card_" + character.Name, slot, UiTheme::Surface);
    UiKit::Stretch(row);
    Ui::Reveal::Ekle(row, RowSlide, RowDelayStep * float(position), RowRevealSeconds);
    widget.Row = row.Get<Image>();
    Host::Ui::Button& button = row.Add<Host::Ui::Button>();
    button.Target = widget.Row;
    button.Tints = UiKit::TouchColours();
    // The name is captured by value, so the handler does not depend on the `character` reference
    // after this method returns.
    button.OnClick.push_back([this, name = character.Name] { OpenCharacter(name); });

    const std::shared_ptr<Host::Sprite> picture = _services.Sprites.LoadSprite("Portraits/" + character.Name);
    Element& portrait = UiKit::Picture("Portrait", row);
    UiKit::Place(portrait, LeftMiddle, LeftMiddle, {14, 0}, {84, 84}, LeftMiddle);
    widget.Portrait = portrait.Get<Image>();
    // Without a portrait file the class's sign takes its place. StandIn records which of the two
    // was used, because RefreshRow picks the unlocked tint from it.
    widget.Portrait->Picture = picture ? picture : Host::Sprite::Whole(BattleScene::ClassEmblem(character.Class));
    widget.Portrait->PreserveAspect = true;
    // Keeps the picture from taking taps meant for the button on the row behind it; the fragment
    // bar and the gear markers do the same.
    widget.Portrait->HitTestable = false;
    widget.StandIn = picture == nullptr;

    Element& lock = UiKit::Icon("Lock", row, _services.Sprites.IconSprite("Icons/kilit"), UiTheme::Bad, 30);
    // Covers 70 to 100 across and 11 to 41 below the middle, which puts the lock over the
    // portrait's lower right corner.
    UiKit::Place(lock, LeftMiddle, LeftMiddle, {70, -26}, {30, 30}, LeftMiddle);
    widget.LockIcon = lock.Get<Image>();

    Element& track = UiKit::Card("FragTrack", row, {1, 1, 1, 0.1f}, std::nullopt, 3);
    // The portrait reaches 42 below the row's middle and the bar covers 43 to 51, so they stay one
    // unit apart. Left edge and width match the portrait's.
    UiKit::Place(track, LeftMiddle, LeftMiddle, FragmentAt, FragmentSize, LeftMiddle);
    track.Get<Image>()->HitTestable = false;
    Element& fill = UiKit::Card("FragFill", track, UiTheme::Gold, std::nullopt, 3);
    // Both anchors start at the left edge, which makes the fill empty. With all offsets at zero
    // its width comes from the anchors alone, so RefreshRow only has to move the right one.
    fill.SetAnchors({0, 0}, {0, 1});
    fill.SetPivot({0, 0.5f});
    fill.SetOffsetMin({0, 0});
    fill.SetOffsetMax({0, 0});
    fill.Get<Image>()->HitTestable = false;
    widget.FragmentTrack = &track;
    widget.FragmentFill = &fill;

    Element& title =
        RowLabel("Name", row, character.Name, 30, UiTheme::Ink, TextAlign::MiddleLeft, TopLeft, NameAt, NameSize);
    widget.Title = &LabelOf(title);
    widget.Title->Weight = Host::FontWeight::Bold;
    Element& chip = RowLabel("Class", row, Upper(ClassName(character.Class)), 20, UiTheme::ClassColour(character.Class),
                             TextAlign::MiddleLeft, TopLeft, ClassAt, ClassSize);
    widget.ClassChip = &LabelOf(chip);
    widget.ClassChip->Weight = Host::FontWeight::Bold;
    Element& sub = RowLabel("Sub", row, "", 20, UiTheme::InkSoft, TextAlign::MiddleLeft, TopLeft, SubAt, SubSize);
    widget.Sub = &LabelOf(sub);

    for (int32_t i = 0; i < Core::GearCatalog::SlotCount; ++i) {
        Element& dot = UiKit::Card("Dot" + std::to_string(i), row, UiTheme::Line, std::nullopt, 5);
        // Offsets count from the right edge, so the markers run left to right at -262, -242, -222
        // and so on; at 12 wide they leave gaps of 8.
        UiKit::Place(dot, RightMiddle, RightMiddle, {20.0f * float(i) - 262.0f, 0}, {12, 12}, RightMiddle);
        dot.Get<Image>()->HitTestable = false;
        widget.GearDots[size_t(i)] = dot.Get<Image>();
    }
    Element& status =
        RowLabel("Status", row, "", 24, UiTheme::InkFaint, TextAlign::MiddleRight, RightMiddle, {-44, 0}, {200, 34});
    widget.Status = &LabelOf(status);
    widget.Status->Weight = Host::FontWeight::Bold;
    RowLabel("Go", row, ">", 30, UiTheme::InkFaint, TextAlign::MiddleRight, RightMiddle, {-16, 0}, {24, 34});
    // The widget holds plain pointers into the element tree, so the row's elements must live as
    // long as this page is refreshed.
    _collectionRows.push_back(std::move(widget));
}

void CollectionPage::OpenCharacter(const std::string& name) {
    _services.Navigation.CloseMenu();
    _services.Flow.OpenLoadout(name);
    _services.Soundtrack.Konustur(name);
}

// --- Refresh ------------------------------------------------------------------------------------

int32_t CollectionPage::UnlockedCount() const {
    // Walks the roster rather than a list from the server, so the count can never exceed the
    // roster size shown beside it.
    int32_t open = 0;
    for (const Core::CharacterDefinition& character : Core::Roster::Characters()) {
        open += _services.Server.IsUnlocked(character.Name) ? 1 : 0;
    }
    return open;
}

void CollectionPage::RefreshCollection(TextLabel& body, int32_t open) {
    FixedText<160> count;
    count << open << " / " << int32_t(Core::Roster::Characters().size()) << " kart açık.\n" << LockedHint;
    SetText(body, count.View());
    for (CollectionWidget& row : _collectionRows) {
        RefreshRow(row);
    }
}

void CollectionPage::RefreshRow(CollectionWidget& row) {
    // Dereferenced without a check because the name was copied from a roster entry when the row
    // was built.
    const Core::CharacterDefinition& base = *Core::Roster::ByName(row.Name);
    const bool unlocked = _services.Server.IsUnlocked(row.Name);
    const int32_t fragments = _services.Server.FragmentsOf(row.Name);
    const int32_t needed = _services.Server.FragmentsNeeded();

    row.Row->Tint = unlocked ? UiTheme::SurfaceRaised : UiTheme::Surface;
    const Color shown = row.StandIn ? UiTheme::ClassColour(base.Class) : White;
    row.Portrait->Tint = unlocked ? shown : LockedPortrait;
    // If the lock picture could not be loaded the icon stays hidden; the dimmed portrait and the
    // status text still mark the card as locked.
    row.LockIcon->Enabled = !unlocked && row.LockIcon->Picture != nullptr;

    const Core::GearCatalog::Stats stats = _services.Flow.Loadout().StatsFor(row.Name);
    // Sized for the colour tags as well as the digits, since all three stats may carry a tag at
    // once.
    FixedText<160> sub;
    AppendStat(sub, stats.Attack, base.Attack);
    sub << " SAL / ";
    AppendStat(sub, stats.Defense, base.Defense);
    sub << " SAV / ";
    AppendStat(sub, stats.Speed, base.Speed);
    sub << " HIZ";
    SetText(*row.Sub, sub.View());
    ShowGearDots(row.GearDots, _services.Flow.Loadout().EquippedOn(row.Name));

    // Being unlocked wins over fragments: an open card with fragments left over still reads as
    // open and shows no bar. A locked one shows its fragment count from the first fragment on.
    if (unlocked) {
        SetText(*row.Status, OpenText);
        row.Status->Tint = UiTheme::Good;
    } else if (fragments < 1) {
        SetText(*row.Status, LockedText);
        row.Status->Tint = UiTheme::InkFaint;
    } else {
        FixedText<32> parts;
        parts << fragments << "/" << needed << " parça";
        SetText(*row.Status, parts.View());
        row.Status->Tint = UiTheme::Gold;
    }

    const bool progressing = !unlocked && fragments > 0;
    row.FragmentTrack->SetActive(progressing);
    if (progressing) {
        // A requirement below 2 is treated as 1, which also avoids dividing by zero. With 3 of 10
        // fragments the bar fills to 0.3, and 12 of 10 is held at 1.
        const float share = std::clamp(float(fragments) / float(needed < 2 ? 1 : needed), 0.0f, 1.0f);
        row.FragmentFill->SetAnchors({0, 0}, {share, 1});
    }
    // Gold marks a locked card with fragments, matching its status text and bar; otherwise the
    // title is full ink when open and faint when locked.
    row.Title->Tint = progressing ? UiTheme::Gold : unlocked ? UiTheme::Ink : UiTheme::InkFaint;
}

} // namespace Quorvane::App
