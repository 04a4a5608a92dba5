// quorvane-battle-shots DIR: plays a battle on the real backend (with SDL_VIDEODRIVER=offscreen no
// display is needed) and saves two screenshots in DIR: the player's turn with a target chosen
// and waiting for confirmation, and the computer's turn with its intent on the board. Exits 1
// when a screenshot is missing or blank.
#include <cstdio>
#include <filesystem>
#include <string>

#include "battle_scene/BattleView.h"
#include "host/app/SdlHost.h"
#include "tests/battle_scene/ScriptedPlayer.h"
#include "tests/support/Screenshots.h"

namespace {

using namespace Quorvane;
using BattleScene::BattleView;

constexpr float Frame = 1.0f / 60.0f;

class ShotRun {
public:
    ShotRun(Host::SdlHost& host, BattleView& view)
        : _host(host), _view(view), _player(view, host, [this](glm::vec2 pixel) { Tap(pixel); }) {}

    void Frames(float seconds) {
        for (float t = 0; t < seconds; t += Frame) {
            _host.RunOneFrame(Frame);
        }
    }

    bool Shoot(const std::filesystem::path& path) { return Host::Testing::ShootWindow(_host, path, Frame); }

    // Plays until the player's unit has a target in reach, and chooses it.
    bool ToPendingTarget() {
        for (int turn = 0; turn < 200; ++turn) {
            UntilPlayerTurn();
            if (_view.GetBattle()->Outcome() != Core::BattleOutcome::Ongoing) {
                return false;
            }
            Frames(1.0f); // let the figures arrive
            if (_player.ChooseTarget()) {
                return true;
            }
            _player.PlayTurn();
        }
        return false;
    }

    // Confirms the pending hit and plays on until the computer shows an attack or an advance,
    // then lets its think time half pass.
    bool ToEnemyTelegraph() {
        _player.PlayTurn();
        for (int frame = 0; frame < 60 * 120; ++frame) {
            const auto& model = *_view.Model();
            if (model.Outcome != Core::BattleOutcome::Ongoing) {
                return false;
            }
            if (model.IsPlayerTurn) {
                _player.PlayTurn();
            } else if (model.Telegraph && model.Telegraph->Kind == Core::IntentKind::Attack) {
                Frames(0.3f);
                return true;
            }
            _host.RunOneFrame(Frame);
        }
        return false;
    }

private:
    void Tap(glm::vec2 pixel) {
        _host.Input().Tap(pixel.x, pixel.y);
        _host.RunOneFrame(Frame);
        _host.RunOneFrame(Frame);
        Frames(0.25f); // let the figures walk and the numbers rise a little
    }

    void UntilPlayerTurn() {
        for (int frame = 0; frame < 60 * 60 && !_view.Model()->IsPlayerTurn &&
                            _view.GetBattle()->Outcome() == Core::BattleOutcome::Ongoing;
             ++frame) {
            _host.RunOneFrame(Frame);
        }
    }

    Host::SdlHost& _host;
    BattleView& _view;
    BattleScene::Testing::ScriptedPlayer _player;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvane-battle-shots DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto host = Host::Testing::OpenShotWindow("quorvane-battle-shots", "Quorvane battle", dir);
    if (!host) {
        return 1;
    }
    auto& view = host->Add<BattleView>(host->Add<Host::UiLayer>(host->Assets()), nullptr);
    view.Configure({}, {}, Core::ArenaCatalog::ById("sutunlar"), {}, {});
    view.SetOpponentName("Işıl");
    host->RunOneFrame(Frame);

    ShotRun run(*host, view);
    bool ok = run.ToPendingTarget() && run.Shoot(dir / "battle-player-turn.png");
    ok = ok && run.ToEnemyTelegraph() && run.Shoot(dir / "battle-enemy-turn.png");
    if (!ok) {
        std::fprintf(stderr, "quorvane-battle-shots: the battle did not reach both moments\n");
    }
    return ok ? 0 : 1;
}
