// The CPU time of one frame of the roster on the headless host: the shell's steps, the refresh of
// the sixteen cards and the wallet, the motion components, and the interface layer's layout and
// draw list. Text is shaped through the real fonts; only the GPU is missing.
#include "app/AppView.h"
#include "app/ShellParts.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/headless/HeadlessHost.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/support/UiTaps.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using namespace Quorvane;

constexpr float Frame = 1.0f / 60.0f;

void BM_RosterFrame(benchmark::State& state) {
    const auto prefs = std::filesystem::temp_directory_path() / "quorvane-bench-roster-prefs";
    Host::RecordingAudioDevice audio;
    Host::PreferenceStore store(prefs);
    Host::HeadlessHost host(1920, 1080);
    // Nothing listens on this port: a guest needs no server.
    App::AppView& view = App::AddAppView(host, App::AppServices{audio, store, "http://127.0.0.1:9", false});
    host.StepFor(App::SplashScreen::SplashSeconds + 0.1f, 0.05f);
    Host::Testing::TapElement(host, view.Interface(), "Guest", Frame);
    host.StepFor(0.5f, Frame);
    for (const char* name : {"NeonRay", "VoltEdge", "ByteHex"}) {
        Host::Testing::TapElement(host, view.Interface(), std::string("Card_") + name + "/Take", Frame);
    }
    for (auto _ : state) {
        host.Step(Frame);
    }
    state.counters["draw2d_vertices"] = double(host.Draw2D().Vertices().size());
    state.counters["on_roster"] = view.Flow().Screen() == Presentation::AppScreen::Roster ? 1 : 0;
    std::filesystem::remove_all(prefs);
}
BENCHMARK(BM_RosterFrame)->Unit(benchmark::kMicrosecond);

} // namespace
