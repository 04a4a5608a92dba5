/*
 * Builds the page of one character once and then brings it up to date every frame from the flow,
 * the server and the loadout. Build creates the widgets, keeps raw pointers to them and composes
 * the fixed texts of each gear key, so it has to run before the first refresh. RefreshLoadout
 * finds the inspected character, fits the layout to the window and hands one snapshot to the
 * refresh methods, which pull current values instead of waiting for change events. The button
 * handlers alter the loadout or ask the server, and the page shows the outcome on a later refresh.
 * The refresh methods share one text buffer, so each composed text must reach its label before the
 * next one is begun.
 */
#include "app/LoadoutScreen.h"

#include "app/SetupSave.h"
#include "app/SpriteLibrary.h"
#include "audio/UiSound.h"
#include "core/Roster.h"
#include "host/app/Host.h"
#include "presentation/CharacterLore.h"
#include "ui/UiSprites.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;
namespace GearCatalog = Core::GearCatalog;

namespace {

constexpr const char* LockedClassSuffix = "  ·  KİLİTLİ";
constexpr const char* UnlockText = "KİLİDİ AÇ";
constexpr const char* UnlockingText = "AÇILIYOR…";
constexpr const char* NotForSaleText = "SATIŞTA DEĞİL";
constexpr const char* NotForSaleNote = "Bu kart mağazada satılmıyor.";
constexpr const char* PriceLoadingText = "YÜKLENİYOR…";
constexpr const char* PriceLoadingNote = "Mağazadan fiyat soruluyor…";
constexpr const char* PriceMissingText = "FİYAT ALINAMADI";
constexpr const char* EquipText = "TAK";
constexpr const char* TakeOffText = "ÇIKAR";
constexpr const char* NotOwnedText = "KİLİTLİ";
constexpr const char* LockedToggleText = "—";
// Prefix of a character's shop id, joined with the character's name. The purchase in
// KartKilidiniAc and the price lookup in RefreshUnlock both build the id from it, so the price
// shown and the thing bought stay the same item.
constexpr const char* CharacterSku = "char:";
// The colours of the notes inside rich texts: red for what is in the way, grey for the rest.
constexpr const char* RedTag = "<color=#E05C5A>";
constexpr const char* GreyTag = "<color=#6F7683>";
constexpr const char* BaseStatTag = "<color=#6E7580>";
constexpr const char* EndTag = "</color>";

// A row: the name, two lines for the status, the tier badge, each band clear of the others and
// of the row's edges.
constexpr glm::vec2 GearCell{596, 132};
// In a portrait window two columns of taller rows share the width and reach down the height.
constexpr float PortraitGearHeight = 176, GearSpacing = 16;
// Horizontal bands of a gear row: texts start at 108, to the right of the icon, which spans 18 to
// 94. The toggle is 120 wide and stands 14 in from the right edge.
constexpr float GearTextX = 108, ToggleWidth = 120, ToggleInset = 14;
// The gear grid starts this far below the top; the page keeps room for two of its rows under it.
constexpr float GearTop = 628;
// The 12 is the vertical gap between two rows of the grid and the 24 the margin under it, so the
// page needs 628 + 264 + 12 + 24 = 928 units. Change it together with the grid's spacing and
// offsets in Build.
constexpr float PageHeight = GearTop + 2 * GearCell.y + 12 + 24;
// The lore column starts right of the portrait; the stat card stands at the right edge.
constexpr float LoreLeft = 414, LoreWidth = 620, StatCardWidth = 420, Margin = 24;
// The slot line keeps clear of the name's place.
constexpr float NameRight = 144 + 700, SlotLineWidth = 760;

struct StatRow {
    const char* Icon;
    Color Tint;
    const char* Name;
};
// The order is a contract: RefreshStats fills the value labels by index as attack, defence, speed.
// A row moved here without moving the values there would put a number beside the wrong name, and a
// fourth row would not fit the three-element label array.
constexpr StatRow StatRows[] = {
    {"Icons/saldiri", UiTheme::Bad, "SALDIRI"},
    {"Icons/savunma", UiTheme::Accent, "SAVUNMA"},
    {"Icons/hiz", UiTheme::Good, "HIZ"},
};

// Writes the number straight onto the text without a temporary string. The longest value,
// -2147483648, takes 11 characters, so the buffer of 12 holds every int32_t and the conversion
// cannot run out of room. to_chars adds no terminator, hence the append by range.
void Append(std::string& text, int32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// Six upper-case hexadecimal digits, each channel times 255, rounded.
std::string Hex(const Color& colour) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const float channel : {colour.R, colour.G, colour.B}) {
        // The clamp keeps both digit indexes within 0 to 15 even for a channel outside 0 to 1. A
        // channel of 0.5 gives 127.5, rounds to 128 and is written as "80".
        const int32_t byte = std::clamp(int32_t(std::lround(channel * 255.0f)), 0, 255);
        hex += Digits[byte / 16];
        hex += Digits[byte % 16];
    }
    return hex;
}

