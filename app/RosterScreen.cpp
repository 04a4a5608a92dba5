/*
 * Builds the roster's elements once and afterwards rewrites them in place from the app flow, the
 * server client and the notices. Build has to run before Root or RefreshRoster, because both
 * follow pointers that it sets. A refresh fits the bar to the screen, asks for a missing profile,
 * then fills the wallet, the hint, the cards and the match buttons. The button handlers change the
 * team or open another view and leave the redraw to the next refresh, so no handler writes to a
 * widget itself.
 */
#include "app/RosterScreen.h"
#include "host/app/Host.h"

#include "app/CardMarks.h"
#include "app/Navigation.h"
#include "app/PvpMatch.h"
#include "app/ScreenBuilders.h"
#include "app/SetupSave.h"
#include "app/SoloMatch.h"
#include "app/Soundtrack.h"
#include "app/SpriteLibrary.h"
#include "audio/UiSound.h"
#include "core/Roster.h"
#include "ui/UiSprites.h"

#include <string_view>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;

namespace {

// Placeholder for the bar's name until the first refresh, and for the four wallet figures as long
// as there is no profile.
constexpr const char* Dash = "—";
constexpr const char* OfflineMeta = "çevrimdışı";
constexpr const char* GuestName = "Misafir";
constexpr const char* Hint = "Takımını kur. DETAY: kartı tanı ve kuşan. Kilitli kartlar oynanamaz.";
constexpr const char* ProfileMissingText =
    "Profilin gelmedi: kartların ve eşyaların gelene dek kilitli, yeniden soruluyor.";
constexpr const char* BotMatchText = "BOTA KARŞI OYNA";
constexpr const char* PlayerMatchText = "OYUNCUYA KARŞI";
// Until the team is ready each button still names its match, over what it waits for, so the two
// never read the same.
constexpr const char* BotWaitingText = "BOTA KARŞI OYNA\n3 KARAKTER SEÇ";
// Read by signed-in players only: OfflineText takes precedence on the player-match button.
constexpr const char* PlayerWaitingText = "OYUNCUYA KARŞI\n3 KARAKTER SEÇ";
constexpr const char* OfflineText = "ÇEVRİMDIŞI";
constexpr const char* TakeText = "AL";
constexpr const char* DropText = "ÇIKAR";
constexpr const char* LockedText = "KİLİTLİ";

constexpr float TopBarHeight = 140;
// The bar's name, wallet and team count side by side need this much width; on a narrower screen
// the name and count narrow and the wallet shrinks between them, or, where that would shrink it
// much and the screen is tall (a portrait window), it takes a row of its own under them.
constexpr glm::vec2 WalletSize{880, 84};
// The menu button covers 24 to 120 from the left edge, so the name starts 24 after it; the
// settings button mirrors it on the right, and the count ends 16 before it.
constexpr float NameX = 144, NameWidth = 380, TeamRight = 136, TeamWidth = 300;
constexpr float NarrowNameWidth = 300, NarrowTeamWidth = 200, BarGap = 24;
// 144 + 380 + 24 + 880 + 24 + 300 + 136 = 1888: from this width on FitTopBar keeps the full name,
// wallet and count in one row.
constexpr float BarRowWidth = NameX + NameWidth + BarGap + WalletSize.x + BarGap + TeamWidth + TeamRight;
constexpr float StackedBarHeight = 1200, MinWalletScale = 0.9f;
// The wallet's height and 16 of spacing, 100 in all: a stacked bar grows from 140 to 240, and the
// hint and the grid move down by the same amount.
constexpr float WalletRow = WalletSize.y + 16;
// Measured from the screen's top, under a bar of one row: the hint starts 12 below the bar, is 34
// high and so ends at 186, 12 above the grid.
constexpr float HintTop = 152, GridTop = 198;
constexpr glm::vec2 CardSize{288, 392};
constexpr glm::vec2 PortraitSize{272, 186};

// A stat shows in Good while the gear changes it.
void ShowStat(TextLabel& label, int32_t value, int32_t base) {
    // Any difference counts, up or down: with a base of 10, both 12 and 8 are drawn in Good, and
    // 10 in Ink.
    SetText(label, std::to_string(value));
    label.Tint = value != base ? UiTheme::Good : UiTheme::Ink;
}

} // namespace

