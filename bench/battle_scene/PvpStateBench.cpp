// The device's share of one poll answer in a match against another player: reading the server's
// answer (a snapshot of six units and the opponent's commands), and the frame in which those
// commands reach the board, the fingerprints are compared and the board is redrawn.
#include <benchmark/benchmark.h>

#include "battle_scene/BattleView.h"
#include "core/BattleCommand.h"
#include "gameclient/Records.h"
#include "host/headless/HeadlessHost.h"
#include "wire/Json.h"

namespace {

using namespace Quorvane;
using BattleScene::BattleView;

constexpr float Frame = 1.0f / 60.0f;

Server::SetupUnit Unit(std::string id, std::string name, int32_t team, int32_t x, int32_t y) {
    return {std::move(id), std::move(name), team, x, y, 6, 4, 5};
}

// Three against three on an open 8 x 8 arena, the local player commanding the first side.
Server::MatchSetup Setup() {
    Server::MatchSetup setup;
    setup.matchId = "m1";
    setup.width = 8;
    setup.height = 8;
    setup.units = std::vector{Unit("p0", "NeonRay", 0, 2, 0),     Unit("p1", "VoltEdge", 0, 3, 0),
                              Unit("p2", "ByteHex", 0, 4, 0),     Unit("e0", "IronBulk", 1, 2, 7),
                              Unit("e1", "GlacierMind", 1, 3, 7), Unit("e2", "AshVector", 1, 4, 7)};
    return setup;
}

// The answer a poll brings after the opponent moved and attacked: its two commands, the snapshot
// with every unit, and the fingerprint.
std::string PollAnswer() {
    Server::MatchState state;
    state.turnSecondsLeft = 41;
    state.commands = {{int32_t(Core::CommandKind::Move), "e0", 2, 6, ""},
                      {int32_t(Core::CommandKind::Attack), "e0", 0, 0, "p0"}};
    Server::MatchSnapshot snapshot{
        .matchId = "m1",
        .round = 3,
        .currentUnitId = "p1",
        .commandCount = 14,
        .fingerprint = "r3|tp1|e0:20@2,6#6/4/5;e1:22@3,7#6/4/5;e2:22@4,7#6/4/5;p0:14@2,5#6/4/5;p1:22@3,0#6/4/5;"
                       "p2:22@4,0#6/4/5;",
        .yourTeam = 0,
        .units = {},
    };
    const Server::MatchSetup setup = Setup();
    for (const Server::SetupUnit& unit : *setup.units) {
        snapshot.units.push_back({unit.id, unit.name, unit.team, unit.x, unit.y, 22, 6, 4, 5});
    }
    state.snapshot = snapshot;
    return Wire::Json::Write(state);
}

void BM_PollAnswerRead(benchmark::State& state) {
    const std::string answer = PollAnswer();
    for (auto _ : state) {
        auto read = Wire::Json::Read<Server::MatchState>(answer);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
}
BENCHMARK(BM_PollAnswerRead)->Unit(benchmark::kMicrosecond);

// Each iteration the side to act passes (the one command that is always allowed), the device
// compares its board with the server's (equal: the whole text is compared) and draws a frame.
void BM_RemoteTurnFrame(benchmark::State& state) {
    Host::HeadlessHost host{1280, 720};
    BattleView& view = host.Add<BattleView>(host.Add<Host::UiLayer>(host.Assets()), nullptr);
    view.ConfigurePvp(Setup(), {});
    host.Step(Frame);
    host.StepFor(1.0f, Frame);
    std::vector<Core::BattleCommand> commands(1, Core::BattleCommand::Wait(""));
    for (auto _ : state) {
        commands[0] = Core::BattleCommand::Wait(view.GetBattle()->CurrentUnit()->Id());
        view.ApplyRemoteCommands(commands);
        const bool same = view.FingerprintMatches(Core::BattleCommandExtensions::StateFingerprint(*view.GetBattle()));
        benchmark::DoNotOptimize(same);
        host.Step(Frame);
    }
}
BENCHMARK(BM_RemoteTurnFrame)->Unit(benchmark::kMicrosecond);

} // namespace