// Latin capitals whatever the player's language: "Efsanevi" becomes "EFSANEVI".
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // Compares against plain ASCII only, so the bytes of multi-byte UTF-8 letters fall outside
        // the range and pass through unchanged.
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return upper;
}

Color WithAlpha(Color colour, float alpha) {
    colour.A = alpha;
    return colour;
}

// Sets weight and wrapping in one call and returns the label, so a builder can style it and store
// the pointer in the same statement.
TextLabel& Styled(Element& element, Host::FontWeight weight, bool wrap) {
    TextLabel& label = LabelOf(element);
    label.Weight = weight;
    label.Wrap = wrap;
    return label;
}

} // namespace

LoadoutScreen::LoadoutScreen(ScreenServices& services, SetupSave& setupSave)
    : _services(services), _setupSave(setupSave) {}

const char* LoadoutScreen::SlotAdi(Core::GearSlot slot) {
    switch (slot) {
    // Any slot other than weapon and armour falls to the default, here and in SlotIcon, so a slot
    // added to the enum would silently take the third slot's name and sign.
    case Core::GearSlot::Weapon: return "Silah";
    case Core::GearSlot::Armor: return "Zirh";
    default: return "Tilsim";
    }
}

const char* LoadoutScreen::SlotIcon(Core::GearSlot slot) {
    switch (slot) {
    case Core::GearSlot::Weapon: return "Icons/yuva_silah";
    case Core::GearSlot::Armor: return "Icons/yuva_zirh";
    default: return "Icons/yuva_tilsim";
    }
}

// --- Building -----------------------------------------------------------------------------------

void LoadoutScreen::Build(Element& parent) {
    Element& root = BuildScreenRoot("LoadoutScreen", parent);
    _loadoutScreen = &root;
    UiKit::Atmosphere(root, UiTheme::Accent);
    Element& screen = TallPage("Page", root);
    _loadoutPage = &screen;
    BuildHeader(screen);
    BuildStatCard(screen);
    BuildUnlock(screen);

    Element& title = UiKit::Label("GearTitle", screen, "KUŞAM", 30, UiTheme::Accent);
    UiKit::Place(title, {0, 1}, {0, 1}, {24, -580}, {400, 36});
    LabelOf(title).Weight = Host::FontWeight::Bold;
    Element& gearArea = UiKit::Rect("GearScroll", screen);
    // The area is stretched over the whole page and then inset: 24 at the left, right and bottom,
    // GearTop at the top. It therefore follows the page's size without any work in FitToWindow.
    gearArea.SetAnchors({0, 0}, {1, 1});
    gearArea.SetOffsetMin({24, 24});
    gearArea.SetOffsetMax({-24, -GearTop});
    _gearGrid = &UiKit::ScrollGrid("GearGrid", gearArea, GearCell, {GearSpacing, 12});
    // The rows start under the title rather than centred in whatever width is left over.
    _gearGrid->Get<Host::Ui::GridLayout>()->ChildAlignment = TextAlign::UpperLeft;

    for (const Core::GearSlot slot : GearCatalog::Slots) {
        for (const Core::GearDefinition* gear : GearCatalog::ForSlot(slot)) {
            // The upper bound is included, so each item yields MaxForgeLevel + 1 entries, with
            // level 0 as the base item. All of them get their texts now; a row is built later,
            // when KusamSatirlariniEsle first lists the key.
            for (int32_t level = 0; level <= GearCatalog::MaxForgeLevel; ++level) {
                GearKey entry;
                entry.Key = GearCatalog::WithLevel(gear->Id, level);
                entry.Gear = gear;
                entry.Level = level;
                entry.Name = GearCatalog::DisplayName(entry.Key);
                entry.Badge = Upper(GearCatalog::TierName(entry.Key));
                entry.Summary = GearCatalog::SummaryOf(entry.Key);
                entry.Colour = Hex(UiTheme::RarityColour(gear->Rarity, level));
                const std::string key = entry.Key;
                // Entries of a std::map keep their address when others are added. The pointers in
                // _keys, the Id of each row and the reference captured by each toggle depend on
                // that; a container that moves its elements would leave them dangling.
                _keys.push_back(&_keyTexts.emplace(key, std::move(entry)).first->second);
            }
        }
    }
    // Runs parallel to _keys: index i in one is index i in the other, so both must keep the same
    // length.
    _listed.assign(_keys.size(), false);
    _activeRows.reserve(_keys.size());
}

