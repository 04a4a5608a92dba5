#pragma once

#include "app/Navigation.h"
#include "app/ScreenServices.h"
#include "foundation/Random.h"
#include "gameclient/GameServer.h"
#include "gameclient/VersionCheck.h"
#include "host/app/Component.h"
#include "host/audio/AudioDevice.h"
#include "host/net/HttpClient.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Canvas.h"
#include "host/ui_layer/UiLayer.h"
#include "presentation/AppFlow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quorvane::App {

class ConfirmPanel;
class ItemScreen;
class LoadoutScreen;
class MatchStage;
class MatchmakingScreen;
class MenuPanel;
class PvpMatch;
class ReplayScreen;
class ResultPanel;
class RosterScreen;
class SettingsPanel;
class ShellPart;
class SetupSave;
class SoloMatch;
class Soundtrack;
class SplashScreen;
class SpriteLibrary;
class TitleScreen;
class UpdatePrompt;
struct ShellParts;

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
    explicit AppView(AppServices services, Host::UiLayer& ui);
    ~AppView() override;

    void Start() override;
    void Update() override;

    // Shows the screen the flow names and refreshes it.
    void Refresh();

    const Presentation::AppFlow& Flow() const { return _flow; }
    // The game server client; null only before Start.
    Server::GameServer* GameServer() { return _server.get(); }
    Host::HttpClient& Http() { return _http; }
    Host::Ui::Canvas& Canvas() { return _ui.Canvas(); }
    Host::UiLayer& Interface() { return _ui; }
    // Every screen, panel and match flow by name, for the tests, the benchmarks and the developer
    // tools; valid from Start.
    const ShellParts& Parts() const { return *_parts; }

private:
    void MakeScreens();
    void BuildInterface();
    void ArrangeWalks();
    // The Back key.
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
    std::unique_ptr<ShellParts> _parts;

    // A screen the flow shows, and when.
    struct FlowScreen {
        ShellPart* Part;
        Element* Root;
        std::function<bool(Presentation::AppScreen screen, bool menuOpen)> ShownOn;
    };
    std::vector<ShellPart*> _steps;
    std::vector<FlowScreen> _screens;
    std::vector<ShellPart*> _backs;
};

// Adds the interface layer and then the shell to `host`: the layer must take the frame's taps and
// keys before the shell's steps run, and lay out and draw after them.
AppView& AddAppView(Host::Host& host, AppServices services);

} // namespace Quorvane::App
