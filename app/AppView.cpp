#include "app/AppView.h"

#include "app/ShellParts.h"
#include "host/app/Host.h"
#include "ui/Motion.h"

namespace Quorvane::App {

using Presentation::AppScreen;

namespace {

// The battle's panels and buttons in the menus' palette: surfaces framed by the line colour,
// raised secondary buttons, the main action in the accent.
Host::OverlayLook BattleControlsLook() {
    const auto lighter = [](Host::Color c, float by) {
        return Host::Color{std::min(1.0f, c.R + by), std::min(1.0f, c.G + by), std::min(1.0f, c.B + by), c.A};
    };
    Host::OverlayLook look;
    look.BoxFill = UiTheme::Surface;
    look.BoxFill.A = 0.93f;
    look.BoxLine = UiTheme::Line;
    look.ButtonFill = UiTheme::SurfaceRaised;
    look.ButtonHover = lighter(UiTheme::SurfaceRaised, 0.06f);
    look.ButtonDown = UiTheme::Surface;
    look.ButtonLine = lighter(UiTheme::Line, 0.08f);
    look.PrimaryFill = UiTheme::AccentDim;
    look.PrimaryHover = UiTheme::Accent;
    look.PrimaryDown = UiTheme::Surface;
    // The menus' border, in the overlay's units of a 720-high screen.
    look.LineWidth = float(UiTheme::BorderWidth) * 720.0f / UiTheme::ReferenceHeight;
    return look;
}

} // namespace

// The interface layer is added first because the view keeps a reference to it from construction
// on. The layer must therefore outlive the view.
AppView& AddAppView(Host::Host& host, AppServices services) {
    Host::UiLayer& ui = host.Add<Host::UiLayer>(host.Assets());
    return host.Add<AppView>(std::move(services), ui);
}

AppView::AppView(AppServices services, Host::UiLayer& ui) : _appServices(std::move(services)), _ui(ui) {}

AppView::~AppView() {
    // UiKit holds a plain pointer to the bound sound, which would dangle once _sound is destroyed.
    // The comparison leaves a sound bound by someone else in place; if Start never ran and nothing
    // is bound, both sides are null and the call changes nothing.
    if (UiKit::BoundSound() == _sound.get()) {
        UiKit::BindSound(nullptr);
    }
}

void AppView::Start() {
    Host::Host& host = GetHost();
    _server = std::make_unique<Server::GameServer>(_http, _appServices.ServerOrigin);
    host.Scene().MainCamera().SetClearColor(UiTheme::Background);
    _ui.Overlay().SetLook(BattleControlsLook());
    _sound = std::make_unique<Audio::UiSound>(_appServices.Audio, _appServices.Preferences, host.Assets(), host.Clock(),
                                              _random);
    UiKit::BindSound(_sound.get());
    _ui.Canvas().OnBack = [this] { Back(); };
    // The title's auth panel is fitted to the texts of the frame's own layout, before drawing.
    _ui.Canvas().AfterLayout = [this] {
        if (_title->Root().Active()) {
            _title->FitAuthPanel();
        }
    };
    MakeScreens();
    BuildInterface();
    Refresh();
}

// Each part gets the shared services and the few parts it works with; what depends on another is
// made after it.
void AppView::MakeScreens() {
    _sprites = std::make_unique<SpriteLibrary>(GetHost().Pictures());
    _soundtrack = std::make_unique<Soundtrack>(_flow, *_sound, _navigation);
    _confirm = std::make_unique<ConfirmPanel>();
    _services = std::make_unique<ScreenServices>(ScreenServices{GetHost(), _ui, _flow, *_server, *_sound,
                                                                _appServices.Preferences, _random, *_sprites,
                                                                _navigation, *_soundtrack, _notices, *_confirm});
    ScreenServices& services = *_services;
    _result = std::make_unique<ResultPanel>(services);
    _stage = std::make_unique<MatchStage>(services);
    _solo = std::make_unique<SoloMatch>(services, *_stage, *_result);
    _pvp = std::make_unique<PvpMatch>(services, *_stage, *_result, *_solo);
    _setupSave = std::make_unique<SetupSave>(services, *_pvp);
    _splash = std::make_unique<SplashScreen>(services);
    _title = std::make_unique<TitleScreen>(services, *_setupSave);
    _roster = std::make_unique<RosterScreen>(services, *_solo, *_pvp, *_setupSave);
    _loadout = std::make_unique<LoadoutScreen>(services, *_setupSave);
    _matchmaking = std::make_unique<MatchmakingScreen>(services, *_stage, *_pvp);
    _menu = std::make_unique<MenuPanel>(
        services, [this] { _title->Cikis(); }, *_pvp);
    _item = std::make_unique<ItemScreen>(services, _menu->Forge());
    _menu->OnItemOpened([this](const std::string& key) { _item->ItemDetayiAc(key); });
    _title->OnSessionChanged([this] {
        _menu->ResetPages();
        _item->ItemDetayiniKapat();
    });
    _title->OnSessionChanged([this] { _loadout->ForgetCatalog(); });
    _result->OnLeaveBattle([this] { _menu->Rewards().ForgetRewards(); });
    _settings = std::make_unique<SettingsPanel>(services);
    _replay = std::make_unique<ReplayScreen>(services);
    _menu->OnWatch([this](const std::string& matchId) { _replay->Watch(matchId); });
    _title->OnSessionChanged([this] { _replay->Close(); });
    // An item's detail belongs to the menu: it closes with it.
    _menu->OnClosed([this] { _item->ItemDetayiniKapat(); });
}

// The drawing order: the screens over the background in the safe area, the panels over them, and
// the splash and the update prompt over everything.
void AppView::BuildInterface() {
    Element& appCanvas = UiKit::Rect("AppCanvas", _ui.Canvas().Root());
    UiKit::Stretch(appCanvas);
    _background = &UiKit::Panel("Background", appCanvas, UiTheme::Background);
    UiKit::Stretch(*_background);
    Element& safeArea = UiKit::SafeArea(appCanvas);

    for (ShellPart* part : std::initializer_list<ShellPart*>{
             _title.get(), _roster.get(), _loadout.get(), _matchmaking.get(), _menu.get(), _confirm.get(), _item.get(),
             _replay.get(), _settings.get(), _result.get()}) {
        part->Build(safeArea);
    }
    for (Element* screen : {&_roster->Root(), &_loadout->Root(), &_matchmaking->Root()}) {
        Ui::Reveal::Ekle(*screen, 0, 0, 0.28f);
    }
    Ui::Reveal::Ekle(_menu->Root(), 0, 0, 0.2f);

    _splash->Build(appCanvas);
    _versionCheck = std::make_unique<Server::VersionCheck>(_http, _appServices.ServerOrigin,
                                                           GetHost().App().VersionText(), _appServices.CheckForUpdates);
    _versionCheck->Begin();
    _updatePrompt = std::make_unique<UpdatePrompt>(*_services, *_versionCheck, _appServices.CheckForUpdates);
    _updatePrompt->Build(appCanvas);
    ArrangeWalks();
    _parts = std::make_unique<ShellParts>(
        ShellParts{_flow,     *_sound,       *_sprites, _navigation, _notices,   *_soundtrack,   *_confirm, *_result,
                   *_stage,   *_solo,        *_pvp,     *_setupSave, *_splash,   *_updatePrompt, *_title,   *_roster,
                   *_loadout, *_matchmaking, *_menu,    *_item,      *_settings, *_replay});
}

// The orders the frame, the refresh and the Back key walk the parts in.
void AppView::ArrangeWalks() {
    // The match flows step after the setup save, so a team saved this frame is the one searched
    // with; the solo search before the player match, whose running-match check follows its poll.
    _steps = {_splash.get(),    _soundtrack.get(), _menu.get(), _title.get(), _settings.get(), _updatePrompt.get(),
              _setupSave.get(), _solo.get(),       _pvp.get(),  _stage.get(), _replay.get()};
    const auto on = [](AppScreen screen) { return [screen](AppScreen shown, bool) { return shown == screen; }; };
    // The menu refreshes after the roster it lies over.
    _screens = {{_title.get(), &_title->Root(), on(AppScreen::Title)},
                {_roster.get(), &_roster->Root(), on(AppScreen::Roster)},
                {_menu.get(), &_menu->Root(),
                 [](AppScreen shown, bool menuOpen) { return shown == AppScreen::Roster && menuOpen; }},
                {_loadout.get(), &_loadout->Root(), on(AppScreen::Loadout)},
                {_matchmaking.get(), &_matchmaking->Root(), on(AppScreen::Matchmaking)}};
    // What lies on top takes Back first; the screens below take it only on their own screen.
    _backs = {_confirm.get(), _result.get(), _item.get(),        _replay.get(),
              _menu.get(),    _title.get(),  _matchmaking.get(), _stage.get()};
}

void AppView::Update() {
    _http.Step();
    for (ShellPart* part : _steps) {
        part->Step();
    }
    Refresh();
}

// The screens the flow names are shown and the others hidden; then the shown ones are refreshed,
// and the item's detail, which shows itself.
void AppView::Refresh() {
    const AppScreen screen = _flow.Screen();
    const bool menuOpen = _navigation.MenuOpen();
    // A replay shows its board in place of every screen, over the roster it was opened from.
    _replay->Refresh();
    const bool replaying = _replay->IsOpen();
    _background->SetActive(!replaying && screen != AppScreen::Battle);
    for (const FlowScreen& shown : _screens) {
        shown.Root->SetActive(!replaying && shown.ShownOn(screen, menuOpen));
    }
    if (replaying) {
        return;
    }
    for (const FlowScreen& shown : _screens) {
        if (shown.ShownOn(screen, menuOpen)) {
            shown.Part->Refresh();
        }
    }
    _item->Refresh();
}

// Escape, and a phone's back key: one step back, but never past something the player would lose
// without asking. An open question or result is closed first; a battle is surrendered only once
// confirmed; a player search leaves the server's queue; the roster asks before signing out.
void AppView::Back() {
    for (ShellPart* part : _backs) {
        if (part->Back()) {
            return;
        }
    }
    _flow.Back();
}

} // namespace Quorvane::App