void LoadoutScreen::BuildHeader(Element& screen) {
    Element& back = UiKit::NeonButton(
        "Back", screen, "", [this] { _services.Flow.Back(); }, UiTheme::InkSoft, 24);
    UiKit::Place(back, {0, 1}, {0, 1}, {24, -24}, {96, 96});
    Element& arrow = UiKit::Picture("Icon", back, nullptr, UiTheme::InkSoft);
    Image& arrowImage = *arrow.Get<Image>();
    arrowImage.Picture = Ui::UiSprites::Back();
    arrowImage.PreserveAspect = true;
    // The arrow lies on top of the button, so it is taken out of hit testing to let a click reach
    // the button beneath. The icon of a gear row is likewise left out.
    arrowImage.HitTestable = false;
    UiKit::Center(arrow, 38, 38);

    Element& name = UiKit::Label("Name", screen, "", 68, UiTheme::Ink);
    UiKit::Place(name, {0, 1}, {0, 1}, {144, -24}, {700, 84});
    _loadName = &Styled(name, Host::FontWeight::Bold, false);

    Element& slots = UiKit::Label("Slots", screen, "", 24, UiTheme::Ink, TextAlign::MiddleRight);
    UiKit::Place(slots, {1, 1}, {1, 1}, {-24, -24}, {760, 44}, glm::vec2(1, 1));
    _loadSlots = &Styled(slots, Host::FontWeight::Regular, false);
    _loadSlots->AutoSize = true;
    _loadSlots->MinSize = 16;
    _loadSlots->MaxSize = 24;
    _slotLine = &slots;

    _loadPortrait = BuildPortrait(screen, {0, 1}, {24, -140}, {360, 360});

    Element& className = UiKit::Label("Class", screen, "", 40, UiTheme::Accent);
    UiKit::Place(className, {0, 1}, {0, 1}, {LoreLeft, -140}, {LoreWidth, 44});
    _loadClass = &LabelOf(className);
    _loadStory = &Paragraph(screen, LoreLeft, -192, LoreWidth, 92);
    _loadRole = &Paragraph(screen, LoreLeft, -292, LoreWidth, 64);
    _loadTactic = &Paragraph(screen, LoreLeft, -364, LoreWidth, 96);
    _loadPassive = &Paragraph(screen, LoreLeft, -468, LoreWidth, 64);
    // Finds the paragraphs by position: the last four children of the page are story, role, tactic
    // and passive. This holds while each Paragraph call adds exactly one child to the page and
    // nothing else is added between those calls and this line.
    _loreColumn = {&className, &screen.Child(screen.ChildCount() - 4), &screen.Child(screen.ChildCount() - 3),
                   &screen.Child(screen.ChildCount() - 2), &screen.Child(screen.ChildCount() - 1)};
}

// In a portrait window the gear rows come in two columns of taller rows. On a screen narrower than
// the reference (4:3 tablets are 1440 units wide) the lore column stops short of the stat card and its paragraphs
// shrink to fit; the slot line narrows likewise.
void LoadoutScreen::FitToWindow() {
    const glm::vec2 size = _loadoutScreen->Rect().Size();
    const float width = size.x;
    // Runs every frame, so an unchanged size leaves at once. A width of zero means there is no
    // layout to fit to yet, and it is not remembered, so the next frame tries again. The
    // remembered size starts at -1, -1, which no real window equals.
    if (size == _fittedTo || width <= 0) {
        return;
    }
    _fittedTo = size;
    const bool portrait = size.y > size.x;
    // What is left after both margins and the gap between columns, halved. A portrait window 1440
    // wide gives (1440 - 48 - 16) / 2 = 688, so rows become 688 by 176; a row is never made
    // narrower than its landscape width of 596.
    const float halfWidth = (width - 2 * Margin - GearSpacing) / 2;
    _gearGrid->Get<Host::Ui::GridLayout>()->CellSize =
        portrait ? glm::vec2(std::max(GearCell.x, halfWidth), PortraitGearHeight) : GearCell;
    // At 1440 wide the column gets 1440 - 414 - 420 - 48 = 558 units. From 1502 upwards it has its
    // full 620, and the floor of 200 keeps a very narrow window from producing a zero or negative
    // width.
    const float lore = std::clamp(width - LoreLeft - StatCardWidth - 2 * Margin, 200.0f, LoreWidth);
    for (Element* element : _loreColumn) {
        element->SetSizeAlong(0, lore);
    }
    // The same idea for the slot line, which is anchored at the right and so gives way on its left
    // side: at 1440 wide it gets 1440 - 24 - 844 - 24 = 548, at 1920 the full 760.
    _slotLine->SetSizeAlong(0, std::clamp(width - Margin - NameRight - Margin, 200.0f, SlotLineWidth));
}

// A wrapping paragraph of the lore. The longest texts shrink a little to stay in their place.
TextLabel& LoadoutScreen::Paragraph(Element& parent, float x, float y, float w, float h) {
    Element& text = UiKit::Label("Text", parent, "", 24, UiTheme::InkSoft);
    UiKit::Place(text, {0, 1}, {0, 1}, {x, y}, {w, h});
    TextLabel& label = LabelOf(text);
    label.AutoSize = true;
    label.MinSize = 18;
    label.MaxSize = 24;
    return label;
}

