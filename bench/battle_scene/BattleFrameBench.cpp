// The CPU time of one battle frame on the headless host: the view's update (animations, input,
// the computer's pacing), its overlay with every panel shown (drawn by the interface layer), and
// the host's preparation of the 3D pass. Text is shaped through the real fonts; only the GPU is missing.
#include <benchmark/benchmark.h>

#include "battle_scene/BattleView.h"
#include "host/headless/HeadlessHost.h"
#include "tests/battle_scene/ScriptedPlayer.h"

namespace {

using namespace Quorvane;
using BattleScene::BattleView;

constexpr float Frame = 1.0f / 60.0f;

// A battle on the player's turn with a target chosen and awaiting confirmation.
struct PendingBattle {
    Host::HeadlessHost host{1280, 720};
    BattleView* view = nullptr;
    BattleScene::Testing::ScriptedPlayer* player = nullptr;

    PendingBattle() {
        view = &host.Add<BattleView>(host.Add<Host::UiLayer>(host.Assets()), nullptr);
        host.Step(Frame);
        BattleScene::Testing::ScriptedPlayer script(*view, host, [this](glm::vec2 pixel) { Tap(pixel); });
        for (int turn = 0; turn < 100; ++turn) {
            while (!view->Model()->IsPlayerTurn) {
                host.Step(0.05f);
            }
            if (script.ChooseTarget()) {
                break;
            }
            script.PlayTurn();
        }
        host.StepFor(1.0f, Frame); // the figures arrive, the numbers fade
    }

    void Tap(glm::vec2 pixel) {
        host.Input().Tap(pixel.x, pixel.y);
        host.Step(Frame);
        host.Step(Frame);
    }
};

void BM_BattleFrame(benchmark::State& state) {
    PendingBattle battle;
    for (auto _ : state) {
        battle.host.Step(Frame);
    }
    state.counters["draw2d_vertices"] = double(battle.host.Draw2D().Vertices().size());
    state.counters["overlay_items"] = double(battle.view->OverlayItems().size());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

// A frame in which a tap changes the selection: the view model is rebuilt, every tile and figure
// re-tinted, and the overlay's texts change.
void BM_BattleFrameWithTap(benchmark::State& state) {
    PendingBattle battle;
    const Core::GridPosition active = battle.view->GetBattle()->UnitById(*battle.view->Model()->ActiveUnitId)->Position();
    const glm::vec2 own = BattleScene::Testing::PixelOfTile(battle.host, active);
    for (auto _ : state) {
        battle.host.Input().Tap(own.x, own.y); // tapping the unit itself clears and keeps the choice
        battle.host.Step(Frame);
        battle.host.Step(Frame);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_BattleFrameWithTap)->Unit(benchmark::kMicrosecond);

} // namespace