RosterScreen::RosterScreen(ScreenServices& services, SoloMatch& solo, PvpMatch& pvp, SetupSave& setupSave)
    : _services(services), _solo(solo), _pvp(pvp), _setupSave(setupSave) {}

// --- Building -----------------------------------------------------------------------------------

void RosterScreen::Build(Element& parent) {
    Element& screen = BuildScreenRoot("RosterScreen", parent);
    _rosterScreen = &screen;
    UiKit::Atmosphere(screen, UiTheme::Accent);
    BuildRosterTopBar(screen);

    // Left empty here; RefreshRoster chooses its text and colour.
    Element& hint = UiKit::Label("Hint", screen, "", 24, UiTheme::InkFaint);
    UiKit::Place(hint, {0, 1}, {0, 1}, {24, -HintTop}, {1400, 34});
    _rosterHint = &LabelOf(hint);
    _hintLine = &hint;

    Element& gridArea = UiKit::Rect("GridScroll", screen);
    gridArea.SetAnchors({0, 0}, {1, 1});
    gridArea.SetOffsetMin({24, 152});
    gridArea.SetOffsetMax({-24, -GridTop});
    _gridArea = &gridArea;
    Element& grid = UiKit::ScrollGrid("Grid", gridArea, CardSize, {16, 16});
    // The cards are made once, in the roster's order; later refreshes walk _cards and never add or
    // remove one.
    for (const Core::CharacterDefinition& character : Core::Roster::Characters()) {
        BuildCard(grid, character);
    }

    // The two match buttons share a 108-high band along the bottom, half each.
    const auto bandButton = [&screen](const char* name, const char* text, UiKit::Action onClick, Color fill, float size,
                                      bool left) -> Element& {
        Element& button = UiKit::Button(name, screen, text, std::move(onClick), fill, size);
        NoWrap(button);
        button.SetAnchors({left ? 0.0f : 0.5f, 0}, {left ? 0.5f : 1.0f, 0});
        button.SetPivot({0.5f, 0});
        // The inner edges stop 8 short of the middle, which leaves 16 between the buttons. Their
        // tops lie at 132, so the grid area, which ends 152 above the bottom, stays 20 clear of
        // them.
        button.SetOffsetMin({left ? 24.0f : 8.0f, 24});
        button.SetOffsetMax({left ? -8.0f : -24.0f, 132});
        return button;
    };
    Element& start = bandButton(
        "Start", BotMatchText, [this] { _solo.StartBattle(); }, UiTheme::Surface, 30, true);
    _startButton = start.Get<Host::Ui::Button>();
    _startLabel = &CaptionOf(start);
    Element& pvp = bandButton(
        "Pvp", PlayerMatchText, [this] { _pvp.StartPvpSearch(); }, UiTheme::AccentDim, 40, false);
    _pvpButton = pvp.Get<Host::Ui::Button>();
    _pvpLabel = &CaptionOf(pvp);
}

