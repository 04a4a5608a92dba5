// The CPU time of the menu's shop on the headless host, signed in against a scripted server whose
// catalog fills every row of the item tab: the page's per-frame refresh with nothing changed
// (which must not touch the heap), and the whole frame with the shop shown (the shell's steps,
// the roster beneath, the motion components, layout and draw list), beside the same frame on an
// empty menu page.
#include "app/ShopPage.h"
#include "bench/app/SignedInShell.h"
#include "bench/support/AllocationCounter.h"
#include "core/Gear.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using namespace Quorvane;

constexpr float Frame = Bench::SignedInShell::Frame;

constexpr const char* Profile =
    R"({"playerId":"p1","displayName":"Deniz","credits":5000,"izotop":40,)"
    R"("unlockedCharacters":["NeonRay","VoltEdge","IronBulk"],)"
    R"("items":[{"key":"w_plazma","count":2},{"key":"t_veri","count":1}],"fragmentsNeeded":4})";

// As many items as the shop has rows, each with a label and a detail, the gear catalog's ids over
// and over under skus of their own.
std::string FullCatalog() {
    const auto& gear = Core::GearCatalog::Items();
    std::string json = R"({"entries":[)";
    for (int32_t i = 0; i < App::ShopPage::ShopRowCount(); ++i) {
        const Core::GearDefinition& item = gear[size_t(i) % gear.size()];
        json += (i == 0 ? "" : ",") + std::string(R"({"sku":"item:)") + item.Id + "#" + std::to_string(i) +
                R"(","kind":"item","name":")" + item.Id + R"(","credits":)" + std::to_string(20 + i) +
                R"(,"rarity":"Nadir","slot":"Silah","label":")" + item.Name + R"(","detail":"+3 SAL / -1 HIZ"})";
    }
    return json + "]}";
}

// The shell signed in and showing the shop's item tab with three of each chosen.
class ShopShell : public Bench::SignedInShell {
public:
    ShopShell()
        : SignedInShell("shop", Profile, [](Testing::LoopbackServer& server) {
              server.Reply("GET", "/api/shop/catalog", {200, FullCatalog()});
          }) {
        view->Parts().Navigation.ShowMenuPage("magaza");
        Settle([this] { return !view->GameServer()->Catalog().empty(); });
        Tap("MenuPanel/ShopTab_item");
        Tap("MenuPanel/Qty3");
        host.StepFor(1.0f, Frame); // the presses' flashes have faded
    }

    // The rows the shop shows now.
    double RowsShown() {
        Host::Ui::Element* list = view->Canvas().Root().FindInSubtree("ShopList");
        Host::Ui::Element* content = list != nullptr ? list->FindInSubtree("Content") : nullptr;
        double shown = 0;
        for (size_t i = 0; content != nullptr && i < content->ChildCount(); ++i) {
            shown += content->Child(i).Active() ? 1 : 0;
        }
        return shown;
    }
};

void BM_ShopRefresh(benchmark::State& state) {
    ShopShell shell;
    shell.view->Parts().Menu.RefreshMenu();
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        shell.view->Parts().Menu.RefreshMenu();
    }
    state.counters["allocations_per_frame"] = AllocationsPerIteration(before, int64_t(state.iterations()));
    state.counters["rows_shown"] = shell.RowsShown();
}
BENCHMARK(BM_ShopRefresh)->Unit(benchmark::kMicrosecond);

void BM_ShopFrame(benchmark::State& state) {
    ShopShell shell;
    const int64_t before = AllocationCount();
    for (auto _ : state) {
        shell.host.Step(Frame);
    }
    state.counters["allocations_per_frame"] = AllocationsPerIteration(before, int64_t(state.iterations()));
    state.counters["rows_shown"] = shell.RowsShown();
    state.counters["draw2d_vertices"] = double(shell.host.Draw2D().Vertices().size());
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the menu on a page that shows nothing yet: what the shop adds to a frame is
// the difference.
void BM_MenuFrameWithoutShop(benchmark::State& state) {
    ShopShell shell;
    shell.view->Parts().Navigation.ShowMenuPage("savaslar");
    shell.host.StepFor(0.5f, Frame);
    for (auto _ : state) {
        shell.host.Step(Frame);
    }
    state.counters["draw2d_vertices"] = double(shell.host.Draw2D().Vertices().size());
}
BENCHMARK(BM_MenuFrameWithoutShop)->Unit(benchmark::kMicrosecond);

} // namespace
