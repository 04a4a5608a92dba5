#pragma once

#include "core/BattleCommand.h"
#include "core/Gear.h"
#include "core/Units.h"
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
#include "ui/Motion.h"
#include "ui/UiKit.h"
#include "ui/UiTheme.h"

#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace Quorvane::Audio {
class UiSound;
}
namespace Quorvane::BattleScene {
class BattleView;
}

namespace Quorvane::App {

using Host::Color;
using Host::Ui::Element;
namespace UiKit = Ui::UiKit;
namespace UiTheme = Ui::UiTheme;

// What the shell is given by whoever starts it: the audio output and the preference store (both
// outlive the host), the game server's origin, and whether this platform looks for updates.
struct AppServices {
    Host::IAudioDevice& Audio;
    Host::PreferenceStore& Preferences;
    std::string ServerOrigin;
    bool CheckForUpdates = Server::VersionCheck::Supported();
};

// The one component the host starts. It owns the application flow, the game server client, the
// version check and every screen, builds them all at start, and each frame runs the shell's steps
// in a fixed order and then refreshes the visible screen. Screens are members of this component,
// one source file each: the shell (AppView.cpp), the splash, the update prompt, the title screen,
// the roster, the matchmaking screen, the modal panels, the solo match (MatchFlow.cpp) and the match
// against another player (PvpMatch.cpp).
class AppView : public Host::Component {
public:
    static constexpr float SplashSeconds = 1.8f;
    // A team or gear change is saved once this long has passed without a further change.
    static constexpr float KurulumGecikmesi = 1.2f;
    // A long frame (a stall, a dragged window) advances the splash by at most this much.
    static constexpr float SplashMaxStep = 0.05f;
    static constexpr float ResetCodeSeconds = 300;
    // A player search with no opponent after this long becomes a bot match.
    static constexpr float PvpBotaDusmeSaniyesi = 12.0f;
    // The found opponent is shown this long before the battle starts.
    static constexpr float PvpTanitimSaniyesi = 1.4f;
    static constexpr float PvpPollSeconds = 1.0f;

    enum class ResetStep : int32_t { None = 0, Account = 1, Code = 2, Password = 3 };

    explicit AppView(AppServices services, Host::UiLayer& ui);
    ~AppView() override;

    void Start() override;
    void Update() override;

    const Presentation::AppFlow& Flow() const { return _flow; }
    // The game server client; null only before Start.
    Server::GameServer* GameServer() { return _server.get(); }
    Host::HttpClient& Http() { return _http; }
    Host::Ui::Canvas& Canvas() { return _ui.Canvas(); }
    Host::UiLayer& Interface() { return _ui; }
    Audio::UiSound& Sound() { return *_sound; }

    // Shows the screen the flow names and refreshes it.
    void Refresh();

    // Layout routines every screen shares.
    static void Center(Element& rect, float width, float height);
    static void Place(Element& rect, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                      glm::vec2 size, std::optional<glm::vec2> pivot = std::nullopt);
    // The packaged picture at `path` as a sprite, looked up once per path; null when there is none.
    std::shared_ptr<Host::Sprite> LoadSprite(const std::string& path);

    // Starts a character's voice line; it stops as soon as the screen changes.
    void Konustur(const std::string& characterName);

    // Sign-out, from the account page.
    void Cikis();

    // The solo match: the roster's bot-match button, and the fall-back of a player search that
    // found nobody (the bot shows at once, the battle follows after the rest of the search).
    void StartBattle();
    void BotaDus();
    // The match against another player: the roster's "OYUNCUYA KARŞI" button, and a friendly
    // match after a challenge was accepted (an empty id, or a team not yet complete, starts nothing).
    void StartPvpSearch();
    void DostlukMaciniBaslat(const std::string& matchId);
    // Called after every team or gear change: the setup is saved once the changes stop.
    void KurulumuIsaretle();