// Lays the bar out for a wide screen. The widths of name, league and count and the wallet's place
// are starting values that FitTopBar rewrites, which is why their elements are kept as well as
// their labels.
void RosterScreen::BuildRosterTopBar(Element& screen) {
    Element& bar = UiKit::Panel("TopBar", screen, UiTheme::Surface);
    UiKit::TopBar(bar, TopBarHeight);
    _topBar = &bar;

    // The menu and settings buttons: a square with a centred sign.
    const auto barButton = [&bar](const char* name, float side, Ui::SpritePtr sign, float signSize,
                                  UiKit::Action onClick) {
        Element& button = UiKit::Button(name, bar, "", std::move(onClick), UiTheme::SurfaceRaised, 30);
        // `side` serves as anchor and pivot at once: 0 pins the button 24 in from the left edge, 1
        // from the right. The drop of (140 - 96) / 2 = 22 centres it in a bar of one row; being
        // measured from the top, it stays put when the bar grows by the wallet's row.
        UiKit::Place(button, {side, 1}, {side, 1}, {side == 0 ? 24.0f : -24.0f, -(TopBarHeight - 96) / 2}, {96, 96},
                     glm::vec2(side, 1));
        Element& icon = UiKit::Picture("Icon", button, nullptr, UiTheme::Ink);
        Image& image = *icon.Get<Image>();
        image.Picture = std::move(sign);
        image.PreserveAspect = true;
        // The sign lies over the button, so it must not take the press meant for it.
        image.HitTestable = false;
        UiKit::Center(icon, signSize, signSize);
    };
    barButton("Menu", 0, Ui::UiSprites::Hamburger(), 40, [this] { _services.Navigation.ToggleMenu(); });
    barButton("Settings", 1, Ui::UiSprites::Gear(), 44, [this] { _services.Navigation.OpenSettings(); });

    Element& name = UiKit::Label("Name", bar, Dash, 40, UiTheme::Ink);
    UiKit::Place(name, {0, 1}, {0, 1}, {NameX, -24}, {NameWidth, 46});
    _nameLine = &name;
    _barName = &LabelOf(name);
    _barName->Weight = Host::FontWeight::Bold;
    _barName->Wrap = false;
    Element& meta = UiKit::Label("Meta", bar, OfflineMeta, 24, UiTheme::InkSoft);
    UiKit::Place(meta, {0, 1}, {0, 1}, {NameX, -80}, {NameWidth, 34});
    _metaLine = &meta;
    _barMeta = &LabelOf(meta);

    Element& wallet = UiKit::Rect("Wallet", bar);
    _wallet = &wallet;
    UiKit::Center(wallet, WalletSize.x, WalletSize.y);
    // The row leaves the boxes at the height ParaKutusu gives them. Their widths with the gaps
    // come to 3 * 190 + 250 + 3 * 12 = 856, inside the wallet's 880.
    UiKit::Row(wallet, 12, {}, TextAlign::MiddleCenter).ControlHeight = false;
    // RefreshWallet writes the profile's rating into this box.
    _barSignal = &ParaKutusu(_services.Sprites, wallet, "Icons/kupa", UiTheme::Accent, 190);
    _barIzotop = &ParaKutusu(_services.Sprites, wallet, "izotop", UiTheme::Gold, 190,
                             _services.Sprites.IconSprite("Icons/izotop"));
    _barCredits = &ParaKutusu(_services.Sprites, wallet, "Icons/elmas", UiTheme::Gem, 190);
    _barRecord = &ParaKutusu(_services.Sprites, wallet, "kilic", UiTheme::InkSoft, 250, Ui::UiSprites::Swords());

    Element& team = UiKit::Label("TeamCount", bar, "0/3", 24, UiTheme::InkSoft, TextAlign::MiddleRight);
    UiKit::Place(team, {1, 1}, {1, 1}, {-TeamRight, -28}, {TeamWidth, 40}, glm::vec2(1, 1));
    _teamLine = &team;
    _barTeam = &LabelOf(team);
}

