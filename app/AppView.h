#pragma once

#include "app/Navigation.h"
#include "app/PvpMatch.h"
#include "app/ScreenServices.h"
#include "app/SetupSave.h"
#include "app/SplashScreen.h"
#include "app/TitleScreen.h"
#include "foundation/Random.h"
#include "host/app/Component.h"
#include "host/audio/AudioDevice.h"
#include "host/gfx/Sprite.h"
#include "host/net/HttpClient.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Canvas.h"
#include "host/ui_layer/UiLayer.h"
#include "presentation/AppFlow.h"
#include "server/GameServer.h"
#include "server/VersionCheck.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quorvane::BattleScene {
class BattleView;
}

namespace Quorvane::App {

class ConfirmPanel;
class ForgePage;
class ItemScreen;
class LoadoutScreen;
class MatchStage;
class MatchmakingScreen;
class MenuPanel;
class ResultPanel;
class RosterScreen;
class SettingsPanel;
class ReplayScreen;
class SoloMatch;
class Soundtrack;
class SpriteLibrary;
class UpdatePrompt;

// What the shell is given by whoever starts it: the audio output and the preference store (both
// outlive the host), the game server's origin, and whether this platform looks for updates.
struct AppServices {
    Host::IAudioDevice& Audio;
    Host::PreferenceStore& Preferences;
    std::string ServerOrigin;
    bool CheckForUpdates = Server::VersionCheck::Supported();
};

// The one component the host starts. It owns the application flow, the game server client, the
// version check, the services the screens share and every screen, panel and match flow; it builds
// them all at start, and each frame runs the shell's steps in a fixed order and then refreshes the
// visible screen. Each screen is a class of its own (see docs/app.md).
class AppView : public Host::Component {
public:
    static constexpr float SplashSeconds = SplashScreen::SplashSeconds;
    static constexpr float SplashMaxStep = SplashScreen::SplashMaxStep;
    static constexpr float PvpBotaDusmeSaniyesi = PvpMatch::PvpBotaDusmeSaniyesi;
    static constexpr float PvpTanitimSaniyesi = PvpMatch::PvpTanitimSaniyesi;
    using ResetStep = TitleScreen::ResetStep;

    explicit AppView(AppServices services, Host::UiLayer& ui);
    ~AppView() override;

    void Start() override;
    void Update() override;

    // Shows the screen the flow names and refreshes it.
    void Refresh();
    // The Back key.
    void Geri();

    const Presentation::AppFlow& Flow() const { return _flow; }
    // The flow as the screen tour drives it: it picks the team and the gear as a player would.
    Presentation::AppFlow& FlowForTour() { return _flow; }
    // The game server client; null only before Start.
    Server::GameServer* GameServer() { return _server.get(); }
    Host::HttpClient& Http() { return _http; }
    Host::Ui::Canvas& Canvas() { return _ui.Canvas(); }
    Host::UiLayer& Interface() { return _ui; }
    Audio::UiSound& Sound() { return *_sound; }

    // What the developer tools and the tests start and read; each passes to the screen or match
    // flow that owns it.
    std::shared_ptr<Host::Sprite> LoadSprite(const std::string& path);
    void Konustur(const std::string& characterName);
    void Cikis();
    // Opens the menu on the page `page` ("kartlar", "profil", ...), and closes it; for the tour.
    void ShowMenuPage(const std::string& page);
    void CloseMenu();
    // The menu's per-frame refresh, as the frame runs it while the menu shows.
    void RefreshMenu();
    bool MenuOpen() const { return _navigation.MenuOpen(); }
    const std::string& MenuPage() const { return _navigation.MenuPage(); }
    void StartBattle();
    void BotaDus();
    void DostlukMaciniBaslat(const std::string& matchId);
    void OnayIste(const std::string& baslik, const std::string& metin, std::function<void()> eylem);
    void SonucEkraniniAc(bool kazandi, int32_t elmasFarki, const std::optional<std::string>& detay,
                         int32_t sinyalFarki = 0, bool sandik = false, int32_t izotop = 0);

