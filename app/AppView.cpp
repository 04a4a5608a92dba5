#include "app/AppView.h"

#include "audio/UiSound.h"
#include "host/app/Host.h"
#include "host/gfx/Picture.h"
#include "host/gfx/Texture.h"

namespace Quorvane::App {

using Presentation::AppScreen;

AppView& AddAppView(Host::Host& host, AppServices services) {
    Host::UiLayer& ui = host.Add<Host::UiLayer>(host.Assets());
    return host.Add<AppView>(std::move(services), ui);
}

AppView::AppView(AppServices services, Host::UiLayer& ui) : _services(std::move(services)), _ui(ui) {}

AppView::~AppView() {
    if (UiKit::BoundSound() == _sound.get()) {
        UiKit::BindSound(nullptr);
    }
}

void AppView::Start() {
    Host::Host& host = GetHost();
    _server = std::make_unique<Server::GameServer>(_http, _services.ServerOrigin);
    host.Scene().MainCamera().SetClearColor(UiTheme::Background);
    _sound = std::make_unique<Audio::UiSound>(_services.Audio, _services.Preferences, host.Assets(),
                                              host.Clock(), _random);
    UiKit::BindSound(_sound.get());
    _ui.Canvas().OnBack = [this] { _flow.Back(); };
    BuildInterface();
    Refresh();
}

void AppView::BuildInterface() {
    _appCanvas = &UiKit::Rect("AppCanvas", _ui.Canvas().Root());
    UiKit::Stretch(*_appCanvas);
    _background = &UiKit::Panel("Background", *_appCanvas, UiTheme::Background);
    UiKit::Stretch(*_background);
    _safeArea = &UiKit::SafeArea(*_appCanvas);

    BuildTitle(*_safeArea);
    _rosterScreen = &BuildRoster(*_safeArea);
    // The later screens fill these roots; building them now keeps the drawing order and Refresh.
    _loadoutScreen = &BuildScreenRoot("LoadoutScreen", *_safeArea);
    _matchScreen = &BuildMatchmaking(*_safeArea);
    _menuPanel = &BuildScreenRoot("MenuPanel", *_safeArea);
    _confirmPanel = &BuildConfirm(*_safeArea);
    BuildScreenRoot("ItemScreen", *_safeArea);
    for (Element* screen : {_rosterScreen, _loadoutScreen, _matchScreen}) {
        Ui::Reveal::Ekle(*screen, 0, 0, 0.28f);
    }
    Ui::Reveal::Ekle(*_menuPanel, 0, 0, 0.2f);
    _settingsPanel = &BuildSettings(*_safeArea);
    SesEtiketiniTazele();
    _resultPanel = &BuildResult(*_safeArea);

    BuildSplash(*_appCanvas);
    _versionCheck = std::make_unique<Server::VersionCheck>(
        _http, _services.ServerOrigin, GetHost().App().VersionText(), _services.CheckForUpdates);
    _versionCheck->Begin();
    BuildUpdatePrompt(*_appCanvas);
}

// A screen root over the whole safe area, hidden until its screen shows.
Element& AppView::BuildScreenRoot(const char* name, Element& parent) {
    Element& screen = UiKit::Rect(name, parent);
    UiKit::Stretch(screen);
    screen.SetActive(false);
    return screen;
}

Element& AppView::SizedLabel(const char* name, Element& parent, std::string text, float size, Color color,
                             Host::TextAlign align, float height) {
    Element& element = UiKit::Label(name, parent, std::move(text), size, color, align);
    UiKit::FixedHeight(element, height);
    return element;
}

void AppView::Update() {
    _http.Step();
    SplashStep();
    MusicStep();
    VoiceStep();
    ResetCountdownStep();
    if (_settingsPanel->Active() != _settingsOpen) {
        _settingsPanel->SetActive(_settingsOpen);
    }
    UpdatePromptStep();
    KurulumuIlerlet();
    if (_flow.Screen() == AppScreen::Matchmaking) {
        MatchmakingStep();
    }
    PvpMaciniIlerlet();
    SurenMacaDon();
    BattleCleanUpStep();
    Refresh();
    LayoutStep();
}

// After Refresh: the title's auth panel is fitted to this frame's texts. The interface layer runs
// the behaviours (fades, the safe area), lays out again and draws after every component's Update,
// so a screen shown this frame starts its fade in this frame's drawing.
void AppView::LayoutStep() {
    _ui.Canvas().Layout();
    if (_titleScreen->Active()) {
        FitAuthPanel();
    }
}

void AppView::MusicStep() {
    const AppScreen screen = _flow.Screen();
    if (screen != AppScreen::Title) {
        if (_sound->MuzikCaliyor()) {
            _sound->MuzigiDurdur();
        }
    } else if (!_sound->Muted()) {
        _sound->MuzigiBaslat();
    }
    if (_sound->Muted()) {
        _sound->OrtamiDurdur();
        return;
    }
    if (screen == AppScreen::Battle) {
        _sound->OrtamSavas();
    } else if (_menuOpen && _menuPage == "reaktor") {
        _sound->OrtamForge();
    } else {
        _sound->OrtamMenu();
    }
}

void AppView::VoiceStep() {
    if (_flow.Screen() != _konusmaEkrani) {
        _sound->KonusmayiDurdur();
    }
}

void AppView::Konustur(const std::string& characterName) {
    _konusmaEkrani = _flow.Screen();
    _sound->Konusma(characterName);
}

void AppView::ResetCountdownStep() {
    if (_resetStep == ResetStep::Code && _resetSeconds > 0) {
        _resetSeconds -= GetHost().Clock().DeltaTime();
    }
}

void AppView::Refresh() {
    const AppScreen screen = _flow.Screen();
    _background->SetActive(screen != AppScreen::Battle);
    _titleScreen->SetActive(screen == AppScreen::Title);
    _rosterScreen->SetActive(screen == AppScreen::Roster);
    _loadoutScreen->SetActive(screen == AppScreen::Loadout);
    _matchScreen->SetActive(screen == AppScreen::Matchmaking);
    _menuPanel->SetActive(screen == AppScreen::Roster && _menuOpen);
    switch (screen) {
    case AppScreen::Title: RefreshTitle(); break;
    case AppScreen::Roster: RefreshRoster(); break;
    case AppScreen::Matchmaking: RefreshMatchmaking(); break;
    default: break; // the loadout screen has no refresh yet; the battle draws itself
    }
}

void AppView::Center(Element& rect, float width, float height) {
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({width, height});
}

void AppView::Place(Element& rect, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                    glm::vec2 size, std::optional<glm::vec2> pivot) {
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot.value_or(glm::vec2(0, 1)));
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
}

std::shared_ptr<Host::Sprite> AppView::LoadSprite(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    if (const auto cached = _sprites.find(path); cached != _sprites.end()) {
        return cached->second;
    }
    std::shared_ptr<Host::Sprite> sprite;
    if (auto picture = Host::LoadPicture(GetHost().Assets(), path)) {
        sprite = Host::Sprite::Whole(Host::Texture::Create(std::move(*picture)));
    }
    _sprites.emplace(path, sprite);
    return sprite;
}

} // namespace Quorvane::App