void LoadoutScreen::BuildStatCard(Element& screen) {
    Element& card = UiKit::Card("StatCard", screen, UiTheme::Surface, std::nullopt, 16);
    UiKit::Place(card, {1, 1}, {1, 1}, {-24, -140}, {420, 330}, glm::vec2(1, 1));
    UiKit::NeonBorder(card, WithAlpha(UiTheme::Accent, 0.55f), 16, 8);
    UiKit::Brackets(card, WithAlpha(UiTheme::Accent, 0.7f), 26);
    Element& title = UiKit::Label("StatTitle", card, "STATLAR", 24, UiTheme::Accent, TextAlign::MiddleCenter);
    UiKit::Place(title, {0, 1}, {1, 1}, {0, -18}, {0, 34});
    TextLabel& titleLabel = LabelOf(title);
    titleLabel.Weight = Host::FontWeight::Bold;
    titleLabel.CharacterSpacing = 6;

    for (size_t i = 0; i < std::size(StatRows); ++i) {
        const StatRow& row = StatRows[i];
        // Rows step down by 78, which puts them at -76, -154 and -232. The last value ends at
        // -282, inside the card's height of 330.
        const float y = -76.0f - 78.0f * float(i);
        Element& icon = UiKit::Icon("Icon", card, _services.Sprites.IconSprite(row.Icon), row.Tint, 40);
        UiKit::Place(icon, {0, 1}, {0, 1}, {26, y}, {40, 40});
        Element& name = UiKit::Label("Name", card, row.Name, 20, UiTheme::InkSoft);
        UiKit::Place(name, {0, 1}, {0, 1}, {78, y - 2}, {160, 26});
        LabelOf(name).Wrap = false;
        Element& value = UiKit::Label("Value", card, "", 40, UiTheme::Ink, TextAlign::MiddleRight);
        UiKit::Place(value, {1, 1}, {1, 1}, {-24, y - 4}, {260, 46}, glm::vec2(1, 1));
        _loadStatValues[i] = &Styled(value, Host::FontWeight::Bold, false);
    }

    // The comparison in one line, kept for the developer tools; the card shows it.
    Element& stats = UiKit::Label("Stats", screen, "", 30, UiTheme::Ink);
    UiKit::Place(stats, {0, 1}, {0, 1}, {24, -520}, {900, 40});
    LabelOf(stats).Wrap = false;
    stats.SetActive(false);
    _loadStats = &LabelOf(stats);
}

void LoadoutScreen::BuildUnlock(Element& screen) {
    Element& unlock = UiKit::NeonButton(
        "Unlock", screen, UnlockText, [this] { KartKilidiniAc(); }, UiTheme::Gold, 24);
    NoWrap(unlock);
    UiKit::Place(unlock, {1, 1}, {1, 1}, {-24, -486}, {420, 96}, glm::vec2(1, 1));
    _unlockButton = &unlock;
    _loadUnlock = unlock.Get<Host::Ui::Button>();
    _loadUnlockLabel = &CaptionOf(unlock);

    // Between the button and the gear grid, clear of both.
    Element& note =
        UiKit::Label("UnlockNote", screen, "", UiTheme::SizeTiny, UiTheme::InkFaint, TextAlign::MiddleCenter);
    // Vertical bands on the right edge: the card ends at -470, the button covers -486 to -582, and
    // this note has 628 - 584 - 4 = 40 units from -584 to -624, just above the gear grid. Moving
    // one of them means recomputing the others.
    UiKit::Place(note, {1, 1}, {1, 1}, {-24, -584}, {420, GearTop - 584 - 4}, glm::vec2(1, 1));
    LabelOf(note).AutoSize = true; // a long refusal shrinks as far as it stays readable
    LabelOf(note).MaxSize = UiTheme::SizeTiny;
    _unlockNote = &note;
    _loadUnlockNote = &LabelOf(note);
}

