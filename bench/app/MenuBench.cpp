// The CPU time of the menu's collection page on the headless host, signed in against a scripted
// server whose profile locks cards, counts fragments and puts gear on: the page's per-frame refresh
// of its sixteen rows with nothing changed (which must not touch the heap), and the whole frame with
// the menu open (the shell's steps, the roster beneath, the motion components, layout and draw list).
#include "bench/app/SignedInShell.h"
#include "bench/support/AllocationCounter.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using namespace Quorvane;

constexpr float Frame = Bench::SignedInShell::Frame;

constexpr const char* Profile =
    R"({"playerId":"p1","displayName":"Deniz","userName":"deniz","league":"Gümüş Lig","rating":1432,)"
    R"("unlockedCharacters":["NeonRay","VoltEdge","IronBulk","LyraStormblade","ByteHex"],)"
    R"("fragmentLines":["FlameNova=3","CipherWraith=1"],"fragmentsNeeded":4,)"
    R"("selectedTeam":["NeonRay","VoltEdge","IronBulk"],"loadoutLines":["NeonRay=w_plazma","VoltEdge=w_plazma@2"]})";

// The shell signed in and showing the menu's collection page.
class CollectionShell : public Bench::SignedInShell {
public:
    CollectionShell() : SignedInShell("menu", Profile) {
        view->Parts().Navigation.ShowMenuPage("kartlar");
        host.StepFor(1.0f, Frame); // the rows have slid in
    }
};

void BM_CollectionRefresh(benchmark::State& state) {
    CollectionShell shell;
    shell.view->Parts().Menu.RefreshMenu();
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        shell.view->Parts().Menu.RefreshMenu();
    }
    state.counters["allocations_per_frame"] = AllocationsPerIteration(before, int64_t(state.iterations()));
    state.counters["menu_open"] =
        shell.view->Parts().Navigation.MenuOpen() && shell.view->Parts().Navigation.MenuPage() == "kartlar" ? 1 : 0;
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
