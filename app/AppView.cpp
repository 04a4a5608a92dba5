#include "app/AppView.h"

#include "app/ConfirmPanel.h"
#include "app/ForgePage.h"
#include "app/ItemScreen.h"
#include "app/LoadoutScreen.h"
#include "app/MatchStage.h"
#include "app/MatchmakingScreen.h"
#include "app/MenuPanel.h"
#include "app/ReplayScreen.h"
#include "app/ResultPanel.h"
#include "app/RosterScreen.h"
#include "app/SettingsPanel.h"
#include "app/SoloMatch.h"
#include "app/Soundtrack.h"
#include "app/SpriteLibrary.h"
#include "app/UpdatePrompt.h"
#include "audio/UiSound.h"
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

AppView& AddAppView(Host::Host& host, AppServices services) {
    Host::UiLayer& ui = host.Add<Host::UiLayer>(host.Assets());
    return host.Add<AppView>(std::move(services), ui);
}

AppView::AppView(AppServices services, Host::UiLayer& ui) : _appServices(std::move(services)), _ui(ui) {}

AppView::~AppView() {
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
    _ui.Canvas().OnBack = [this] { Geri(); };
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
    _menu = std::make_unique<MenuPanel>(services, *_title, *_pvp);
    _item = std::make_unique<ItemScreen>(services, _menu->Forge());
    _menu->OnItemOpened([this](const std::string& key) { _item->ItemDetayiAc(key); });
    _title->OnOturumDegisti([this] {
        _menu->ResetPages();
        _item->ItemDetayiniKapat();
    });
    _title->OnOturumDegisti([this] { _loadout->ForgetCatalog(); });
    _result->OnSavastanCik([this] { _menu->Rewards().ForgetRewards(); });
    _settings = std::make_unique<SettingsPanel>(services);
    _replay = std::make_unique<ReplayScreen>(services);
    _menu->OnIzle([this](const std::string& matchId) { _replay->Izle(matchId); });
    _title->OnOturumDegisti([this] { _replay->Kapat(); });
}

// The drawing order: the screens over the background in the safe area, the panels over them, and
// the splash and the update prompt over everything.
void AppView::BuildInterface() {
    Element& appCanvas = UiKit::Rect("AppCanvas", _ui.Canvas().Root());
    UiKit::Stretch(appCanvas);
    _background = &UiKit::Panel("Background", appCanvas, UiTheme::Background);
    UiKit::Stretch(*_background);
    Element& safeArea = UiKit::SafeArea(appCanvas);

    _title->Build(safeArea);
    Element& roster = _roster->Build(safeArea);
    Element& loadout = _loadout->Build(safeArea);
    Element& matchmaking = _matchmaking->Build(safeArea);
    Element& menu = _menu->Build(safeArea);
    _confirm->Build(safeArea);
    _item->Build(safeArea);
    _replay->Build(safeArea);
    for (Element* screen : {&roster, &loadout, &matchmaking}) {
        Ui::Reveal::Ekle(*screen, 0, 0, 0.28f);
    }
    Ui::Reveal::Ekle(menu, 0, 0, 0.2f);
    _settings->Build(safeArea);
    _settings->SesEtiketiniTazele();
    _result->Build(safeArea);

    _splash->Build(appCanvas);
    _versionCheck = std::make_unique<Server::VersionCheck>(_http, _appServices.ServerOrigin,
                                                           GetHost().App().VersionText(), _appServices.CheckForUpdates);
    _versionCheck->Begin();
    _updatePrompt = std::make_unique<UpdatePrompt>(*_services, *_versionCheck, _appServices.CheckForUpdates);
    _updatePrompt->Build(appCanvas);
}

void AppView::Update() {
    _http.Step();
    _splash->SplashStep();
    _soundtrack->MusicStep();
    _soundtrack->VoiceStep();
    _menu->Forge().SentezIlerlet();
    _menu->Forge().ReaktorIlerlet();
    _title->ResetCountdownStep();
    _settings->Step();
    _updatePrompt->UpdatePromptStep();
    _setupSave->KurulumuIlerlet();
    if (_flow.Screen() == AppScreen::Matchmaking) {
        MatchmakingStep();
    }
    _pvp->PvpMaciniIlerlet();
    _pvp->SurenMacaDon();
    _stage->BattleCleanUpStep();
    _replay->ReplayStep(GetHost().Clock().DeltaTime());
    Refresh();
    LayoutStep();
}

// Escape closes the menu when it shows; otherwise it steps back as the flow says.
void AppView::MatchmakingStep() {
    if (_flow.IsPvpSearch()) {
        _pvp->PvpAramasiIlerlet();
    } else {
        _solo->MatchmakingStep();
    }
}

// After Refresh: the title's auth panel is fitted to this frame's texts. The interface layer runs
// the behaviours (fades, the safe area), lays out again and draws after every component's Update,
// so a screen shown this frame starts its fade in this frame's drawing.
void AppView::LayoutStep() {
    _ui.Canvas().Layout();
    if (_title->Root().Active()) {
        _title->FitAuthPanel();
    }
}