LoadoutScreen::GearWidget& LoadoutScreen::BuildGearRow(Element& parent, const GearKey& key) {
    GearWidget row;
    // The row keeps the address of the key, and so does its toggle, so the key passed in must be
    // an entry of _keyTexts and not a temporary.
    row.Id = &key;
    Element& cell = UiKit::Panel("Gear_" + key.Key, parent, UiTheme::Surface);
    row.Cell = &cell;
    row.Row = cell.Get<Image>();

    const Color rarity = UiTheme::RarityColour(key.Gear->Rarity, key.Level);
    Element& bar = UiKit::Panel("Rarity", cell, rarity);
    bar.SetAnchors({0, 0}, {0, 1});
    bar.SetOffsetMin({0, 0});
    bar.SetOffsetMax({6, 0});
    row.RarityBar = bar.Get<Image>();

    // An item without a packaged picture shows its slot's sign, faint.
    const std::shared_ptr<Host::Sprite> picture = _services.Sprites.LoadSprite("Items/" + key.Gear->Id);
    Element& icon = UiKit::Picture("Icon", cell, nullptr, picture ? UiTheme::Ink : UiTheme::InkFaint);
    UiKit::Place(icon, {0, 0.5f}, {0, 0.5f}, {18, 0}, {76, 76}, glm::vec2(0, 0.5f));
    row.Icon = icon.Get<Image>();
    row.Icon->Tint = picture ? Color{1, 1, 1, 1} : UiTheme::InkFaint;
    row.Icon->Picture = picture ? picture : _services.Sprites.IconSprite(SlotIcon(key.Gear->Slot));
    row.Icon->PreserveAspect = true;
    row.Icon->HitTestable = false;

    // 596 - 108 - 14 - 120 - 12 leaves 342 units, the last 12 being the gap before the button. It
    // is measured on the landscape row, so wider portrait rows keep the same wrapping.
    const float textWidth = GearCell.x - GearTextX - ToggleInset - ToggleWidth - 12;
    // The texts hang from the row's middle, as the icon and the button sit on it, so a taller row
    // keeps them together.
    constexpr float RowMiddle = GearCell.y / 2;
    constexpr glm::vec2 LeftMiddle{0, 0.5f}, TopLeft{0, 1};
    Element& name = UiKit::Label("Name", cell, key.Name, 30, UiTheme::Ink);
    // RowMiddle is 66, so in a row 132 high the name starts 12 below the top, the status covers 48
    // to 98 and the badge 98 to 122. In a portrait row of 176 the whole group sits 22 lower.
    UiKit::Place(name, LeftMiddle, LeftMiddle, {GearTextX, RowMiddle - 12}, {textWidth, 34}, TopLeft);
    row.Name = &Styled(name, Host::FontWeight::Bold, false);
    // The status line reaches up to the button and wraps onto a second line before it: every row
    // of the grid shows it at the same size.
    Element& sub = UiKit::Label("Sub", cell, "", UiTheme::SizeTiny, UiTheme::InkSoft);
    UiKit::Place(sub, LeftMiddle, LeftMiddle, {GearTextX, RowMiddle - 48}, {textWidth, 50}, TopLeft);
    row.Sub = &Styled(sub, Host::FontWeight::Regular, true);
    Element& badge = UiKit::Label("Rarity", cell, key.Badge, UiTheme::SizeTiny, rarity);
    UiKit::Place(badge, LeftMiddle, LeftMiddle, {GearTextX, RowMiddle - 98}, {200, 24}, TopLeft);
    row.Badge = &Styled(badge, Host::FontWeight::Bold, false);

    Element& toggle = UiKit::Button(
        "Toggle", cell, EquipText,
        [this, &key] {
            // Rows are reused from one character to the next, so the wearer is looked up at the
            // click and not captured when the row is built.
            const std::optional<std::string>& name = _services.Flow.Inspected();
            // The setup is marked for SetupSave only when Toggle returns true; a click that Toggle
            // turns down leaves it unmarked.
            if (name && _services.Flow.Loadout().Toggle(*name, key.Key)) {
                _setupSave.KurulumuIsaretle();
            }
        },
        UiTheme::SurfaceRaised, 24);
    UiKit::Place(toggle, {1, 0.5f}, {1, 0.5f}, {-ToggleInset, 0}, {ToggleWidth, 72}, glm::vec2(1, 0.5f));
    row.Toggle = toggle.Get<Host::Ui::Button>();
    row.ToggleLabel = &CaptionOf(toggle);
    // The map stores a copy of the filled struct, and the reference to that copy stays valid as
    // more rows are added, which lets _activeRows hold plain pointers.
    return _gearRows.emplace(key.Key, row).first->second;
}

// --- Actions ------------------------------------------------------------------------------------

void LoadoutScreen::KartKilidiniAc() {
    Server::GameServer& server = _services.Server;
    const std::optional<std::string>& name = _services.Flow.Inspected();
    // One purchase at a time: the busy flag stops a second click from ordering the same unlock
    // again before the first answer.
    if (!server.IsSignedIn() || _unlockBusy || !name) {
        return;
    }
    // Set before the call, so the order holds even if the answer arrives before Buy returns. Until
    // the answer clears it, RefreshUnlock keeps the button disabled and its caption on the
    // unlocking text.
    _unlockBusy = true;
    _unlockError.reset();
    server.Buy(
        CharacterSku + *name,
        [this](bool ok, const std::string& error) {
            _unlockBusy = false;
            if (ok) {
                _services.Sound.Confirm();
                // Nothing is marked as unlocked here. The page changes when the server object
                // reports the character as unlocked on a later refresh.
                ProfiliTazele(_services.Server);
            } else {
                _unlockError = error;
                _services.Sound.Error();
            }
        },
        1);
}

