#include "audio/CueRecipes.h"
#include "audio/Synth.h"

#include <benchmark/benchmark.h>

using namespace Quorvane::Audio;

// The menu music is generated on the first music start, inside one frame.
static void BM_Parca(benchmark::State& state) {
    for (auto _ : state) {
        auto music = Parca();
        benchmark::DoNotOptimize(music.data());
    }
}
BENCHMARK(BM_Parca)->Unit(benchmark::kMillisecond);

// Every cue's clip, as a session that plays each cue once would generate them.
static void BM_AllCueClips(benchmark::State& state) {
    for (auto _ : state) {
        for (const ToneRecipe* recipe : Recipes::All) {
            auto samples = Ton(*recipe);
            benchmark::DoNotOptimize(samples.data());
        }
    }
}
BENCHMARK(BM_AllCueClips)->Unit(benchmark::kMicrosecond);
