#include "app/ReplayScreen.h"

#include "app/ScreenBuilders.h"
#include "app/SettingsPanel.h"
#include "battle_scene/BattleView.h"
#include "core/ArgumentError.h"
#include "host/app/Host.h"
#include "ui/UiKit.h"
#include "ui/UiTheme.h"
#include "wire/Json.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace Quorvane::App {

namespace UiTheme = Ui::UiTheme;
using Host::TextAlign;
using Host::Ui::TextLabel;

namespace {

constexpr glm::vec2 Bottom{0.5f, 0};
constexpr glm::vec2 ControlsSize{1460, 120};
constexpr float ControlsMargin = 24;
// On a screen narrower than the bar (a portrait window) its buttons give up to this share of
// their width, every one alike, rather than running off the edge.
constexpr float NarrowestShare = 0.75f;

// Fills the first "{0}" of the pattern, three characters long, and returns a pattern without one
// unchanged. The pattern is taken by value because replace edits it in place.
std::string Format(std::string pattern, const std::string& value) {
    const size_t at = pattern.find("{0}");
    return at == std::string::npos ? pattern : pattern.replace(at, 3, value);
}

} // namespace

ReplayScreen::ReplayScreen(ScreenServices& services) : _services(services) {}

ReplayScreen::~ReplayScreen() = default;

// --- Building -----------------------------------------------------------------------------------

// Everything sits in the bottom strip, where a played match has its action panel, so the board,
// its turn band and its side panels stay in view; the result comes up over the board's middle.
void ReplayScreen::Build(Element& parent) {
    Element& root = BuildScreenRoot("ReplayScreen", parent);
    _root = &root;
    _resultCard = &UiKit::Card("ResultCard", root, UiTheme::Surface, UiTheme::Line, 8);
    UiKit::Center(*_resultCard, 760, 150);
    _result = &ShrinkingLabel("Result", *_resultCard, 64, UiTheme::Good, {0.5f, 0.5f}, {0, 0}, {720, 110},
                              TextAlign::MiddleCenter);
    _result->Weight = Host::FontWeight::Bold;
    _result->CharacterSpacing = 4;
    _messageCard = &UiKit::Card("MessageCard", root, UiTheme::Surface, UiTheme::Line, 8);
    UiKit::Place(*_messageCard, Bottom, Bottom, {0, 156}, {1240, 56}, Bottom);
    _messageLabel = &ShrinkingLabel("ReplayNotice", *_messageCard, 24, UiTheme::InkSoft, {0.5f, 0.5f}, {0, 0},
                                    {1200, 40}, TextAlign::MiddleCenter);
    BuildControls(root);
}

void ReplayScreen::BuildControls(Element& parent) {
    Element& bar = UiKit::Card("Controls", parent, UiTheme::Surface, UiTheme::Line, 8);
    _controls = &bar;
    UiKit::Place(bar, Bottom, Bottom, {0, ControlsMargin}, ControlsSize, Bottom);
    UiKit::Row(bar, 16, {20, 20, 12, 12}, TextAlign::MiddleCenter);
    Element& status = UiKit::Label("Status", bar, "", 26, UiTheme::InkSoft, TextAlign::MiddleLeft);
    UiKit::FixedSize(status, 200, 96).MinWidth = NarrowestShare * 200;
    _status = &LabelOf(status);
    _status->Wrap = false;
    const auto button = [&bar](const char* name, const char* text, float width, auto action, bool primary) {
        Element& b = primary ? UiKit::PrimaryButton(name, bar, text, action, 28)
                             : UiKit::SecondaryButton(name, bar, text, action, 28);
        UiKit::FixedSize(b, width, 96).MinWidth = NarrowestShare * width;
        NoWrap(b);
        return &CaptionOf(b);
    };
    button(
        "Back", "◀ GERİ", 180, [this] { StepBack(); }, false);
    _playCaption = button(
        "Play", "OYNAT", 220, [this] { PlayOrPause(); }, true);
    button(
        "Forward", "İLERİ ▶", 180, [this] { StepForward(); }, false);
    _speedCaption = button(
        "Speed", "1×", 120, [this] { ChangeSpeed(); }, false);
    button(
        "Export", "DIŞA AKTAR", 240, [this] { Export(); }, false);
    button(
        "Close", "KAPAT", 180, [this] { Close(); }, false);
}