// --- Refresh ------------------------------------------------------------------------------------

void LoadoutScreen::RefreshLoadout() {
    const std::optional<std::string>& inspected = _services.Flow.Inspected();
    const Core::CharacterDefinition* character = inspected ? Core::Roster::ByName(*inspected) : nullptr;
    // With nobody inspected, or a name the roster does not know, there is nothing to draw, so the
    // page closes itself and the rest of the refresh, which needs a character, is skipped.
    if (character == nullptr) {
        _services.Flow.CloseLoadout();
        return;
    }
    // The lock is read once, so the class line, the unlock block and the gear rows all agree
    // within a frame.
    const Shown shown{character, _services.Server.IsUnlocked(character->Name)};
    FitToWindow();
    FitTallPage(*_loadoutPage, PageHeight);
    ShowCharacter(shown);
    RefreshStats(shown);
    RefreshSlots(character->Name);
    // The unlock block shows exactly while the character is locked.
    _unlockButton->SetActive(!shown.Unlocked);
    _unlockNote->SetActive(!shown.Unlocked);
    if (!shown.Unlocked) {
        RefreshUnlock(character->Name);
    }
    // Must come before the loop, because it rebuilds the list of rows the loop walks.
    KusamSatirlariniEsle();
    for (GearWidget* row : _activeRows) {
        RefreshGearRow(*row, shown);
    }
}

// What changes only with the character or its lock: the name, the class line, the portrait and
// the lore.
void LoadoutScreen::ShowCharacter(const Shown& shown) {
    const Core::CharacterDefinition& character = *shown.Character;
    const bool newCharacter = _shownName != character.Name;
    // The remembered lock starts empty, which differs from both true and false, so the first call
    // always fills the page. An unlock of the character on show passes too, but skips the block
    // for a new character.
    if (!newCharacter && _shownUnlocked == shown.Unlocked) {
        return;
    }
    if (newCharacter) {
        _shownName = character.Name;
        // The grid is shared by all characters, so it would otherwise open at the scroll position
        // left by the previous one. The stored refusal is dropped for the same reason: it belonged
        // to the other character's purchase.
        UiKit::ScrollToTop(*_gearGrid);
        _unlockError.reset();
        _catalogRetry.AgainIfFailed();
        SetText(*_loadName, Upper(character.Name));
        SetPortrait(_loadPortrait, _services.Sprites, character);
        const Presentation::LoreEntry* lore = Presentation::CharacterLore::For(character.Name);
        SetText(*_loadStory, lore != nullptr ? lore->Story() : "");
        SetText(*_loadRole, lore != nullptr ? "ROLÜ — " + lore->Role() : "ROLÜ — ");
        SetText(*_loadTactic, lore != nullptr ? "NASIL OYNANIR — " + lore->Tactic() : "NASIL OYNANIR — ");
        SetText(*_loadPassive, "PASİF — " + character.PassiveText);
    }
    _shownUnlocked = shown.Unlocked;
    const std::string className = ClassName(character.Class);
    SetText(*_loadClass, shown.Unlocked ? className : className + LockedClassSuffix);
    TintPortrait(_loadPortrait, shown.Unlocked);
}

void LoadoutScreen::RefreshStats(const Shown& shown) {
    const Core::CharacterDefinition& base = *shown.Character;
    const GearCatalog::Stats effective = _services.Flow.Loadout().StatsFor(base.Name);
    const std::array<int32_t, 3> bases{base.Attack, base.Defense, base.Speed};
    const std::array<int32_t, 3> values{effective.Attack, effective.Defense, effective.Speed};
    static constexpr const char* Short[] = {"SAL ", "SAV ", "HIZ "};

    // With attack 10 raised to 12 and the rest unchanged at 8 and 5, the line reads "SAL 10→12
    // SAV 8→8   HIZ 5→5".
    _text.clear();
    for (size_t i = 0; i < 3; ++i) {
        _text += i == 0 ? "" : "   ";
        _text += Short[i];
        Append(_text, bases[i]);
        _text += "→";
        Append(_text, values[i]);
    }
    SetText(*_loadStats, _text);

    for (size_t i = 0; i < 3; ++i) {
        TextLabel& label = *_loadStatValues[i];
        _text.clear();
        // The base is shown only where gear changes it: 10 raised to 12 reads "10 → 12" with the
        // base in grey and the label in the good colour, a drop to 9 takes the bad colour, and an
        // unchanged 10 stands alone in plain ink.
        if (values[i] != bases[i]) {
            _text += BaseStatTag;
            Append(_text, bases[i]);
            _text += EndTag;
            _text += " → ";
        }
        Append(_text, values[i]);
        SetText(label, _text);
        label.Tint = values[i] == bases[i] ? UiTheme::Ink : values[i] > bases[i] ? UiTheme::Good : UiTheme::Bad;
    }
}

