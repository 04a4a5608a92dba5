#include "host/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Quorvane::Host;

// One buffer of the audio callback (1024 frames at 48 kHz, about 21 ms) with `range(0)` voices:
// a looping 22,050 Hz music clip and one-shots at a varied pitch, as the game's cues play.
static void BM_MixBuffer(benchmark::State& state) {
    const auto voices = static_cast<std::size_t>(state.range(0));
    Mixer mixer(48000, voices);
    const std::vector<float> samples(22050, 0.1f);
    const auto clip = std::make_shared<PcmClip>("clip", samples, 22050, 1);
    const auto channel = mixer.NewChannel();
    mixer.PlayMain(channel, clip, {1.0f, 1.0f, 1.0f, true});
    std::vector<float> output(1024 * Mixer::OutputChannels);
    for (auto _ : state) {
        // Keep the pool full: a one-shot that ran out is started again.
        while (mixer.ActiveVoices() < voices) {
            mixer.PlayOneShot(channel, clip, {1.0f, 0.5f, 1.03f, false});
        }
        mixer.Mix(output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(voices) * 1024);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