    // The screen tour's entry points: the title's mode, a sign-in that falls back to playing
    // offline, the menu on a page (ShowMenuPage and CloseMenu above; a page not built yet shows an
    // empty menu), and the claim of the first waiting reward.
    void SetModeForTour(bool registering);
    void SignInForTour(const std::string& user, const std::string& password);
    void ClaimFirstRewardForTour();
    // The inventory tab of the menu's collection ("karakter" or "malzeme"), and an item's detail.
    void ShowInventoryTab(const std::string& tab);
    void ItemDetayiAc(const std::string& key);
    // The replay of the history's first match, or the replay screen with nothing to watch.
    void WatchFirstMatchForTour();
    // Marks the team and gear for the delayed save, as the roster's and loadout's taps do.
    void KurulumuIsaretle();

    float SearchElapsed() const;
    const std::optional<std::string>& SonucMesaji() const;
    BattleScene::BattleView* Battle() const;
    ReplayScreen& Replay() { return *_replay; }
    std::optional<std::string> RosterNotice() const;
    bool RosterNoticeIsError() const { return _notices.RosterNotice && _notices.RosterNotice->IsError; }
    const std::optional<std::string>& ServerError() const { return _notices.ServerError; }
    const std::optional<std::string>& ArkadasMesaji() const { return _notices.ArkadasMesaji; }
    const std::optional<std::string>& RewardMessage() const { return _notices.RewardMessage; }
    const Navigation& MenuNavigation() const { return _navigation; }
    const ForgePage& Forge() const;
    // The forge itself, for the benchmark that runs its frame steps alone.
    ForgePage& Forge();
    const std::optional<std::string>& ItemDetailKey() const;
    bool KurulumKirli() const { return _setupSave->KurulumKirli(); }
    const std::optional<std::string>& PvpMatchId() const { return _pvp->PvpMatchId(); }
    int32_t PvpSince() const { return _pvp->PvpSince(); }
    bool PvpBusy() const { return _pvp->PvpBusy(); }
    const std::optional<std::string>& PvpRakipAdi() const { return _pvp->PvpRakipAdi(); }
    float SplashTime() const { return _splash->SplashTime(); }
    ResetStep CurrentResetStep() const { return _title->CurrentResetStep(); }
    float ResetSeconds() const { return _title->ResetSeconds(); }

private:
    void MakeScreens();
    void BuildInterface();
    void MatchmakingStep();
    void Back();

    AppServices _appServices;
    Presentation::AppFlow _flow;
    Foundation::TimeSeededRandom _random;
    Host::HttpClient _http;
    std::unique_ptr<Server::GameServer> _server;
    std::unique_ptr<Server::VersionCheck> _versionCheck;
    // The interface layer that feeds and draws the screens; added to the host before the shell.
    Host::UiLayer& _ui;
    // Made at start, from the host's assets and clock.
    std::unique_ptr<Audio::UiSound> _sound;
    std::unique_ptr<SpriteLibrary> _sprites;
    Navigation _navigation;
    ScreenNotices _notices;
    std::unique_ptr<Soundtrack> _soundtrack;
    std::unique_ptr<ConfirmPanel> _confirm;
    std::unique_ptr<ScreenServices> _services;
    Element* _background = nullptr;

    // The screens, panels and match flows, made at start in the order they depend on each other.
    std::unique_ptr<ResultPanel> _result;
    std::unique_ptr<MatchStage> _stage;
    std::unique_ptr<SoloMatch> _solo;
    std::unique_ptr<PvpMatch> _pvp;
    std::unique_ptr<SetupSave> _setupSave;
    std::unique_ptr<SplashScreen> _splash;
    std::unique_ptr<UpdatePrompt> _updatePrompt;
    std::unique_ptr<TitleScreen> _title;
    std::unique_ptr<RosterScreen> _roster;
    std::unique_ptr<LoadoutScreen> _loadout;
    std::unique_ptr<MatchmakingScreen> _matchmaking;
    std::unique_ptr<MenuPanel> _menu;
    std::unique_ptr<ItemScreen> _item;
    std::unique_ptr<SettingsPanel> _settings;
    std::unique_ptr<ReplayScreen> _replay;
};

// Adds the interface layer and then the shell to `host`: the layer must take the frame's taps and
// keys before the shell's steps run, and lay out and draw after them.
AppView& AddAppView(Host::Host& host, AppServices services);

} // namespace Quorvane::App