void LoadoutScreen::RefreshSlots(const std::string& name) {
    _text.clear();
    for (const Core::GearSlot slot : GearCatalog::Slots) {
        _text += slot == GearCatalog::Slots.front() ? "" : "   ";
        const std::optional<std::string> key = _services.Flow.Loadout().KeyInSlot(name, slot);
        // A key the catalog cannot resolve is treated like an empty slot, giving "Silah: boş" for
        // the weapon. The check also guards the dereference of ById in the fallback below.
        if (key && GearCatalog::ById(*key) != nullptr) {
            // A key the server wrote another way than the grid ("w_ark@03") is named on the spot.
            _text += "<color=#";
            if (const GearKey* entry = KeyEntry(*key)) {
                _text += entry->Colour;
                _text += ">";
                _text += entry->Name;
            } else {
                const Core::GearDefinition& gear = *GearCatalog::ById(*key);
                _text += Hex(UiTheme::RarityColour(gear.Rarity, GearCatalog::LevelOf(*key)));
                _text += ">";
                _text += GearCatalog::DisplayName(*key);
            }
            _text += EndTag;
        } else {
            _text += GreyTag;
            _text += SlotAdi(slot);
            _text += ": boş";
            _text += EndTag;
        }
    }
    SetText(*_loadSlots, _text);
}

void LoadoutScreen::RefreshUnlock(const std::string& name) {
    Server::GameServer& server = _services.Server;
    const Host::FrameClock& clock = _services.Host.Clock();
    if (server.Catalog().empty() && server.IsSignedIn() && _catalogRetry.Due(clock)) {
        // Recorded before the request goes out, so that the answer always follows it, even one
        // delivered during the call.
        _catalogRetry.Sent();
        server.FetchCatalog([this](bool ok, const std::string& error) {
            _catalogRetry.Answered(ok, _services.Host.Clock());
            _catalogError = ok ? std::string() : error;
        });
    }
    // "Not for sale" only when a catalog came and has no price for the card.
    const bool priced = !server.Catalog().empty() || !server.IsSignedIn();
    _sku.assign(CharacterSku);
    _sku += name;
    const int32_t price = ShopFiyati(server, _sku);
    // Without a player profile the balance counts as zero, so any real price stays out of reach.
    const int32_t credits = server.Player() ? server.Player()->credits : 0;
    // A price below 1 means there is no offer. It needs its own test, because a balance of 0 would
    // satisfy credits >= price for a price of 0. At a price of 300, a balance of 300 enables the
    // button and 299 does not.
    _loadUnlock->Interactable = price >= 1 && !_unlockBusy && credits >= price;

    _text.clear();
    // The order matters: a running purchase outranks everything, and a missing catalog is tested
    // before the price, since without a catalog a low price says nothing about whether the card is
    // sold.
    if (_unlockBusy) {
        _text += UnlockingText;
    } else if (!priced) {
        _text += _catalogRetry.Failed() ? PriceMissingText : PriceLoadingText;
    } else if (price < 1) {
        _text += NotForSaleText;
    } else {
        _text += UnlockText;
        _text += "  ·  ";
        Append(_text, price);
    }
    SetText(*_loadUnlockLabel, _text);

    // A refusal is the server's own text, shown as it came.
    const bool missing = !priced && _catalogRetry.Failed();
    // Tags are interpreted only in the notes composed here, which use them for colour. Text from
    // the server is shown literally, so an angle bracket in it cannot restyle or swallow part of
    // the message.
    _loadUnlockNote->RichText = !_unlockError && !missing;
    _loadUnlockNote->Tint = _unlockError || missing ? UiTheme::Bad : UiTheme::InkFaint;
    _text.clear();
    // A refusal comes first so that it is not covered by the price notes. With a price of 300 and
    // 120 credits the shortfall branch gives "180 elmas eksik."; with 300 or more the balance is
    // shown instead.
    if (_unlockError) {
        _text += *_unlockError;
    } else if (missing) {
        _text += _catalogError;
    } else if (!priced) {
        _text += PriceLoadingNote;
    } else if (price < 1) {
        _text += NotForSaleNote;
    } else if (credits < price) {
        _text += RedTag;
        Append(_text, price - credits);
        _text += " elmas eksik.";
        _text += EndTag;
    } else {
        Append(_text, credits);
        _text += " elmasın var.";
    }
    SetText(*_loadUnlockNote, _text);
}

