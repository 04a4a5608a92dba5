// The CPU time of one battle frame on the headless host: the view's update (animations, input,
// the computer's pacing), its overlay with every panel shown (drawn by the interface layer), and
// the host's preparation of the 3D pass. Text is shaped through the real fonts; only the GPU is missing.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "battle_scene/BattleView.h"
#include "bench/support/AllocationCounter.h"
#include "tests/battle_scene/PendingBattle.h"

namespace {

using namespace Quorvane;
using BattleScene::BattleView;

using BattleScene::Testing::PendingBattle;
constexpr float Frame = PendingBattle::Frame;

void BM_BattleFrame(benchmark::State& state) {
    PendingBattle battle;
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        battle.host.Step(Frame);
    }
    state.counters["allocations_per_frame"] = AllocationsPerIteration(before, int64_t(state.iterations()));
    state.counters["draw2d_vertices"] = double(battle.host.Draw2D().Vertices().size());
    state.counters["overlay_items"] = double(battle.view->OverlayItems().size());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

// A frame in which a tap changes the selection: the view model is rebuilt, every tile and figure
// re-tinted, and the overlay's texts change.
void BM_BattleFrameWithTap(benchmark::State& state) {
    PendingBattle battle;
    const Core::GridPosition active =
        battle.view->GetBattle()->UnitById(*battle.view->Model()->ActiveUnitId)->Position();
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