void AppView::Refresh() {
    const AppScreen screen = _flow.Screen();
    // A replay shows its board in place of every screen, over the roster it was opened from.
    _replay->Root().SetActive(_replay->IsOpen());
    if (_replay->IsOpen()) {
        _background->SetActive(false);
        for (Element* root :
             {&_title->Root(), &_roster->Root(), &_loadout->Root(), &_matchmaking->Root(), &_menu->Root()}) {
            root->SetActive(false);
        }
        _replay->RefreshReplay();
        return;
    }
    _background->SetActive(screen != AppScreen::Battle);
    _title->Root().SetActive(screen == AppScreen::Title);
    _roster->Root().SetActive(screen == AppScreen::Roster);
    _loadout->Root().SetActive(screen == AppScreen::Loadout);
    _matchmaking->Root().SetActive(screen == AppScreen::Matchmaking);
    _menu->Root().SetActive(screen == AppScreen::Roster && _navigation.MenuOpen());
    switch (screen) {
    case AppScreen::Title: _title->RefreshTitle(); break;
    case AppScreen::Roster:
        _roster->RefreshRoster();
        if (_navigation.MenuOpen()) {
            _menu->RefreshMenu();
        }
        break;
    case AppScreen::Loadout: _loadout->RefreshLoadout(); break;
    case AppScreen::Matchmaking: _matchmaking->RefreshMatchmaking(); break;
    case AppScreen::Battle: break; // the battle draws itself
    }
    _item->RefreshItemDetail();
}

// Escape, and a phone's back key: one step back, but never past something the player would lose
// without asking. An open question or result is closed first; a battle is surrendered only once
// confirmed; a player search leaves the server's queue; the roster asks before signing out.
void AppView::Geri() {
    if (_confirm->IsOpen()) {
        _confirm->OnayiKapat();
        return;
    }
    if (_result->IsOpen()) {
        _result->SavastanCik();
        return;
    }
    if (_item->IsOpen()) {
        _item->ItemDetayiniKapat();
        return;
    }
    if (_replay->IsOpen()) {
        _replay->Kapat();
        return;
    }
    if (_flow.Screen() == AppScreen::Roster && _navigation.MenuOpen()) {
        _menu->Close();
        return;
    }
    switch (_flow.Screen()) {
    case AppScreen::Roster: _title->CikisIste(); return;
    case AppScreen::Matchmaking: _matchmaking->EslesmeyiIptal(); return;
    case AppScreen::Battle: _stage->SavastanCikisIste(); return;
    default: _flow.Back(); return;
    }
}

// --- For the developer tools and the tests -------------------------------------------------------

std::shared_ptr<Host::Sprite> AppView::LoadSprite(const std::string& path) { return _sprites->LoadSprite(path); }

void AppView::Konustur(const std::string& characterName) { _soundtrack->Konustur(characterName); }

void AppView::Cikis() { _title->Cikis(); }

void AppView::ShowMenuPage(const std::string& page) { _navigation.ShowMenuPage(page); }

// An item's detail belongs to the menu: it closes with it.
void AppView::CloseMenu() {
    _item->ItemDetayiniKapat();
    _menu->Close();
}

void AppView::RefreshMenu() { _menu->RefreshMenu(); }

void AppView::StartBattle() { _solo->StartBattle(); }

void AppView::BotaDus() { _solo->BotaDus(); }

void AppView::DostlukMaciniBaslat(const std::string& matchId) { _pvp->DostlukMaciniBaslat(matchId); }

void AppView::OnayIste(const std::string& baslik, const std::string& metin, std::function<void()> eylem) {
    _confirm->OnayIste(baslik, metin, std::move(eylem));
}

void AppView::SonucEkraniniAc(bool kazandi, int32_t elmasFarki, const std::optional<std::string>& detay,
                              int32_t sinyalFarki, bool sandik, int32_t izotop) {
    _result->SonucEkraniniAc(kazandi, elmasFarki, detay, sinyalFarki, sandik, izotop);
}

void AppView::SetModeForTour(bool registering) { _title->SetMode(registering); }

void AppView::SignInForTour(const std::string& user, const std::string& password) {
    _title->SignInForTour(user, password);
}

void AppView::KurulumuIsaretle() { _setupSave->KurulumuIsaretle(); }

void AppView::ShowInventoryTab(const std::string& tab) { _menu->SetInventoryTab(tab); }

void AppView::ItemDetayiAc(const std::string& key) { _item->ItemDetayiAc(key); }

const ForgePage& AppView::Forge() const { return _menu->Forge(); }

ForgePage& AppView::Forge() { return _menu->Forge(); }

const std::optional<std::string>& AppView::ItemDetailKey() const { return _item->ItemKey(); }

void AppView::WatchFirstMatchForTour() {
    const auto& history = _server->History();
    if (_server->IsSignedIn() && history && !history->empty()) {
        _replay->Izle(history->front().matchId);
    } else {
        _replay->BosAc();
    }
}

void AppView::ClaimFirstRewardForTour() { _menu->Rewards().ClaimFirstReward(); }

float AppView::SearchElapsed() const { return _stage->SearchElapsed(); }

const std::optional<std::string>& AppView::SonucMesaji() const { return _stage->SonucMesaji(); }

std::optional<std::string> AppView::RosterNotice() const {
    return _notices.RosterNotice ? std::optional<std::string>(_notices.RosterNotice->Text) : std::nullopt;
}

BattleScene::BattleView* AppView::Battle() const { return _stage->Battle(); }

} // namespace Quorvane::App
