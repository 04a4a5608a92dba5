#include "ui/UiSprites.h"
#include "ui/tools/GameSprites.h"

#include <benchmark/benchmark.h>

using namespace Quorvane::Ui;

namespace {

void RequestEverySprite() {
    for (const GameSprite& game : GameSprites()) {
        benchmark::DoNotOptimize(game.Make());
    }
}

// The whole first use: every sprite the game shows, drawn from an empty cache. The cache is
// emptied outside the timed part, so freeing the previous round's textures is not counted.
void FirstUseOfEverySprite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        UiSprites::Onbellek().Clear();
        state.ResumeTiming();
        RequestEverySprite();
    }
    state.counters["sprites"] = double(GameSprites().size());
}
BENCHMARK(FirstUseOfEverySprite)->Unit(benchmark::kMillisecond);

// Every later request: one lookup per sprite.
void CachedRequestOfEverySprite(benchmark::State& state) {
    RequestEverySprite();
    for (auto _ : state) {
        RequestEverySprite();
    }
}
BENCHMARK(CachedRequestOfEverySprite)->Unit(benchmark::kMicrosecond);

// Each sprite on its own, to see which dominate the first use.
void FirstUseOfOneSprite(benchmark::State& state) {
    const GameSprite& game = GameSprites()[size_t(state.range(0))];
    state.SetLabel(game.Call);
    for (auto _ : state) {
        state.PauseTiming();
        UiSprites::Onbellek().Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(game.Make());
    }
}
BENCHMARK(FirstUseOfOneSprite)->DenseRange(0, int64_t(GameSprites().size()) - 1)->Unit(benchmark::kMicrosecond);

} // namespace