// --- Opening and closing ------------------------------------------------------------------------

void ReplayScreen::Watch(const std::string& matchId) {
    Close();
    _open = true;
    _message = LoadingText;
    const uint32_t request = ++_request;
    _services.Server.FetchReplay(matchId,
                                 [this, request](bool ok, const std::string& error) { OnReplay(request, ok, error); });
}

void ReplayScreen::OpenEmpty() {
    Close();
    _open = true;
    _message = NothingToWatchText;
}

void ReplayScreen::OnReplay(uint32_t request, bool ok, const std::string& error) {
    if (request != _request || !_open) {
        return;
    }
    if (!ok || !_services.Server.Replay()) {
        _message = error;
        return;
    }
    try {
        _player = std::make_unique<Replay::ReplayPlayer>(*_services.Server.Replay());
    } catch (const Core::ArgumentError& refused) {
        // A set-up no battle can be built from (a field too large, one unit id twice).
        _message = refused.what();
        // The screen stays open with the reason as its notice; _replay is still unset, so there is
        // nothing to export.
        return;
    }
    // The screen's own copy, which the board's set-up, the result and the export read from here
    // on. It must be filled before OpenBoard, which dereferences it.
    _replay = *_services.Server.Replay();
    _message.clear();
    OpenBoard();
}

void ReplayScreen::Close() {
    ++_request;
    _open = false;
    _playing = false;
    _timer = 0;
    _player.reset();
    _replay.reset();
    _message.clear();
    RemoveBoard();
}

void ReplayScreen::OpenBoard() {
    RemoveBoard();
    BattleScene::BattleView& board = _services.Host.Add<BattleScene::BattleView>(_services.Ui, &_services.Sound);
    // The recorded commands reach it as a remote player's; a tap on it sends nothing anywhere.
    board.ConfigurePvp(_replay->setup, [](std::span<const Core::BattleCommand>) {});
    board.SetPlayerName(_replay->setup.yourName);
    board.SetOpponentName(_replay->setup.opponentName);
    board.SetWatchOnly(true);
    board.reducedMotion = SettingsPanel::ReducedMotion(_services.Preferences);
    _board = &board;
    _boardShown = 0;
}

void ReplayScreen::RemoveBoard() {
    if (_board != nullptr) {
        _services.Host.Remove(*_board);
        _board = nullptr;
    }
    _boardShown = 0;
}

// --- Steps --------------------------------------------------------------------------------------

void ReplayScreen::Step() {
    if (!_open || !_player) {
        return;
    }
    const float dt = _services.Host.Clock().DeltaTime();
    if (_playing) {
        _timer += dt * float(Speed());
        while (_timer >= StepSeconds && _playing) {
            _timer -= StepSeconds;
            StepForward();
        }
    }
    // A board shows commands only once it has built its battle, on the frame after it was added.
    if (_board != nullptr && _board->Model().has_value() && _boardShown < _player->Position()) {
        std::vector<Core::BattleCommand> pending;
        for (size_t i = _boardShown; i < _player->Position(); ++i) {
            pending.push_back(_player->Command(i));
        }
        _board->ApplyRemoteCommands(pending);
        _boardShown = _player->Position();
    }
    if (_board != nullptr && _player->AtEnd()) {
        _board->SetResultText(ResultText());
    }
    // The board and its letters keep above the control bar, at every window shape.
    if (_board != nullptr) {
        _board->SetCoveredBottom(_controls->Rect().Max.y * _services.Ui.Canvas().ScaleFactor());
    }
}

void ReplayScreen::PlayOrPause() {
    if (!_player) {
        return;
    }
    if (!_playing && _player->AtEnd()) {
        _player->Rewind();
        OpenBoard();
    }
    _playing = !_playing;
    _timer = 0;
}

void ReplayScreen::StepForward() {
    if (!_player) {
        return;
    }
    _player->StepForward();
    // Playback stops on the last command, so the result shows with the play button ready again.
    if (_player->AtEnd()) {
        _playing = false;
    }
}

void ReplayScreen::StepBack() {
    if (!_player || !_player->StepBack()) {
        return;
    }
    _playing = false;
    // The board cannot go back either: a fresh one is fed up to the previous command.
    OpenBoard();
}

