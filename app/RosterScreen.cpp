// The roster: the home screen of a signed-in player or a guest. A top bar with the menu and
// settings buttons, the player's name and league, the wallet and the team counter; a scrolling
// grid of character cards to pick a team of three from; and the two match buttons. Also the
// small builders other screens reuse: the wallet box, the single-line caption, the stat icon.
#include "app/AppView.h"
#include "app/StandInIcons.h"
#include "audio/UiSound.h"
#include "battle_scene/ClassEmblem.h"
#include "core/Roster.h"
#include "ui/UiSprites.h"

#include <string_view>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;

namespace {

constexpr const char* Dash = "—";
constexpr const char* OfflineMeta = "çevrimdışı";
constexpr const char* GuestName = "Misafir";
constexpr const char* Hint = "Takımını kur. DETAY: kartı tanı ve kuşan. Kilitli kartlar oynanamaz.";
constexpr const char* BotMatchText = "BOTA KARŞI OYNA";
constexpr const char* PlayerMatchText = "OYUNCUYA KARŞI";
constexpr const char* PickThreeText = "3 KARAKTER SEÇ";
constexpr const char* OfflineText = "ÇEVRİMDIŞI";
constexpr const char* TakeText = "AL";
constexpr const char* DropText = "ÇIKAR";
constexpr const char* LockedText = "KİLİTLİ";

constexpr float TopBarHeight = 140;
constexpr glm::vec2 CardSize{288, 392};
constexpr glm::vec2 PortraitSize{272, 186};
constexpr Color LockedPortrait{0.34f, 0.34f, 0.38f, 1};
// The stand-in portrait's sign is drawn on this share of white; its backing matches it.
constexpr float EmblemBackground = 0.62f;

// The class as the enumeration spells it.
const char* ClassName(Core::CharacterClass characterClass) {
    switch (characterClass) {
    case Core::CharacterClass::Assassin: return "Assassin";
    case Core::CharacterClass::Tank: return "Tank";
    case Core::CharacterClass::Sniper: return "Sniper";
    case Core::CharacterClass::Hacker: return "Hacker";
    case Core::CharacterClass::Mage: return "Mage";
    }
    return "";
}

TextLabel& LabelOf(Element& element) { return *element.Get<TextLabel>(); }

// The caption of a button made by the toolkit.
TextLabel& CaptionOf(Element& button) { return LabelOf(*button.FindChild("Label")); }

Color Scaled(const Color& c, float by) { return {c.R * by, c.G * by, c.B * by, c.A}; }

void SetText(TextLabel& label, std::string_view text) {
    if (label.Text != text) {
        label.Text = text;
    }
}

// A stat shows in Good while the gear changes it.
void ShowStat(TextLabel& label, int32_t value, int32_t base) {
    SetText(label, std::to_string(value));
    label.Tint = value != base ? UiTheme::Good : UiTheme::Ink;
}

} // namespace

std::shared_ptr<Host::Sprite> AppView::IconSprite(const std::string& path) {
    std::shared_ptr<Host::Sprite> packaged = LoadSprite(path);
    return packaged ? packaged : StandInIcon(path);
}

// --- Shared builders ----------------------------------------------------------------------------

TextLabel& AppView::ParaKutusu(Element& parent, const std::string& ikon, Color renk, float genislik,
                               std::shared_ptr<Host::Sprite> cizim) {
    Element& box = UiKit::Card("Wallet" + ikon, parent, UiTheme::Background, UiTheme::Line, 8);
    UiKit::FixedSize(box, genislik, 76);
    Element& icon = UiKit::Icon("Icon", box, cizim ? cizim : IconSprite(ikon), renk, 34);
    Place(icon, {0, 0.5f}, {0, 0.5f}, {16, 0}, {34, 34}, glm::vec2(0, 0.5f));
    Element& value = UiKit::Label("Value", box, Dash, 30, UiTheme::Ink, TextAlign::MiddleRight);
    Place(value, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {genislik - 78, 40}, glm::vec2(1, 0.5f));
    TextLabel& label = LabelOf(value);
    label.Weight = Host::FontWeight::SemiBold;
    label.Wrap = false;
    return label;
}

