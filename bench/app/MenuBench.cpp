// The CPU time of the menu's collection page on the headless host, signed in against a scripted
// server whose profile locks cards, counts fragments and puts gear on: the page's per-frame refresh
// of its sixteen rows with nothing changed (which must not touch the heap), and the whole frame with
// the menu open (the shell's steps, the roster beneath, the motion components, layout and draw list).
#include "app/AppView.h"
#include "bench/support/AllocationCounter.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/headless/HeadlessHost.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/UiTaps.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using namespace Quorvane;

constexpr float Frame = 1.0f / 60.0f;

constexpr const char* Profile =
    R"({"playerId":"p1","displayName":"Deniz","userName":"deniz","league":"Gümüş Lig","rating":1432,)"
    R"("unlockedCharacters":["NeonRay","VoltEdge","IronBulk","LyraStormblade","ByteHex"],)"
    R"("fragmentLines":["FlameNova=3","CipherWraith=1"],"fragmentsNeeded":4,)"
    R"("selectedTeam":["NeonRay","VoltEdge","IronBulk"],"loadoutLines":["NeonRay=w_plazma","VoltEdge=w_plazma@2"]})";

// The shell signed in and showing the menu's collection page.
class CollectionShell {
public:
    CollectionShell() : _prefs(std::filesystem::temp_directory_path() / "quorvane-bench-menu-prefs"), _store(_prefs) {
        _server.Reply("POST", "/api/auth/login", {200, R"({"token":"tok-1","playerId":"p1","displayName":"Deniz"})"});
        _server.Reply("GET", "/api/player/profile", {200, Profile});
        view = &App::AddAppView(host, App::AppServices{_audio, _store, _server.Origin(), false});
        host.StepFor(App::AppView::SplashSeconds + 0.1f, 0.05f);
        Field("UserName").Text = "deniz";
        Field("Password").Text = "gizli123";
        Host::Testing::TapElement(host, view->Interface(), "Submit", Frame);
        Testing::PumpUntil(view->Http(), [this] {
            host.Step(Frame);
            return view->Flow().Screen() == Presentation::AppScreen::Roster && view->Http().InFlight() == 0;
        });
        view->ShowMenuPage("kartlar");
        host.StepFor(1.0f, Frame); // the rows have slid in
    }
    ~CollectionShell() { std::filesystem::remove_all(_prefs); }

    Host::Ui::InputField& Field(std::string_view name) {
        return *view->Canvas().Root().FindInSubtree(name)->Get<Host::Ui::InputField>();
    }

    Host::HeadlessHost host{1920, 1080};
    App::AppView* view = nullptr;

private:
    std::filesystem::path _prefs;
    Testing::LoopbackServer _server;
    Host::RecordingAudioDevice _audio;
    Host::PreferenceStore _store;
};

void BM_CollectionRefresh(benchmark::State& state) {
    CollectionShell shell;
    shell.view->RefreshMenu();
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        shell.view->RefreshMenu();
    }
    state.counters["allocations_per_frame"] = AllocationsPerIteration(before, int64_t(state.iterations()));
    state.counters["menu_open"] = shell.view->MenuOpen() && shell.view->MenuPage() == "kartlar" ? 1 : 0;
    state.counters["signed_in"] = shell.view->GameServer()->Player() ? 1 : 0;
}
BENCHMARK(BM_CollectionRefresh)->Unit(benchmark::kMicrosecond);

void BM_CollectionFrame(benchmark::State& state) {
    CollectionShell shell;
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        shell.host.Step(Frame);
    }
    state.counters["allocations_per_frame"] = AllocationsPerIteration(before, int64_t(state.iterations()));
    state.counters["draw2d_vertices"] = double(shell.host.Draw2D().Vertices().size());
}
BENCHMARK(BM_CollectionFrame)->Unit(benchmark::kMicrosecond);

} // namespace
