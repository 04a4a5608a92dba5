// Watching a finished match: a step back replays from the start to the previous command, and the
// replay screen takes one on a key press, so it must stay well inside a frame (under 1 ms for a
// 40-command match).
#include <benchmark/benchmark.h>

#include "replay/MatchBattle.h"
#include "tests/replay/PlannedReplay.h"

namespace {

using Quorvane::Replay::ReplayPlayer;

void BM_ReplayStepBackFromTheLastCommand(benchmark::State& state) {
    const auto replay = Quorvane::Replay::Testing::PlannedReplay(size_t(state.range(0)));
    ReplayPlayer player(replay);
    if (player.Count() != size_t(state.range(0))) {
        state.SkipWithError("the planned match is shorter than asked");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        while (player.StepForward()) {
        }
        state.ResumeTiming();
        player.StepBack();
        benchmark::DoNotOptimize(player.Battle().Round());
    }
}
BENCHMARK(BM_ReplayStepBackFromTheLastCommand)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