    // The modal panels. `OnayIste` asks to confirm `eylem` (a second request replaces the first);
    // `SonucEkraniniAc` closes a match with its outcome and what it changed.
    void OnayIste(const std::string& baslik, const std::string& metin, std::function<void()> eylem);
    void OnayiKapat();
    void SonucEkraniniAc(bool kazandi, int32_t elmasFarki, const std::optional<std::string>& detay,
                         int32_t sinyalFarki = 0, bool sandik = false, int32_t izotop = 0);
    void SonucEkraniniGizle();
    // Leaves a finished match and returns to the roster (also the result panel's button).
    void SavastanCik();
    // Asks the server for the profile again; the screens show it once it arrives.
    void ProfiliTazele();

    // What the match screens show, for the developer tools and tests.
    float SearchElapsed() const { return _searchElapsed; }
    const std::optional<std::string>& SonucMesaji() const { return _sonucMesaji; }
    const std::optional<std::string>& RosterNotice() const { return _rosterNotice; }
    BattleScene::BattleView* Battle() const { return _battle; }
    bool KurulumKirli() const { return _kurulumKirli; }
    const std::optional<std::string>& PvpMatchId() const { return _pvpMatchId; }
    int32_t PvpSince() const { return _pvpSince; }
    bool PvpBusy() const { return _pvpBusy; }
    const std::optional<std::string>& PvpRakipAdi() const { return _pvpRakipAdi; }
    // The friends page's message line.
    const std::optional<std::string>& ArkadasMesaji() const { return _arkadasMesaji; }
    // What the title screen shows, for the developer tools and tests.
    float SplashTime() const { return _splashTime; }
    ResetStep CurrentResetStep() const { return _resetStep; }
    float ResetSeconds() const { return _resetSeconds; }
    const std::optional<std::string>& ServerError() const { return _serverError; }

private:
    // One character card of the roster, refilled in place by the roster's refresh.
    struct CardWidget {
        std::string Name;
        Host::Ui::Image* Frame = nullptr;
        Host::Ui::Image* Portrait = nullptr;
        // Behind a stand-in portrait (the class's sign, when no picture is packaged); else null.
        Host::Ui::Image* PortraitBack = nullptr;
        Host::Ui::TextLabel* Attack = nullptr;
        Host::Ui::TextLabel* Defense = nullptr;
        Host::Ui::TextLabel* Speed = nullptr;
        std::array<Host::Ui::Image*, Core::GearCatalog::SlotCount> GearDots{};
        Host::Ui::Button* Take = nullptr;
        Host::Ui::TextLabel* TakeLabel = nullptr;
        Element* LockBadge = nullptr;
    };
    // The parts of a modal panel that its builder fills.
    struct ModalParts {
        Element& Root;
        Element& Card;
    };

    // Start-up.
    void BuildInterface();
    Element& BuildScreenRoot(const char* name, Element& parent);
    // A label of fixed layout height, for the columns of the screens and panels.
    static Element& SizedLabel(const char* name, Element& parent, std::string text, float size, Color color,
                               Host::TextAlign align, float height);
    // The packaged icon at `path`, else the game's own drawing of it; null when neither exists.
    std::shared_ptr<Host::Sprite> IconSprite(const std::string& path);

    // Frame steps.
    void LayoutStep();
    void MusicStep();
    void VoiceStep();
    void ResetCountdownStep();
    void BattleCleanUpStep();

    // Splash (Splash.cpp).
    void BuildSplash(Element& root);
    void SplashStep();

    // Update prompt (UpdatePrompt.cpp).
    void BuildUpdatePrompt(Element& root);
    void UpdatePromptStep();

    // Title screen (TitleScreen.cpp).
    void BuildTitle(Element& parent);
    void BuildBranding(Element& stage);
    void BuildAuthPanel(Element& stage);
    void BuildBrandRow(Element& stage);
    void RefreshTitle();
    void RefreshRecovery();
    void RefreshSignIn();
    void ShowInfoLine(const std::optional<std::string>& error);
    void FitAuthPanel();
    void Gonder();
    void ResetGonder();
    void SetMode(bool registering);
    void SetResetStep(ResetStep step);
    void ProfiliCekVeGir(const std::string& user, const std::string& password);
    void KurulumuGeriYukle();
    void ResetFailed(const std::string& error);
    std::string CodeStepIntro() const;

