// The loadout screen of a signed-in player who holds every item at every forge level, so the
// grid lists all 135 rows: the screen's own refresh (every row's texts, colours and buttons) and
// the whole frame on the headless host (the shell's steps, the refresh, the layout and the draw
// list). Nothing on the page changes between frames, so the refresh should allocate nothing.
#include "bench/app/SignedInShell.h"
#include "bench/support/AllocationCounter.h"
#include "core/Gear.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

using namespace Quorvane;

constexpr float Frame = Bench::SignedInShell::Frame;

// Two copies of every item at every level; NeonRay wears three of them, IronBulk a fourth.
std::string FullProfile() {
    std::string items;
    for (const Core::GearDefinition& gear : Core::GearCatalog::Items()) {
        for (int32_t level = 0; level <= Core::GearCatalog::MaxForgeLevel; ++level) {
            items += (items.empty() ? "" : ",") + std::string(R"({"key":")") +
                     Core::GearCatalog::WithLevel(gear.Id, level) + R"(","count":2})";
        }
    }
    return R"({"playerId":"p1","displayName":"Deniz","credits":900,"items":[)" + items +
           R"(],"selectedTeam":["NeonRay","IronBulk","VoltEdge"],)"
           R"("loadoutLines":["NeonRay=w_kiyam@2,a_titan,t_kara@4","IronBulk=w_plazma"]})";
}

// The shell signed in on the headless host, showing NeonRay's loadout.
struct LoadoutPage : Bench::SignedInShell {
    LoadoutPage() : SignedInShell("loadout", FullProfile()) {
        host.StepFor(0.5f, Frame);
        Tap("Card_NeonRay/Detail");
        host.StepFor(0.5f, Frame);
        if (view->Flow().Screen() != Presentation::AppScreen::Loadout) {
            throw std::runtime_error("the loadout screen did not open");
        }
    }

    size_t Rows() {
        Host::Ui::Element& grid = *view->Canvas().Root().FindInSubtree("GearScroll")->FindInSubtree("Content");
        size_t active = 0;
        for (size_t i = 0; i < grid.ChildCount(); ++i) {
            active += grid.Child(i).Active() ? 1 : 0;
        }
        return active;
    }
};

void Report(benchmark::State& state, LoadoutPage& page, int64_t allocationsBefore) {
    state.counters["allocs_per_frame"] = AllocationsPerIteration(allocationsBefore, int64_t(state.iterations()));
    state.counters["gear_rows"] = double(page.Rows());
}

// The screen's refresh alone, as the shell runs it once a frame.
void BM_LoadoutRefresh(benchmark::State& state) {
    LoadoutPage page;
    page.view->Refresh();
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        page.view->Refresh();
    }
    Report(state, page, before);
}
BENCHMARK(BM_LoadoutRefresh)->Unit(benchmark::kMicrosecond);

// A whole frame of the host while the loadout screen shows.
void BM_LoadoutFrame(benchmark::State& state) {
    LoadoutPage page;
    page.host.Step(Frame);
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        page.host.Step(Frame);
    }
    Report(state, page, before);
}
BENCHMARK(BM_LoadoutFrame)->Unit(benchmark::kMicrosecond);

} // namespace
