// The game's start on the real backend (SDL offscreen driver, Mesa's GLES, SDL's dummy sound output):
// from nothing to the first frame shown, then the cost of a frame of the title screen, and the
// peak resident memory once the title screen shows.
#include "app/AppView.h"
#include "app/ShellParts.h"
#include "host/app/SdlHost.h"
#include "host/audio/SdlAudioDevice.h"
#include "host/prefs/PreferenceStore.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

namespace {

using namespace Quorvane;
using Clock = std::chrono::steady_clock;

// The game as its main() builds it, without the developer tools (they do nothing unasked).
struct Game {
    Host::SdlAudioDevice Audio;
    Host::PreferenceStore Store;
    std::unique_ptr<Host::SdlHost> Window;

    Game(int32_t width, int32_t height) : Store(std::filesystem::temp_directory_path() / "quorvane-bench-prefs") {
        Host::SdlHostOptions options;
        options.Width = width;
        options.Height = height;
        std::string error;
        Window = Host::SdlHost::Create(options, error);
        if (!Window) {
            throw std::runtime_error(error);
        }
        // Nothing listens on this port: the title screen does not need the server.
        App::AddAppView(*Window, App::AppServices{Audio, Store, "http://127.0.0.1:9"});
    }
};

void UseOffscreenDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// From creating the audio device and the window to the first frame presented.
void BM_StartToFirstFrame(benchmark::State& state) {
    UseOffscreenDrivers();
    for (auto _ : state) {
        const auto start = Clock::now();
        Game game(1280, 720);
        game.Window->RunOneFrame(1.0f / 60.0f);
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of the title screen once the splash is gone, at the given window size.
void BM_TitleFrame(benchmark::State& state) {
    UseOffscreenDrivers();
    Game game(int32_t(state.range(0)), int32_t(state.range(1)));
    for (int frame = 0; frame < 40; ++frame) {
        game.Window->RunOneFrame(0.05f);
    }
    for (auto _ : state) {
        game.Window->RunOneFrame(1.0f / 60.0f);
        glFinish(); // the software rasteriser works behind the frame: wait until it has drawn it
    }
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_TitleFrame)->Args({1280, 720})->Args({1920, 1080})->Args({2400, 1080})->Unit(benchmark::kMillisecond);

} // namespace