void ReplayScreen::ChangeSpeed() { _speedIndex = (_speedIndex + 1) % std::size(Speeds); }

std::filesystem::path ReplayScreen::ExportPath(const std::filesystem::path& folder, const std::string& matchId) {
    // The id comes from the server: only its plain letters and digits make the file name.
    std::string name;
    // Dropping separators and dots keeps the result a single name inside the folder: "a/b.7"
    // becomes tekrar-ab7.json. Hyphen and underscore pass as well, an id with nothing left becomes
    // tekrar-mac.json, and longer names are cut to 64 characters.
    for (const char c : matchId) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_') {
            name += c;
        }
    }
    return folder / ("tekrar-" + (name.empty() ? std::string("mac") : name.substr(0, 64)) + ".json");
}

// Written beside the preferences, whole or not at all: a temporary file, then renamed.
void ReplayScreen::Export() {
    if (!_replay) {
        return;
    }
    const std::filesystem::path path = ExportPath(_services.Preferences.Path().parent_path(), _replay->matchId);
    const std::filesystem::path temporary = path.string() + "." + std::to_string(::getpid()) + ".tmp";
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << Wire::Json::Write(*_replay) << '\n';
        file.close();
        if (!file) {
            std::filesystem::remove(temporary, error);
            _message = ExportFailedText;
            return;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        _message = ExportFailedText;
        return;
    }
    _message = Format(ExportedText, path.filename().string());
}

// --- Refresh ------------------------------------------------------------------------------------

std::string ReplayScreen::ResultText() const {
    if (_player->Broken()) {
        return BrokenText;
    }
    const Core::BattleOutcome outcome = _player->Battle().Outcome();
    if (outcome != Core::BattleOutcome::Ongoing) {
        const bool teamZeroWon = outcome == Core::BattleOutcome::PlayerWins;
        return teamZeroWon == (_replay->setup.yourTeam == 0) ? WonText : LostText;
    }
    // A match that ended with units still standing ends where its record says.
    if (_replay->ending && _replay->ending->reason != Wire::EndingResult) {
        return _replay->ending->winnerTeam == _replay->setup.yourTeam ? WonText : LostText;
    }
    return "";
}

std::string_view ReplayScreen::EndingText() const {
    if (!_replay->ending || _player->Broken() || _player->Battle().Outcome() != Core::BattleOutcome::Ongoing) {
        return {};
    }
    const std::string& reason = _replay->ending->reason;
    const bool mine = _replay->ending->winnerTeam != _replay->setup.yourTeam; // the loser did it
    if (reason == Wire::EndingSurrender) {
        return mine ? YouSurrenderedText : TheySurrenderedText;
    }
    if (reason == Wire::EndingTimeout) {
        return mine ? YouTimedOutText : TheyTimedOutText;
    }
    if (reason == Wire::EndingAbandon) {
        return mine ? YouLeftText : TheyLeftText;
    }
    return {};
}

bool ReplayScreen::Back() {
    if (!_open) {
        return false;
    }
    Close();
    return true;
}

void ReplayScreen::Refresh() {
    _root->SetActive(_open);
    if (!_open) {
        return;
    }
    _controls->SetSizeAlong(0, std::min(ControlsSize.x, _root->Rect().Size().x - 2 * ControlsMargin));
    const bool loaded = _player != nullptr;
    SetText(*_status,
            loaded ? "Hamle " + std::to_string(_player->Position()) + " / " + std::to_string(_player->Count()) : "");
    const std::string result = loaded && _player->AtEnd() ? ResultText() : "";
    SetText(*_result, result);
    _result->Tint = result == WonText ? UiTheme::Good : UiTheme::Bad;
    _resultCard->SetActive(!result.empty());
    const std::string message = result == BrokenText                                ? std::string(BrokenDetail)
                                : !_message.empty() || !loaded || !_player->AtEnd() ? _message
                                                                                    : std::string(EndingText());
    SetText(*_messageLabel, message);
    _messageCard->SetActive(!message.empty());
    SetText(*_playCaption, _playing ? "DURAKLAT" : "OYNAT");
    SetText(*_speedCaption, std::to_string(Speed()) + "×");
}

} // namespace Quorvane::App
