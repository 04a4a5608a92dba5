// quorvane-frame-budget WIDTHxHEIGHT: the game on the real backend (SDL's offscreen driver with
// Mesa's GLES, SDL's dummy sound output), with the repository's packaged pictures, played as a
// guest from the splash through a whole solo match against the computer, by taps. At every
// presented frame it samples the C heap in use (the bytes allocated in glibc's arenas plus its
// mapped blocks: the driver's buffers and textures included) and what the arenas have taken from
// the system (in use or not), and counts the frame's draw calls. It prints, per screen, the peak
// heap, the most draw calls, and what the live textures hold on the CPU and on the GPU, then one
// line per figure for scripts/bench:
//   FIGURE heap_peak_mb 37.2
// Exits 1 when the match did not get to its result.
#include "app/AppView.h"
#include "app/ShellParts.h"
#include "host/audio/SdlAudioDevice.h"
#include "host/gfx/GlRenderer.h"
#include "host/gfx/Texture.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/app/ShotRun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace Quorvane;
using Presentation::AppScreen;

constexpr std::array<const char*, 5> ScreenNames = {"title", "roster", "loadout", "matchmaking", "battle"};

double Megabytes(size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

struct HeapSample {
    size_t InUse = 0;    // allocated and not yet freed
    size_t Reserved = 0; // what the arenas hold from the system, free chunks included
};

HeapSample SampleHeap() {
    const struct mallinfo2 info = mallinfo2();
    return {info.uordblks + info.hblkhd, info.arena + info.hblkhd};
}

// What the live textures hold, the renderer's shared atlas pages counted on the GPU side.
Host::TextureMemory TexturesOf(const Host::SdlHost& host) {
    Host::TextureMemory memory = Host::LiveTextureMemory();
    memory.GpuBytes += host.Renderer().AtlasBytes();
    return memory;
}

struct ScreenFigures {
    bool Seen = false;
    size_t PeakHeap = 0;
    size_t PeakReserved = 0;
    size_t MostDrawCalls = 0;
    Host::TextureMemory PeakTextures;
};

// Samples after every frame the run drives: the frame has been drawn and presented by then.
class Sampler {
public:
    Sampler(Host::SdlHost& host, App::AppView& view) : _host(host), _view(view) {}

    void Sample() {
        const auto screen = size_t(_view.Flow().Screen());
        // The battle's frames one after another, drawn and presented: the time each took.
        const auto now = std::chrono::steady_clock::now();
        if (screen == size_t(AppScreen::Battle) && _lastSample) {
            _battleSeconds += std::chrono::duration<double>(now - *_lastSample).count();
            ++_battleFrames;
        }
        _lastSample = now;
        ScreenFigures& figures = _screens[std::min(screen, _screens.size() - 1)];
        figures.Seen = true;
        const HeapSample heap = SampleHeap();
        figures.PeakHeap = std::max(figures.PeakHeap, heap.InUse);
        figures.PeakReserved = std::max(figures.PeakReserved, heap.Reserved);
        figures.MostDrawCalls = std::max(figures.MostDrawCalls, _host.Renderer().LastFrameDrawCalls());
        const Host::TextureMemory textures = TexturesOf(_host);
        if (textures.CpuBytes + textures.GpuBytes > figures.PeakTextures.CpuBytes + figures.PeakTextures.GpuBytes) {
            figures.PeakTextures = textures;
        }
    }

    void Print() const {
        std::printf("%-12s %10s %11s %10s %14s %14s %9s\n", "screen", "heap MB", "reserved MB", "draws",
                    "texture CPU MB", "texture GPU MB", "textures");
        size_t peak = 0, reserved = 0, interfaceDraws = 0;
        for (size_t i = 0; i < _screens.size(); ++i) {
            const ScreenFigures& f = _screens[i];
            if (!f.Seen) {
                continue;
            }
            std::printf("%-12s %10.1f %11.1f %10zu %14.2f %14.2f %9zu\n", ScreenNames[i], Megabytes(f.PeakHeap),
                        Megabytes(f.PeakReserved), f.MostDrawCalls, Megabytes(f.PeakTextures.CpuBytes),
                        Megabytes(f.PeakTextures.GpuBytes), f.PeakTextures.Count);
            peak = std::max(peak, f.PeakHeap);
            reserved = std::max(reserved, f.PeakReserved);
            if (i != size_t(AppScreen::Battle)) {
                interfaceDraws = std::max(interfaceDraws, f.MostDrawCalls);
            }
        }
        const ScreenFigures& battle = _screens[size_t(AppScreen::Battle)];
        std::printf("FIGURE battle_frame_ms %.2f\n", _battleFrames > 0 ? 1000.0 * _battleSeconds / _battleFrames : 0.0);
        std::printf("FIGURE heap_peak_mb %.1f\n", Megabytes(peak));
        std::printf("FIGURE heap_reserved_peak_mb %.1f\n", Megabytes(reserved));
        std::printf("FIGURE interface_draw_calls %zu\n", interfaceDraws);
        std::printf("FIGURE battle_draw_calls %zu\n", battle.MostDrawCalls);
        std::printf("FIGURE texture_cpu_mb %.2f\n", Megabytes(battle.PeakTextures.CpuBytes));
        std::printf("FIGURE texture_gpu_mb %.2f\n", Megabytes(battle.PeakTextures.GpuBytes));
    }

private:
    Host::SdlHost& _host;
    App::AppView& _view;
    std::array<ScreenFigures, ScreenNames.size()> _screens;
    std::optional<std::chrono::steady_clock::time_point> _lastSample;
    double _battleSeconds = 0;
    int64_t _battleFrames = 0;
};

// Counts a frame of the run in the sampler: the shell's screenshot run steps the frames itself.
// Paced to the wall clock as the game's own loop is: unpaced, Mesa queues frames faster than it
// draws them and the heap holds the queue.
class SampledRun : public App::Testing::ShotRun {
public:
    SampledRun(Host::SdlHost& host, App::AppView& view, const std::filesystem::path& dir, const std::string& size)
        : ShotRun(host, view, dir, size, true), _sampler(host, view) {}
    Sampler& Figures() { return _sampler; }

protected:
    void AfterFrame() override { _sampler.Sample(); }

private:
    Sampler _sampler;
};

bool PlayMatch(SampledRun& run, App::AppView& view) {
    run.Frames(App::SplashScreen::SplashSeconds + 1.0f);
    if (!run.Tap("Guest") || (run.Frames(1.0f), !run.PickTeam()) || !run.Tap("Start") || !run.ToBattle()) {
        return false;
    }
    const BattleScene::BattleView& battle = *view.Parts().Stage.Battle();
    for (int step = 0; step < 4000 && !battle.FinishReported(); ++step) {
        if (run.MyTurn()) {
            run.PlayTurn();
        } else {
            run.Frame(0.05f);
        }
    }
    run.Frames(1.0f);
    return battle.FinishReported();
}

} // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (argc != 2 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width < 64 || height < 64 || width > 8192 ||
        height > 8192) {
        std::fprintf(stderr, "usage: quorvane-frame-budget WIDTHxHEIGHT\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto scratch = std::filesystem::temp_directory_path() / ("quorvane-frame-budget-" + std::to_string(getpid()));
    bool played = false;
    {
        // As the game's main() has it: the sound device and the preferences outlive the host.
        Host::SdlAudioDevice audio;
        Host::PreferenceStore store(scratch / "prefs");
        // With the packaged pictures, as a player's game has them: they are what fills the atlas.
        auto host =
            Host::Testing::OpenShotWindow("quorvane-frame-budget", "Quorvane", scratch, width, height, QUORVANE_ASSETS);
        if (!host) {
            return 1;
        }
        // Nothing listens on this port: a guest's solo match needs no server.
        App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, "http://127.0.0.1:9", false});
        SampledRun run(*host, view, scratch, argv[1]);
        played = PlayMatch(run, view);
        run.Figures().Print();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (!played) {
        std::fprintf(stderr, "quorvane-frame-budget: the match did not reach its result\n");
        return 1;
    }
    return 0;
}