    // Roster (RosterScreen.cpp).
    Element& BuildRoster(Element& parent);
    void BuildRosterTopBar(Element& screen);
    void BuildCard(Element& parent, const Core::CharacterDefinition& character);
    void RefreshRoster();
    void RefreshWallet();
    void RefreshCard(CardWidget& card);
    void KartiAl(const std::string& name);
    void KartDetayi(const std::string& name);
    Host::Ui::TextLabel& ParaKutusu(Element& parent, const std::string& ikon, Color renk, float genislik = 208,
                                    std::shared_ptr<Host::Sprite> cizim = nullptr);
    static void NoWrap(Element& button);
    Host::Ui::TextLabel& StatIkonu(Element& parent, const std::string& icon, Color colour, float x, float y);

    // Matchmaking screen (MatchmakingScreen.cpp).
    Element& BuildMatchmaking(Element& parent);
    void RefreshMatchmaking();
    void EslesmeyiIptal();

    // Modal panels (Panels.cpp).
    ModalParts BuildModal(const char* name, Element& parent, float opacity, float fade, float width,
                          const Color& outline, float spacing);
    Element& BuildConfirm(Element& parent);
    Element& BuildSettings(Element& parent);
    Element& BuildResult(Element& parent);
    void SesiDegistir();
    void SesEtiketiniTazele();
    void SonucuKapat();

    // The solo match and the setup save (MatchFlow.cpp).
    bool SoloMaciHazirla();
    int32_t PlayerRating() const;
    void SoloKurulumuIste(bool ranked);
    void MatchmakingStep();
    void BattleyiKur();
    void MaciBildir(const std::vector<Core::BattleCommand>& transcript, bool surrendered);
    void SonucuGoster(const std::optional<std::string>& message);
    void KurulumuIlerlet();
    static std::vector<Server::CommandDto> ToWire(std::span<const Core::BattleCommand> commands);

    // The match against another player (PvpMatch.cpp).
    void PvpAramasiIlerlet();
    bool PvpZamaniGeldi(float dt);
    void PvpMaciniKur();
    void PvpSavasiBaslat();
    void PvpHamleGonder(std::span<const Core::BattleCommand> commands);
    void PvpMaciniIlerlet();
    void PvpDurumuUygula();
    void PvpTeslimBildir();
    void PvpBitir();
    void SurenMacaDon();

    AppServices _services;
    Presentation::AppFlow _flow;
    Foundation::TimeSeededRandom _random;
    Host::HttpClient _http;
    std::unique_ptr<Server::GameServer> _server;
    std::unique_ptr<Server::VersionCheck> _versionCheck;
    // The interface layer that feeds and draws the screens; added to the host before the shell.
    Host::UiLayer& _ui;
    // Made at start, from the host's assets and clock.
    std::unique_ptr<Audio::UiSound> _sound;

    Element* _appCanvas = nullptr;
    Element* _background = nullptr;
    Element* _safeArea = nullptr;
    Element* _titleScreen = nullptr;
    Element* _rosterScreen = nullptr;
    Element* _loadoutScreen = nullptr;
    Element* _matchScreen = nullptr;
    Element* _menuPanel = nullptr;
    Element* _settingsPanel = nullptr;
    Host::Ui::TextLabel* _soundLabel = nullptr;
    bool _settingsOpen = false;
    bool _menuOpen = false;
    std::string _menuPage = "kartlar";

    Element* _splashScreen = nullptr;
    Element* _splashLogo = nullptr;
    Element* _splashBarFill = nullptr;
    Host::Ui::GroupOpacity* _splashGroup = nullptr;
    float _splashTime = 0;

    Element* _updatePanel = nullptr;
    Host::Ui::TextLabel* _updateText = nullptr;
    Element* _updateSkip = nullptr;
    bool _updateDismissed = false;

    Presentation::AppScreen _konusmaEkrani = Presentation::AppScreen::Title;
    std::map<std::string, std::shared_ptr<Host::Sprite>> _sprites;

