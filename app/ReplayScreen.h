#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"
#include "replay/MatchBattle.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Quorvane::BattleScene {
class BattleView;
}

namespace Quorvane::App {

// A finished match watched again on the battle board, opened from a history row: play and pause,
// a step forward or back (back replays from the start to the previous command), three speeds, the
// result at the end, and the export of the shown replay to a file in the preference folder. The
// board is the battle scene itself, fed the recorded commands as a remote player's; going back
// builds a fresh board and feeds it again, since the rules have no undo.
class ReplayScreen : public ShellPart {
public:
    static constexpr const char* BrokenText = "Tekrar bozuk";
    static constexpr const char* BrokenDetail = "Hamleler sunucunun kaydettiği sona varmıyor.";
    static constexpr const char* LoadingText = "Maç kaydı yükleniyor…";
    static constexpr const char* NothingToWatchText = "İzlenecek maç yok: önce bir maç oyna.";
    static constexpr const char* ExportedText = "Kayıt dışa aktarıldı: {0}";
    static constexpr const char* ExportFailedText = "Kayıt yazılamadı.";
    static constexpr const char* WonText = "GALİBİYET";
    static constexpr const char* LostText = "MAĞLUBİYET";
    static constexpr const char* YouSurrenderedText = "Teslim oldun.";
    static constexpr const char* TheySurrenderedText = "Rakibin teslim oldu.";
    static constexpr const char* YouTimedOutText = "Süren üst üste doldu: maç rakibine yazıldı.";
    static constexpr const char* TheyTimedOutText = "Rakibinin süresi üst üste doldu: maç sana yazıldı.";
    static constexpr const char* YouLeftText = "Maçı yarıda bıraktın.";
    static constexpr const char* TheyLeftText = "Rakibin maçı yarıda bıraktı.";
    // One command every this many seconds at 1×.
    static constexpr float StepSeconds = 0.8f;
    static constexpr int Speeds[] = {1, 2, 4};

    explicit ReplayScreen(ScreenServices& services);
    ~ReplayScreen();

    void Build(Element& parent) override;
    Element& Root() { return *_root; }
    bool IsOpen() const { return _open; }

    // Opens the screen and asks the server for the match; the board comes with the answer.
    void Watch(const std::string& matchId);
    void Close() override;
    // Opens the screen with nothing to watch (the tour, before any match was played).
    void OpenEmpty();
    // Frame step while open: playback, and the board catching up with the shown command.
    void Step() override;
    // Shows the screen while a replay is open, and its board's state.
    void Refresh() override;
    // Back closes an open replay.
    bool Back() override;

    void PlayOrPause();
    void StepForward();
    void StepBack();
    void ChangeSpeed();
    void Export();

    const Replay::ReplayPlayer* Player() const { return _player.get(); }
    BattleScene::BattleView* Board() const { return _board; }
    bool Playing() const { return _playing; }
    int Speed() const { return Speeds[_speedIndex]; }
    const std::string& Message() const { return _message; }
    // Where the replay of `matchId` is exported: a file name made of the id's letters and digits.
    static std::filesystem::path ExportPath(const std::filesystem::path& folder, const std::string& matchId);

private:
    void OnReplay(uint32_t request, bool ok, const std::string& error);
    void OpenBoard();
    void RemoveBoard();
    std::string ResultText() const;
    // What ended a match the board did not decide (a surrender, a forfeit, a match left), from the
    // watching player's side; empty otherwise.
    std::string_view EndingText() const;
    void BuildControls(Element& parent);

    ScreenServices& _services;
    Element* _root = nullptr;
    Element* _resultCard = nullptr;
    Element* _messageCard = nullptr;
    Element* _controls = nullptr;
    Host::Ui::TextLabel* _status = nullptr;
    Host::Ui::TextLabel* _result = nullptr;
    Host::Ui::TextLabel* _messageLabel = nullptr;
    Host::Ui::TextLabel* _playCaption = nullptr;
    Host::Ui::TextLabel* _speedCaption = nullptr;

    bool _open = false;
    // Counts the openings: an answer for an earlier one is dropped.
    uint32_t _request = 0;
    std::optional<Wire::MatchReplay> _replay;
    std::unique_ptr<Replay::ReplayPlayer> _player;
    BattleScene::BattleView* _board = nullptr;
    // Commands the board has been fed; it catches up with the player's position once it started.
    size_t _boardShown = 0;
    bool _playing = false;
    float _timer = 0;
    size_t _speedIndex = 0;
    std::string _message;
};

} // namespace Quorvane::App