void AppView::NoWrap(Element& button) {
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

TextLabel& AppView::StatIkonu(Element& parent, const std::string& icon, Color colour, float x, float y) {
    Element& picture = UiKit::Icon("Icon", parent, IconSprite(icon), colour, 22);
    Place(picture, {0, 1}, {0, 1}, {x, y}, {22, 22});
    Element& value = UiKit::Label("Value", parent, "", 24, UiTheme::Ink, TextAlign::MiddleLeft);
    Place(value, {0, 1}, {0, 1}, {x + 28, y + 2}, {64, 28});
    return LabelOf(value);
}

// --- Building -----------------------------------------------------------------------------------

Element& AppView::BuildRoster(Element& parent) {
    Element& screen = BuildScreenRoot("RosterScreen", parent);
    UiKit::Atmosphere(screen, UiTheme::Accent);
    BuildRosterTopBar(screen);

    Element& hint = UiKit::Label("Hint", screen, "", 24, UiTheme::InkFaint);
    Place(hint, {0, 1}, {0, 1}, {24, -152}, {1400, 34});
    _rosterHint = &LabelOf(hint);

    Element& gridArea = UiKit::Rect("GridScroll", screen);
    gridArea.SetAnchors({0, 0}, {1, 1});
    gridArea.SetOffsetMin({24, 152});
    gridArea.SetOffsetMax({-24, -198});
    Element& grid = UiKit::ScrollGrid("Grid", gridArea, CardSize, {16, 16});
    for (const Core::CharacterDefinition& character : Core::Roster::Characters()) {
        BuildCard(grid, character);
    }

    // The two match buttons share a 108-high band along the bottom, half each.
    const auto bandButton = [&screen](const char* name, const char* text, UiKit::Action onClick, Color fill,
                                      float size, bool left) -> Element& {
        Element& button = UiKit::Button(name, screen, text, std::move(onClick), fill, size);
        NoWrap(button);
        button.SetAnchors({left ? 0.0f : 0.5f, 0}, {left ? 0.5f : 1.0f, 0});
        button.SetPivot({0.5f, 0});
        button.SetOffsetMin({left ? 24.0f : 8.0f, 24});
        button.SetOffsetMax({left ? -8.0f : -24.0f, 132});
        return button;
    };
    Element& start = bandButton("Start", BotMatchText, [this] { StartBattle(); }, UiTheme::Surface, 30, true);
    _startButton = start.Get<Host::Ui::Button>();
    _startLabel = &CaptionOf(start);
    Element& pvp = bandButton("Pvp", PlayerMatchText, [this] { StartPvpSearch(); }, UiTheme::AccentDim, 40, false);
    _pvpButton = pvp.Get<Host::Ui::Button>();
    _pvpLabel = &CaptionOf(pvp);
    return screen;
}

void AppView::BuildRosterTopBar(Element& screen) {
    Element& bar = UiKit::Panel("TopBar", screen, UiTheme::Surface);
    UiKit::TopBar(bar, TopBarHeight);

    // The menu and settings buttons: a square with a centred sign.
    const auto barButton = [&bar](const char* name, float side, Ui::SpritePtr sign, float signSize,
                                        UiKit::Action onClick) {
        Element& button = UiKit::Button(name, bar, "", std::move(onClick), UiTheme::SurfaceRaised, 30);
        Place(button, {side, 0.5f}, {side, 0.5f}, {side == 0 ? 24.0f : -24.0f, 0}, {96, 96}, glm::vec2(side, 0.5f));
        Element& icon = UiKit::Picture("Icon", button, nullptr, UiTheme::Ink);
        Image& image = *icon.Get<Image>();
        image.Picture = std::move(sign);
        image.PreserveAspect = true;
        image.HitTestable = false;
        Center(icon, signSize, signSize);
    };
    barButton("Menu", 0, Ui::UiSprites::Hamburger(), 40, [this] { _menuOpen = !_menuOpen; });
    barButton("Settings", 1, Ui::UiSprites::Gear(), 44, [this] { _settingsOpen = true; });

    Element& name = UiKit::Label("Name", bar, Dash, 40, UiTheme::Ink);
    Place(name, {0, 1}, {0, 1}, {144, -24}, {380, 46});
    _barName = &LabelOf(name);
    _barName->Weight = Host::FontWeight::Bold;
    _barName->Wrap = false;
    Element& meta = UiKit::Label("Meta", bar, OfflineMeta, 24, UiTheme::InkSoft);
    Place(meta, {0, 1}, {0, 1}, {144, -80}, {380, 34});
    _barMeta = &LabelOf(meta);

    Element& wallet = UiKit::Rect("Wallet", bar);
    Center(wallet, 880, 84);
    UiKit::Row(wallet, 12, {}, TextAlign::MiddleCenter).ControlHeight = false;
    _barSignal = &ParaKutusu(wallet, "Icons/kupa", UiTheme::Accent, 190);
    _barIzotop = &ParaKutusu(wallet, "izotop", UiTheme::Gold, 190, Ui::UiSprites::Isotope());
    _barCredits = &ParaKutusu(wallet, "Icons/elmas", UiTheme::Gem, 190);
    _barRecord = &ParaKutusu(wallet, "kilic", UiTheme::InkSoft, 250, Ui::UiSprites::Swords());

    Element& team = UiKit::Label("TeamCount", bar, "0/3", 24, UiTheme::InkSoft, TextAlign::MiddleRight);
    Place(team, {1, 1}, {1, 1}, {-136, -28}, {300, 40}, glm::vec2(1, 1));
    _barTeam = &LabelOf(team);
}

void AppView::BuildCard(Element& parent, const Core::CharacterDefinition& character) {
    CardWidget card;
    card.Name = character.Name;
    Element& frame = UiKit::Panel("Card_" + character.Name, parent, UiTheme::Surface);
    card.Frame = frame.Get<Image>();

    // Without a packaged picture the card shows the class's sign on a backing of its colour.
    const std::shared_ptr<Host::Sprite> picture = LoadSprite("Portraits/" + character.Name);
    if (picture == nullptr) {
        Element& back = UiKit::Panel("PortraitBack", frame, UiTheme::SurfaceRaised);
        Place(back, {0.5f, 1}, {0.5f, 1}, {-136, -8}, PortraitSize);
        back.Get<Image>()->HitTestable = false;
        card.PortraitBack = back.Get<Image>();
    }
    Element& portrait = UiKit::Picture("Portrait", frame);
    Place(portrait, {0.5f, 1}, {0.5f, 1}, {-136, -8}, PortraitSize);
    card.Portrait = portrait.Get<Image>();
    card.Portrait->Picture = picture ? picture : Host::Sprite::Whole(BattleScene::ClassEmblem(character.Class));
    card.Portrait->PreserveAspect = picture == nullptr;
    card.Portrait->HitTestable = false;

    Element& lock = UiKit::Panel("Lock", frame, {0, 0, 0, 0.62f});
    Place(lock, {0.5f, 1}, {0.5f, 1}, {-100, -74}, {200, 52});
    Element& lockIcon = UiKit::Icon("LockIcon", lock, IconSprite("Icons/kilit"), UiTheme::Bad, 28);
    Place(lockIcon, {0, 0.5f}, {0, 0.5f}, {18, 0}, {28, 28}, glm::vec2(0, 0.5f));
    Element& lockText = UiKit::Label("LockText", lock, LockedText, 24, UiTheme::Bad);
    Place(lockText, {0, 0.5f}, {0, 0.5f}, {54, 0}, {140, 32}, glm::vec2(0, 0.5f));
    LabelOf(lockText).Weight = Host::FontWeight::Bold;
    card.LockBadge = &lock;

    Element& name = UiKit::Label("Name", frame, character.Name, 30, UiTheme::Ink);
    Place(name, {0, 1}, {0, 1}, {14, -202}, {260, 40});
    LabelOf(name).Weight = Host::FontWeight::Bold;
    Element& className = UiKit::Label("Class", frame, ClassName(character.Class), 20, UiTheme::Accent);
    Place(className, {0, 1}, {0, 1}, {14, -242}, {260, 26});

    card.Attack = &StatIkonu(frame, "Icons/saldiri", UiTheme::Bad, 14, -272);
    card.Defense = &StatIkonu(frame, "Icons/savunma", UiTheme::Accent, 100, -272);
    card.Speed = &StatIkonu(frame, "Icons/hiz", UiTheme::Gold, 186, -272);

    for (int32_t i = 0; i < Core::GearCatalog::SlotCount; ++i) {
        Element& dot = UiKit::Panel("Dot" + std::to_string(i), frame, UiTheme::Line);
        Place(dot, {1, 1}, {1, 1}, {-14.0f - 22.0f * float(i), -310}, {14, 14}, glm::vec2(1, 1));
        card.GearDots[size_t(i)] = dot.Get<Image>();
    }

    const std::string characterName = character.Name;
    Element& take = UiKit::Button("Take", frame, TakeText, [this, characterName] { KartiAl(characterName); },
                                  UiTheme::SurfaceRaised, 24);
    Place(take, {0, 0}, {0, 0}, {14, 14}, {124, 78}, glm::vec2(0, 0));
    card.Take = take.Get<Host::Ui::Button>();
    card.TakeLabel = &CaptionOf(take);
    Element& detail = UiKit::Button("Detail", frame, "DETAY", [this, characterName] { KartDetayi(characterName); },
                                    UiTheme::SurfaceRaised, 24);
    Place(detail, {1, 0}, {1, 0}, {-14, 14}, {124, 78}, glm::vec2(1, 0));
    _cards.push_back(card);
}

// --- Actions ------------------------------------------------------------------------------------

void AppView::KartiAl(const std::string& name) {
    if (!_flow.ToggleTeamMember(name)) {
        return; // a fourth member: nothing changes, nothing sounds, nothing is saved
    }
    if (_flow.IsInTeam(name)) {
        Konustur(name);
    } else {
        _sound->CharacterSelect();
    }
    KurulumuIsaretle();
}

void AppView::KartDetayi(const std::string& name) {
    _flow.OpenLoadout(name);
    Konustur(name);
}

// --- Refresh ------------------------------------------------------------------------------------

void AppView::RefreshRoster() {
    RefreshWallet();
    SetText(*_barTeam, std::to_string(_flow.Team().size()) + "/" + std::to_string(Presentation::AppFlow::TeamSize) +
                           " seçildi");
    SetText(*_rosterHint, _rosterNotice ? std::string_view(*_rosterNotice) : Hint);
    _rosterHint->Tint = _rosterNotice ? UiTheme::Gold : UiTheme::InkFaint;
    for (CardWidget& card : _cards) {
        RefreshCard(card);
    }

    const bool ready = _flow.IsTeamReady();
    _startButton->Interactable = ready;
    SetText(*_startLabel, ready ? BotMatchText : PickThreeText);
    const bool signedIn = _server->IsSignedIn();
    _pvpButton->Interactable = ready && signedIn;
    SetText(*_pvpLabel, !signedIn ? OfflineText : ready ? PlayerMatchText : PickThreeText);
}

void AppView::RefreshWallet() {
    if (const auto& profile = _server->Player()) {
        SetText(*_barName, profile->displayName);
        SetText(*_barMeta, profile->league);
        SetText(*_barCredits, std::to_string(profile->credits));
        SetText(*_barSignal, std::to_string(profile->rating));
        SetText(*_barIzotop, std::to_string(profile->izotop));
        SetText(*_barRecord, std::to_string(profile->wins) + "G / " + std::to_string(profile->losses) + "M");
        return;
    }
    SetText(*_barName, _flow.UserName().value_or(GuestName));
    SetText(*_barMeta, OfflineMeta);
    for (TextLabel* value : {_barCredits, _barSignal, _barIzotop, _barRecord}) {
        SetText(*value, Dash);
    }
}

void AppView::RefreshCard(CardWidget& card) {
    const bool inTeam = _flow.IsInTeam(card.Name);
    const bool unlocked = _server->IsUnlocked(card.Name);
    const Core::CharacterDefinition& base = *Core::Roster::ByName(card.Name);

    card.Frame->Tint = inTeam ? UiTheme::AccentDim : UiTheme::Surface;
    if (card.PortraitBack != nullptr) {
        // The stand-in's sign in the class colour, on a backing of the sign's own background.
        const Color tint = unlocked ? UiTheme::ClassColour(base.Class) : LockedPortrait;
        card.Portrait->Tint = tint;
        card.PortraitBack->Tint = Scaled(tint, EmblemBackground);
    } else {
        card.Portrait->Tint = unlocked ? Color{1, 1, 1, 1} : LockedPortrait;
    }
    card.LockBadge->SetActive(!unlocked);

    const Core::GearCatalog::Stats stats = _flow.Loadout().StatsFor(card.Name);
    ShowStat(*card.Attack, stats.Attack, base.Attack);
    ShowStat(*card.Defense, stats.Defense, base.Defense);
    ShowStat(*card.Speed, stats.Speed, base.Speed);

    const std::vector<std::string>& keys = _flow.Loadout().EquippedOn(card.Name);
    for (size_t i = 0; i < card.GearDots.size(); ++i) {
        const Core::GearDefinition* gear = i < keys.size() ? Core::GearCatalog::ById(keys[i]) : nullptr;
        card.GearDots[i]->Tint =
            gear != nullptr ? UiTheme::RarityColour(gear->Rarity, Core::GearCatalog::LevelOf(keys[i])) : UiTheme::Line;
    }

    SetText(*card.TakeLabel, inTeam ? DropText : TakeText);
    card.Take->Interactable = unlocked;
}

} // namespace Quorvane::App