// Makes one card and records the widgets that RefreshCard rewrites. What does not change, such as
// the name, the class and the portrait's picture, is set here once.
void RosterScreen::BuildCard(Element& parent, const Core::CharacterDefinition& character) {
    CardWidget card;
    card.Name = character.Name;
    Element& frame = UiKit::Panel("Card_" + character.Name, parent, UiTheme::Surface);
    card.Frame = frame.Get<Image>();

    card.Portrait = BuildPortrait(frame, {0.5f, 1}, {-136, -8}, PortraitSize);
    SetPortrait(card.Portrait, _services.Sprites, character);

    // Lies over the portrait: 74 to 126 below the card's top, while the portrait spans 8 to 194.
    // The offset of -100 is half its width and centres it. RefreshCard shows it on locked cards.
    Element& lock = UiKit::Panel("Lock", frame, {0, 0, 0, 0.62f});
    UiKit::Place(lock, {0.5f, 1}, {0.5f, 1}, {-100, -74}, {200, 52});
    Element& lockIcon = UiKit::Icon("LockIcon", lock, _services.Sprites.IconSprite("Icons/kilit"), UiTheme::Bad, 28);
    UiKit::Place(lockIcon, {0, 0.5f}, {0, 0.5f}, {18, 0}, {28, 28}, glm::vec2(0, 0.5f));
    Element& lockText = UiKit::Label("LockText", lock, LockedText, 24, UiTheme::Bad);
    UiKit::Place(lockText, {0, 0.5f}, {0, 0.5f}, {54, 0}, {140, 32}, glm::vec2(0, 0.5f));
    LabelOf(lockText).Weight = Host::FontWeight::Bold;
    card.LockBadge = &lock;

    Element& name = UiKit::Label("Name", frame, character.Name, 30, UiTheme::Ink);
    UiKit::Place(name, {0, 1}, {0, 1}, {14, -202}, {260, 40});
    LabelOf(name).Weight = Host::FontWeight::Bold;
    Element& className = UiKit::Label("Class", frame, ClassName(character.Class), 20, UiTheme::Accent);
    UiKit::Place(className, {0, 1}, {0, 1}, {14, -242}, {260, 26});

    card.Attack = &StatIkonu(_services.Sprites, frame, "Icons/saldiri", UiTheme::Bad, 14, -272);
    card.Defense = &StatIkonu(_services.Sprites, frame, "Icons/savunma", UiTheme::Accent, 100, -272);
    card.Speed = &StatIkonu(_services.Sprites, frame, "Icons/hiz", UiTheme::Gold, 186, -272);

    for (int32_t i = 0; i < Core::GearCatalog::SlotCount; ++i) {
        Element& dot = UiKit::Panel("Dot" + std::to_string(i), frame, UiTheme::Line);
        // The dots run from the right edge leftwards: slot 0 at -14, slot 1 at -36, slot 2 at -58,
        // each 14 wide with 8 between. GearDots keeps them by slot index.
        UiKit::Place(dot, {1, 1}, {1, 1}, {-14.0f - 22.0f * float(i), -310}, {14, 14}, glm::vec2(1, 1));
        card.GearDots[size_t(i)] = dot.Get<Image>();
    }

    // Both handlers hold their own copy of the name. They capture neither `card`, a local, nor its
    // entry in _cards, which can move as the vector grows.
    const std::string characterName = character.Name;
    Element& take = UiKit::Button(
        "Take", frame, TakeText, [this, characterName] { TakeCard(characterName); }, UiTheme::SurfaceRaised, 24);
    UiKit::Place(take, {0, 0}, {0, 0}, {14, 14}, {124, 78}, glm::vec2(0, 0));
    card.Take = take.Get<Host::Ui::Button>();
    card.TakeLabel = &CaptionOf(take);
    Element& detail = UiKit::Button(
        "Detail", frame, "DETAY", [this, characterName] { OpenCardDetail(characterName); }, UiTheme::SurfaceRaised, 24);
    UiKit::Place(detail, {1, 0}, {1, 0}, {-14, 14}, {124, 78}, glm::vec2(1, 0));
    _cards.push_back(card);
}

// --- Actions ------------------------------------------------------------------------------------

void RosterScreen::TakeCard(const std::string& name) {
    if (!_services.Flow.ToggleTeamMember(name)) {
        return; // a fourth member: nothing changes, nothing sounds, nothing is saved
    }
    if (_services.Flow.IsInTeam(name)) {
        _services.Soundtrack.Konustur(name);
    } else {
        _services.Sound.CharacterSelect();
    }
    _setupSave.KurulumuIsaretle();
}

void RosterScreen::OpenCardDetail(const std::string& name) {
    _services.Flow.OpenLoadout(name);
    _services.Soundtrack.Konustur(name);
}

// --- Refresh ------------------------------------------------------------------------------------

