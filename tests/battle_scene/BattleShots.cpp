// quorvane-battle-shots DIR [WIDTHxHEIGHT ARENA MODE]: plays a battle on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) and saves two screenshots in DIR: the player's
// turn with a target chosen and waiting for confirmation, and the other side's turn. MODE "solo"
// (the default) plays against the computer and shows its intent; "pvp" watches the board of the
// second player of a match against a player, whose opponent's moves come back as a server's
// would. A size may carry the screen's pixels per dp after an @ (2400x1080@2.625, a phone). Names
// end in -ARENA-MODE-SIZE when a size is given. Exits 1 when a screenshot is missing or blank.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "battle_scene/BattleView.h"
#include "core/EnemyPlanner.h"
#include "core/Placement.h"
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

    // Called after every frame: what answers the board's commands in a match against a player.
    void SetServer(std::function<void()> server) { _server = std::move(server); }

    void Step() {
        _host.RunOneFrame(Frame);
        if (_server) {
            _server();
        }
    }

    void Frames(float seconds) {
        for (float t = 0; t < seconds; t += Frame) {
            Step();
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
            } else if ((model.Telegraph && model.Telegraph->Kind == Core::IntentKind::Attack) || _server) {
                Frames(0.3f);
                return true;
            }
            Step();
        }
        return false;
    }

private:
    void Tap(glm::vec2 pixel) {
        _host.Input().Tap(pixel.x, pixel.y);
        Step();
        Step();
        Frames(0.25f); // let the figures walk and the numbers rise a little
    }

    void UntilPlayerTurn() {
        for (int frame = 0; frame < 60 * 60 && !_view.Model()->IsPlayerTurn &&
                            _view.GetBattle()->Outcome() == Core::BattleOutcome::Ongoing;
             ++frame) {
            Step();
        }
    }

    Host::SdlHost& _host;
    BattleView& _view;
    BattleScene::Testing::ScriptedPlayer _player;
    std::function<void()> _server;
};

} // namespace

namespace {

// The server's match set-up of a match against a player on `arena`, seen by the second player:
// the standard placement's units and the arena's blocked tiles.
Server::MatchSetup SecondPlayersSetup(const Core::ArenaDefinition& arena) {
    Core::MatchSetup match;
    match.Arena = arena;
    match.PlayerNames = {"NeonRay", "IronBulk", "ByteHex"};
    match.EnemyNames = {"VoltEdge", "GlacierMind", "EmberFang"};
    const Core::Placement placement = Core::StandardPlacement(match);
    Server::MatchSetup setup;
    setup.matchId = "shots";
    setup.width = arena.Width();
    setup.height = arena.Height();
    for (const Core::GridPosition& tile : arena.BlockedTiles()) {
        setup.blockedTiles.push_back(tile.X);
        setup.blockedTiles.push_back(tile.Y);
    }
    setup.units.emplace();
    for (const Core::BattleUnit& unit : placement.Units) {
        setup.units->push_back({unit.Id(), unit.Name(), int32_t(unit.Team()), unit.Position().X, unit.Position().Y,
                                unit.Attack(), unit.Defense(), unit.Speed()});
    }
    setup.yourTeam = int32_t(Core::Team::Enemy);
    setup.yourName = "Bora";
    setup.opponentName = "Alper";
    return setup;
}

} // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720;
    float density = 1;
    if ((argc != 2 && argc != 5) || (argc == 5 && std::sscanf(argv[2], "%dx%d@%f", &width, &height, &density) < 2)) {
        std::fprintf(stderr, "usage: quorvane-battle-shots DIR [WIDTHxHEIGHT[@DENSITY] ARENA solo|pvp]\n");
        return 2;
    }
    const std::string arenaId = argc == 5 ? argv[3] : "sutunlar";
    const std::string mode = argc == 5 ? argv[4] : "solo";
    const Core::ArenaDefinition* arena = Core::ArenaCatalog::ById(arenaId);
    if (arena == nullptr || (mode != "solo" && mode != "pvp")) {
        std::fprintf(stderr, "quorvane-battle-shots: unknown arena or mode\n");
        return 2;
    }
    const std::string suffix = argc == 5 ? "-" + arenaId + "-" + mode + "-" + argv[2] : "";
    const std::filesystem::path dir = argv[1];
    auto host = Host::Testing::OpenShotWindow("quorvane-battle-shots", "Quorvane battle", dir, width, height);
    if (!host) {
        return 1;
    }
    host->App().SetDensity(density);
    auto& view = host->Add<BattleView>(host->Add<Host::UiLayer>(host->Assets()), nullptr);
    view.Configure({}, {}, arena, {}, {});
    // The second player's own commands come straight back as the server's answer would, the
    // opponent's from the computer's planner; both a frame later, as from a server.
    std::vector<Core::BattleCommand> answers;
    if (mode == "pvp") {
        view.ConfigurePvp(SecondPlayersSetup(*arena), [&](std::span<const Core::BattleCommand> commands) {
            answers.insert(answers.end(), commands.begin(), commands.end());
        });
        view.SetPlayerName("Bora");
        view.SetOpponentName("Alper");
    } else {
        view.SetOpponentName("Işıl");
    }
    host->RunOneFrame(Frame);

    ShotRun run(*host, view);
    if (mode == "pvp") {
        run.SetServer([&view, &answers, waited = 0.0f]() mutable {
            if (!answers.empty()) {
                const std::vector<Core::BattleCommand> taken = std::move(answers);
                answers.clear();
                view.ApplyRemoteCommands(taken);
                return;
            }
            const Core::Battle& battle = *view.GetBattle();
            if (battle.Outcome() != Core::BattleOutcome::Ongoing || view.GetPresenter()->IsPlayerTurn()) {
                waited = 0;
                return;
            }
            // The opponent takes a second over its move, so the other side's turn can be seen.
            if ((waited += Frame) < 1.0f) {
                return;
            }
            waited = 0;
            Core::Battle opponent = battle;
            std::vector<Core::BattleCommand> played;
            Core::EnemyPlanner::Act(opponent, opponent.CurrentUnit(), &played);
            view.ApplyRemoteCommands(played);
        });
    }
    bool ok = run.ToPendingTarget() && run.Shoot(dir / ("battle-player-turn" + suffix + ".png"));
    ok = ok && run.ToEnemyTelegraph() && run.Shoot(dir / ("battle-enemy-turn" + suffix + ".png"));
    if (!ok) {
        std::fprintf(stderr, "quorvane-battle-shots: the battle did not reach both moments\n");
    }
    return ok ? 0 : 1;
}