    // Title screen.
    bool _registering = false;
    std::optional<std::string> _serverError;
    std::optional<std::string> _sonHata;
    ResetStep _resetStep = ResetStep::None;
    std::optional<std::string> _resetAccount;
    std::optional<std::string> _resetToken;
    float _resetSeconds = 0;
    std::optional<std::string> _resetInfo;
    // The elements carrying the input fields.
    Element* _userField = nullptr;
    Element* _emailField = nullptr;
    Element* _passwordField = nullptr;
    Element* _passwordAgainField = nullptr;
    Host::Ui::TextLabel* _authTitle = nullptr;
    Host::Ui::TextLabel* _authIntro = nullptr;
    Host::Ui::TextLabel* _errorLabel = nullptr;
    Host::Ui::TextLabel* _submitLabel = nullptr;
    Host::Ui::TextLabel* _authSwitchText = nullptr;
    Host::Ui::TextLabel* _authSwitchLabel = nullptr;
    Host::Ui::Button* _submitButton = nullptr;
    Element* _titleStage = nullptr;
    Element* _authPanel = nullptr;
    Element* _errorLine = nullptr;
    Element* _authGuest = nullptr;
    Element* _forgotRow = nullptr;
    Ui::Reveal* _authPanelReveal = nullptr;
    Ui::Reveal* _errorReveal = nullptr;

    // Roster.
    std::vector<CardWidget> _cards;
    Host::Ui::TextLabel* _barName = nullptr;
    Host::Ui::TextLabel* _barMeta = nullptr;
    Host::Ui::TextLabel* _barCredits = nullptr;
    Host::Ui::TextLabel* _barSignal = nullptr;
    Host::Ui::TextLabel* _barIzotop = nullptr;
    Host::Ui::TextLabel* _barRecord = nullptr;
    Host::Ui::TextLabel* _barTeam = nullptr;
    Host::Ui::TextLabel* _rosterHint = nullptr;
    Host::Ui::Button* _startButton = nullptr;
    Host::Ui::TextLabel* _startLabel = nullptr;
    Host::Ui::Button* _pvpButton = nullptr;
    Host::Ui::TextLabel* _pvpLabel = nullptr;

    // Matchmaking and the solo match.
    Host::Ui::TextLabel* _matchInfo = nullptr;
    Host::Ui::TextLabel* _matchFound = nullptr;
    float _searchElapsed = 0;
    bool _soloKurulumBekleniyor = false;
    // Counts the solo setup requests: an answer to an earlier one (a match the player cancelled)
    // must not change the match that followed it.
    int32_t _soloKurulumNo = 0;
    std::optional<std::string> _sonucMesaji;
    // Shown on the roster's hint line in place of the hint until the next match starts: what the
    // player must know after a match ended without a board to tell it on.
    std::optional<std::string> _rosterNotice;
    BattleScene::BattleView* _battle = nullptr;
    bool _kurulumKirli = false;
    float _kurulumBekleyen = 0;

    // The match against another player. `_pvpBusy` keeps its requests (search poll, setup, send,
    // battle poll, running-match check) to one at a time; `_pvpTimer` is the poll clock of both
    // the search and the battle.
    std::optional<std::string> _pvpMatchId;
    int32_t _pvpSince = 0;
    float _pvpTimer = 0;
    bool _pvpBusy = false;
    bool _pvpResumeChecked = false;
    std::optional<std::string> _pvpRakipAdi;
    // Game-clock time at which the announced match starts; 0 when none is announced.
    float _pvpTanitimBitis = 0;
    std::optional<std::string> _arkadasMesaji;

    // Confirm and result panels.
    Element* _confirmPanel = nullptr;
    Host::Ui::TextLabel* _confirmTitle = nullptr;
    Host::Ui::TextLabel* _confirmBody = nullptr;
    Element* _confirmOk = nullptr;
    std::function<void()> _confirmAction;
    Element* _resultPanel = nullptr;
    Element* _resultCard = nullptr;
    Host::Ui::TextLabel* _resultTitle = nullptr;
    Host::Ui::TextLabel* _resultCredits = nullptr;
    Host::Ui::TextLabel* _resultIzotop = nullptr;
    Host::Ui::TextLabel* _resultRating = nullptr;
    Element* _resultBox = nullptr;
    Host::Ui::TextLabel* _resultDetail = nullptr;
};

// Adds the interface layer and then the shell to `host`: the layer must take the frame's taps and
// keys before the shell's steps run, and lay out and draw after them.
AppView& AddAppView(Host::Host& host, AppServices services);

} // namespace Quorvane::App