void RosterScreen::AskForMissingProfile() {
    // Runs each frame, and FetchRetry decides when a request is due. Once the profile is there, or
    // nobody is signed in, the retry state and the error are forgotten, so a later gap starts
    // afresh.
    Server::GameServer& server = _services.Server;
    if (!server.IsSignedIn() || server.Player()) {
        _profileRetry.Forget();
        _profileError.clear();
        return;
    }
    if (!_profileRetry.Due(_services.Host.Clock())) {
        return;
    }
    // Noted before the fetch, so that Answered follows Sent even if the answer came back at once.
    // The callback holds `this`, so the screen has to outlive the request.
    _profileRetry.Sent();
    server.FetchProfile([this](bool ok, const std::string& error) {
        _profileRetry.Answered(ok, _services.Host.Clock());
        _profileError = ok ? std::string() : error;
        if (ok) {
            // The saved setup is restored only after a profile has come; a failed fetch leaves the
            // team and gear as they are.
            _setupSave.RestoreFromProfile();
        }
    });
}

void RosterScreen::RefreshRoster() {
    FitTopBar();
    AskForMissingProfile();
    RefreshWallet();
    SetText(*_barTeam, std::to_string(_services.Flow.Team().size()) + "/" +
                           std::to_string(Presentation::AppFlow::TeamSize) + " seçildi");
    const std::optional<Notice>& notice = _services.Notices.RosterNotice;
    // Signed in without a profile outranks any notice: the hint explains the locked cards first,
    // and the notice shows again once the profile is there, if it is still set.
    const bool noProfile = _services.Server.IsSignedIn() && !_services.Server.Player();
    if (noProfile) {
        SetText(*_rosterHint, std::string(ProfileMissingText) + (_profileError.empty() ? "" : " " + _profileError));
    } else {
        SetText(*_rosterHint, notice ? std::string_view(notice->Text) : std::string_view(Hint));
    }
    // Bad for a missing profile or an error notice, Gold for any other notice, InkFaint for the
    // standing hint.
    _rosterHint->Tint = noProfile || (notice && notice->IsError) ? UiTheme::Bad
                        : notice                                 ? UiTheme::Gold
                                                                 : UiTheme::InkFaint;
    for (CardWidget& card : _cards) {
        RefreshCard(card);
    }

    // The bot match needs only a full team, the player match a sign-in too. A guest with three
    // picks can press the first, while the second stays disabled and reads OfflineText.
    const bool ready = _services.Flow.IsTeamReady();
    _startButton->Interactable = ready;
    SetText(*_startLabel, ready ? BotMatchText : BotWaitingText);
    const bool signedIn = _services.Server.IsSignedIn();
    _pvpButton->Interactable = ready && signedIn;
    SetText(*_pvpLabel, !signedIn ? OfflineText : ready ? PlayerMatchText : PlayerWaitingText);
}

