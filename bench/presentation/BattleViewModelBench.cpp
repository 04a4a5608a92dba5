/*
 * Times how long a battle presenter takes to build what the screen shows from one fixed, crowded
 * board. BusyBattle places the units, wounds them and applies effects before the battle takes them
 * over. Each benchmark then drives a fresh presenter into one state through its input calls and
 * builds once to confirm that state. Only repeated Build calls on that same presenter are timed.
 */
#include "core/Arena.h"
#include "core/Roster.h"
#include "presentation/BattlePresenter.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace Quorvane;

namespace {

// A busy mid-battle board on the widest arena: six units in contact, effects on three of them,
// the fastest unit (VoltEdge, four steps of reach) selected with a move tile and a target chosen.
std::unique_ptr<Core::Battle> BusyBattle() {
    struct PlacedUnit {
        const char* id;
        const char* character;
        Core::Team team;
        Core::GridPosition at;
        int32_t damage;
    } placedUnits[] = {
        {"p0_VoltEdge", "VoltEdge", Core::Team::Player, {4, 3}, 4},
        {"p1_NeonRay", "NeonRay", Core::Team::Player, {5, 3}, 0},
        {"p2_LyraStormblade", "LyraStormblade", Core::Team::Player, {4, 2}, 9},
        {"e0_EmberFang", "EmberFang", Core::Team::Enemy, {4, 5}, 3},
        {"e1_GlacierMind", "GlacierMind", Core::Team::Enemy, {5, 4}, 12},
        {"e2_HollowVane", "HollowVane", Core::Team::Enemy, {6, 6}, 0},
    };
    std::vector<Core::BattleUnit> units;
    for (const PlacedUnit& placed : placedUnits) {
        // The roster lookup is dereferenced unchecked, so every character in the table must be a
        // name the roster knows.
        units.emplace_back(placed.id, *Core::Roster::ByName(placed.character), placed.team, placed.at);
        units.back().TakeDamage(placed.damage);
    }
    // Effects go by position in the table: 0 is VoltEdge, 4 is GlacierMind, which gets two, and 5
    // is HollowVane. Reordering the rows moves the effects to other units.
    units[0].ApplyEffect(Core::CombatMath::WeakenEffect());
    units[4].ApplyEffect(Core::CombatMath::ArmorBreakEffect());
    units[4].ApplyEffect(Core::CombatMath::WeakenEffect());
    units[5].ApplyEffect(Core::CombatMath::ArmorBreakEffect());
    return std::make_unique<Core::Battle>(Core::ArenaCatalog::ById("kirik_kopru")->Build(), std::move(units));
}

void BM_BuildPlayerTurn(benchmark::State& state) {
    auto battle = BusyBattle();
    Presentation::BattlePresenter presenter(*battle);
    // The first tap is on a free tile next to VoltEdge at (4, 3), the second on the tile where
    // GlacierMind stands.
    presenter.Tap({4, 4});
    presenter.Tap({5, 4});
    if (!presenter.Build().Pending) {
        state.SkipWithError("the board did not reach a pending target");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(presenter.Build());
    }
}
BENCHMARK(BM_BuildPlayerTurn)->Unit(benchmark::kMicrosecond);

// The computer side's turn: Build plans the telegraph.
void BM_BuildEnemyTurn(benchmark::State& state) {
    auto battle = BusyBattle();
    Presentation::BattlePresenter presenter(*battle);
    presenter.Wait();
    if (!presenter.Build().Telegraph) {
        state.SkipWithError("the board did not reach the computer's turn");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(presenter.Build());
    }
}
BENCHMARK(BM_BuildEnemyTurn)->Unit(benchmark::kMicrosecond);

} // namespace
