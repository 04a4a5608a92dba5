// The forge while its reactor runs, on the headless host against a scripted server that keeps the
// synthesis answer back, the core spinning at its busy rate and 40 rows listed: the reactor's own
// frame (its two steps and the menu's refresh on "reaktor"), which must stay under 100 us and never
// touch the heap once warm, and for scale the whole frame of the host (the shell's other steps, the
// roster beneath, the motion components, layout and the draw list).
#include "app/ForgePage.h"
#include "bench/app/SignedInShell.h"
#include "bench/support/AllocationCounter.h"
#include "core/Gear.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

using namespace Quorvane;

constexpr float Frame = Bench::SignedInShell::Frame;
constexpr const char* Recipes =
    R"({"maxLevel":4,"bonusPerLevel":1,"recipes":[)"
    R"({"fromLevel":0,"items":2,"izotop":12,"successPercent":90,"softFailurePercent":50},)"
    R"({"fromLevel":1,"items":3,"izotop":20,"successPercent":75,"softFailurePercent":50}]})";

// Forty-five kinds of gear, the most copies of the plasma blade.
std::string Profile() {
    std::string items = R"({"key":"w_plazma","count":9})";
    for (const Core::GearDefinition& gear : Core::GearCatalog::Items()) {
        for (int32_t level = 1; level <= 2; ++level) {
            items += R"(,{"key":")" + Core::GearCatalog::WithLevel(gear.Id, level) + R"(","count":2})";
        }
    }
    return R"({"playerId":"p1","displayName":"Deniz","izotop":80,"items":[)" + items + "]}";
}

struct RunningForge : Bench::SignedInShell {
    RunningForge()
        : SignedInShell("forge", Profile(), [](Testing::LoopbackServer& server) {
              server.Reply("GET", "/api/forge/recipes", {200, Recipes});
              server.Reply("POST", "/api/forge/synthesize", {200, R"({"outcome":"Failure"})"});
              server.Hold("POST", "/api/forge/synthesize");
          }) {
        view->Parts().Navigation.ShowMenuPage("reaktor");
        Settle([this] { return view->GameServer()->Recipes().has_value(); });
        host.StepFor(0.5f, Frame);
        Tap("ForgePage/ForgeRow0/Pick");
        host.StepFor(0.5f, Frame);
        Tap("ForgePage/Reactor/Load");
        host.StepFor(1.5f, Frame);
        Tap("ForgePage/Reactor/Run");
        host.StepFor(4.0f, Frame); // past the run's 3.2 s: the reactor waits on the held answer
        if (!view->Parts().Menu.Forge().ForgeBusy()) {
            throw std::runtime_error("the reactor is not running");
        }
    }
};

void Report(benchmark::State& state, RunningForge& forge, int64_t allocationsBefore) {
    state.counters["allocs_per_frame"] = AllocationsPerIteration(allocationsBefore, int64_t(state.iterations()));
    state.counters["running"] = forge.view->Parts().Menu.Forge().ForgeBusy() ? 1 : 0;
}

// What the game runs for the reactor in a frame: the synthesis and reactor steps, then the menu's
// refresh of the forge page (the reactor, the preview and the 40 rows). The host's clock stands
// still here, so each step sees the last frame's time again.
void BM_ReactorFrame(benchmark::State& state) {
    RunningForge forge;
    App::ForgePage& page = forge.view->Parts().Menu.Forge();
    forge.view->Parts().Menu.RefreshMenu();
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        page.SentezIlerlet();
        page.ReaktorIlerlet();
        forge.view->Parts().Menu.RefreshMenu();
    }
    Report(state, forge, before);
}
BENCHMARK(BM_ReactorFrame)->Unit(benchmark::kMicrosecond);

// A whole frame of the host while the reactor runs.
void BM_ForgeRunningFrame(benchmark::State& state) {
    RunningForge forge;
    forge.host.StepFor(0.5f, Frame);
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        forge.host.Step(Frame);
    }
    Report(state, forge, before);
}
BENCHMARK(BM_ForgeRunningFrame)->Unit(benchmark::kMicrosecond);

} // namespace