void RosterScreen::FitTopBar() {
    // The layout depends on nothing but the screen's size, so it is redone only when that changes.
    // _barFittedTo starts at zero, so the first real size gets through.
    const glm::vec2 size = _rosterScreen->Rect().Size();
    if (size == _barFittedTo) {
        return;
    }
    _barFittedTo = size;
    const bool sideBySide = size.x >= BarRowWidth;
    // Between a narrowed name and count the wallet keeps nearly its size on a tablet or a phone
    // held sideways; only a much narrower screen (a portrait window) gives it a row of its own.
    const float narrowedRoom = size.x - TeamRight - NarrowTeamWidth - NameX - NarrowNameWidth - 2 * BarGap;
    // narrowedRoom is the width minus 828, and the limit is 0.9 * 880 = 792, so stacking needs a
    // width under 1620 and a height of at least 1200. 1080 x 1920 leaves 252 and stacks; 1700 x
    // 1300 leaves 872 and is narrowed instead.
    const bool stacked = !sideBySide && size.y >= StackedBarHeight && narrowedRoom < MinWalletScale * WalletSize.x;
    const bool narrowed = !sideBySide && !stacked;
    const float extra = stacked ? WalletRow : 0;
    UiKit::TopBar(*_topBar, TopBarHeight + extra);
    const float nameWidth = narrowed ? NarrowNameWidth : NameWidth;
    const float teamWidth = narrowed ? NarrowTeamWidth : TeamWidth;
    _nameLine->SetSizeAlong(0, nameWidth);
    _metaLine->SetSizeAlong(0, nameWidth);
    _teamLine->SetSizeAlong(0, teamWidth);
    // Undoes the shrink of an earlier narrowed layout, which the other two branches would
    // otherwise keep.
    _wallet->SetScale({1, 1});
    if (sideBySide) {
        UiKit::Center(*_wallet, WalletSize.x, WalletSize.y);
    } else if (stacked) {
        UiKit::Place(*_wallet, {0.5f, 0}, {0.5f, 0}, {0, 12}, WalletSize, glm::vec2(0.5f, 0));
    } else {
        // Centred in the room between the name and the count, no wider than that room.
        const float left = NameX + nameWidth + BarGap, right = size.x - TeamRight - teamWidth - BarGap;
        // At a width of 1600 the room runs from 468 to 1240: the wallet is centred at 854 and
        // scaled to 772 / 880, about 0.88. The scale is held between 0.5 and 1, so spare room
        // never enlarges it.
        UiKit::Place(*_wallet, {0, 0.5f}, {0, 0.5f}, {(left + right) / 2, 0}, WalletSize, glm::vec2(0.5f, 0.5f));
        _wallet->SetScale(glm::vec2(std::clamp((right - left) / WalletSize.x, 0.5f, 1.0f)));
    }
    _hintLine->SetAnchoredPosition({24, -HintTop - extra});
    _gridArea->SetOffsetMax({-24, -GridTop - extra});
}

void RosterScreen::RefreshWallet() {
    if (const auto& profile = _services.Server.Player()) {
        SetText(*_barName, profile->displayName);
        SetText(*_barMeta, profile->league);
        SetText(*_barCredits, std::to_string(profile->credits));
        SetText(*_barSignal, std::to_string(profile->rating));
        SetText(*_barIzotop, std::to_string(profile->izotop));
        SetText(*_barRecord, std::to_string(profile->wins) + "G / " + std::to_string(profile->losses) + "M");
        return;
    }
    // Reached by guests and by players whose profile has not come; the latter keep their user name
    // if the flow has one.
    SetText(*_barName, _services.Flow.UserName().value_or(GuestName));
    SetText(*_barMeta, OfflineMeta);
    for (TextLabel* value : {_barCredits, _barSignal, _barIzotop, _barRecord}) {
        SetText(*value, Dash);
    }
}

void RosterScreen::RefreshCard(CardWidget& card) {
    const bool inTeam = _services.Flow.IsInTeam(card.Name);
    const bool unlocked = _services.Server.IsUnlocked(card.Name);
    // Dereferenced unchecked: card.Name was copied from Core::Roster::Characters(), so it must
    // remain a name that ByName finds.
    const Core::CharacterDefinition& base = *Core::Roster::ByName(card.Name);

    card.Frame->Tint = inTeam ? UiTheme::AccentDim : UiTheme::Surface;
    TintPortrait(card.Portrait, unlocked);
    card.LockBadge->SetActive(!unlocked);

    const Core::GearCatalog::Stats stats = _services.Flow.Loadout().StatsFor(card.Name);
    ShowStat(*card.Attack, stats.Attack, base.Attack);
    ShowStat(*card.Defense, stats.Defense, base.Defense);
    ShowStat(*card.Speed, stats.Speed, base.Speed);

    ShowGearDots(card.GearDots, _services.Flow.Loadout().EquippedOn(card.Name));

    SetText(*card.TakeLabel, inTeam ? DropText : TakeText);
    // Only this button follows the lock; the detail button stays usable, so a locked card can
    // still be looked at.
    card.Take->Interactable = unlocked;
}

} // namespace Quorvane::App