// Base items are always listed; a forged copy only while the player holds one. Rows are built
// the first time their key is listed and only shown or hidden afterwards.
void LoadoutScreen::KusamSatirlariniEsle() {
    if (_gearGrid == nullptr) {
        return;
    }
    // No active rows means the grid has not been filled yet, which forces the first pass whatever
    // the comparison finds.
    bool changed = _activeRows.empty();
    for (size_t i = 0; i < _keys.size(); ++i) {
        const bool listed = _keys[i]->Level == 0 || _services.Server.ItemAdedi(_keys[i]->Key) > 0;
        changed = changed || listed != _listed[i];
        // The loop does not stop at the first difference, because every flag has to be current for
        // the second pass and for the next frame's comparison.
        _listed[i] = listed;
    }
    if (!changed) {
        return;
    }
    _activeRows.clear();
    for (size_t i = 0; i < _keys.size(); ++i) {
        const auto found = _gearRows.find(_keys[i]->Key);
        if (!_listed[i]) {
            if (found != _gearRows.end()) {
                // Hidden, not destroyed: the widget stays in _gearRows and is shown again if the
                // player gets another copy.
                found->second.Cell->SetActive(false);
            }
            continue;
        }
        // A row built late is added behind the existing ones. If a base item and the next item
        // already have rows and a forged copy of the first appears, moving each listed row to the
        // end in turn leaves base, forged copy, next item.
        GearWidget& row = found != _gearRows.end() ? found->second : BuildGearRow(*_gearGrid, *_keys[i]);
        row.Cell->SetActive(true);
        row.Cell->SetAsLastSibling(); // in list order after every earlier listed row
        _activeRows.push_back(&row);
    }
}

void LoadoutScreen::RefreshGearRow(GearWidget& row, const Shown& shown) {
    const Presentation::Loadout& loadout = _services.Flow.Loadout();
    const Server::GameServer& server = _services.Server;
    const std::string& name = shown.Character->Name;
    const std::string& key = row.Id->Key;
    const bool equipped = loadout.IsEquipped(name, key);
    const bool owned = server.OwnsItem(key);
    const int32_t count = server.ItemAdedi(key);

    // Being equipped outranks ownership in the tint, and items the player does not own are faded.
    row.Row->Tint = equipped ? UiTheme::AccentDim : owned ? UiTheme::Surface : WithAlpha(UiTheme::Surface, 0.45f);
    row.Toggle->Interactable = owned && shown.Unlocked;
    row.ToggleLabel->Tint = row.Toggle->Interactable ? UiTheme::Ink : UiTheme::InkFaint;
    SetText(*row.ToggleLabel, !shown.Unlocked ? LockedToggleText
                              : !owned        ? NotOwnedText
                              : equipped      ? TakeOffText
                                              : EquipText);

    // The summary is followed by at most one note, from the first case that applies: locked
    // character, item not owned, worn by someone else, slot already taken, several copies. What
    // stands in the way of equipping is thus told before mere information.
    _text.assign(row.Id->Summary);
    if (!shown.Unlocked) {
        _text += "   ";
        _text += RedTag;
        _text += "önce kartın kilidini aç";
        _text += EndTag;
    } else if (!owned) {
        _text += "   ";
        _text += GreyTag;
        _text += "mağazada ";
        Append(_text, row.Id->Gear->Price);
        _text += " elmas";
        _text += EndTag;
    } else if (const std::optional<std::string> holder = equipped ? std::nullopt : loadout.EquippedBy(key)) {
        // Reached for an owned item that this character is not wearing and that another one is.
        // For an equipped item the lookup is skipped and the chain goes on to the number of
        // copies.
        _text += "   ";
        _text += RedTag;
        _text += "şu an ";
        _text += *holder;
        _text += " üzerinde";
        _text += EndTag;
    } else if (const std::optional<std::string> inSlot =
                   equipped ? std::nullopt : loadout.KeyInSlot(name, row.Id->Gear->Slot)) {
        // Names the item that would give up its place in this slot, so the player knows the cost
        // of the swap before pressing the button.
        _text += "   ";
        _text += GreyTag;
        if (const GearKey* worn = KeyEntry(*inSlot)) {
            _text += worn->Name; // the texts of the grid's keys are made once
        } else {
            _text += GearCatalog::DisplayName(*inSlot);
        }
        _text += " yerine geçer";
        _text += EndTag;
    } else if (count >= 2) {
        // A single copy is not worth a note; the number appears from two upwards, for an item worn
        // here or one that is free to go into an empty slot.
        _text += "   ";
        _text += GreyTag;
        Append(_text, count);
        _text += " adet";
        _text += EndTag;
    }
    SetText(*row.Sub, _text);
}

const LoadoutScreen::GearKey* LoadoutScreen::KeyEntry(std::string_view key) const {
    // The map's transparent comparison lets it search by string_view without building a string on
    // each refresh. The match is on the exact text, so a key spelled differently gives null, and
    // both callers then ask the catalog for the name.
    const auto found = _keyTexts.find(key);
    return found != _keyTexts.end() ? &found->second : nullptr;
}

} // namespace Quorvane::App
