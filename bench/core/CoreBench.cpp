// Speed of the battle rules where the game server and the device spend their time: planning a
// computer activation, writing the state fingerprint, and whole planner-against-planner battles
// (the server replays every reported solo match).
#include <benchmark/benchmark.h>

#include "core/BattleCommand.h"
#include "core/EnemyPlanner.h"
#include "core/Placement.h"

using namespace Quorvane::Core;

namespace {

MatchSetup StandardSetup(const ArenaDefinition& arena) {
    MatchSetup setup;
    setup.Arena = arena;
    setup.PlayerNames = {"NeonRay", "IronBulk", "ByteHex"};
    setup.EnemyNames = {"VoltEdge", "GlacierMind", "EmberFang"};
    return setup;
}

Battle PlacedBattle(const MatchSetup& setup) {
    Placement placement = StandardPlacement(setup);
    return Battle(std::move(placement.Field), std::move(placement.Units));
}

// The standard match after the opening advances: both sides in the middle of the board with
// effects on some units, so the planner weighs many tiles and targets.
Battle BusyBattle() {
    Battle battle = PlacedBattle(StandardSetup(ArenaCatalog::Default()));
    EnemyPlanner::PlayOut(battle, 6, [](const BattleUnit&, const EnemyPlanner::Activation&) {});
    return battle;
}

void BM_EnemyPlannerPlan(benchmark::State& state) {
    const Battle battle = BusyBattle();
    const BattleUnit* unit = battle.CurrentUnit();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EnemyPlanner::Plan(battle, unit));
    }
}
BENCHMARK(BM_EnemyPlannerPlan);

void BM_StateFingerprint(benchmark::State& state) {
    const Battle battle = BusyBattle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BattleCommandExtensions::StateFingerprint(battle));
    }
}
BENCHMARK(BM_StateFingerprint);

void BM_StateFingerprintIntoBuffer(benchmark::State& state) {
    const Battle battle = BusyBattle();
    std::string buffer;
    for (auto _ : state) {
        BattleCommandExtensions::WriteStateFingerprint(battle, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_StateFingerprintIntoBuffer);

// One whole battle as `quorvane-battle auto` runs it: placement, then planner activations with
// the intent text and a fingerprint after each one (everything but the printing).
void BM_PlannerBattle(benchmark::State& state) {
    const ArenaDefinition& arena = ArenaCatalog::Arenas()[static_cast<size_t>(state.range(0))];
    const MatchSetup setup = StandardSetup(arena);
    int64_t activations = 0;
    for (auto _ : state) {
        Battle battle = PlacedBattle(setup);
        activations += EnemyPlanner::PlayOut(battle, 400, [&](const BattleUnit&, const EnemyPlanner::Activation& a) {
            benchmark::DoNotOptimize(a.Intent.ToString());
            benchmark::DoNotOptimize(BattleCommandExtensions::StateFingerprint(battle));
        });
    }
    state.SetLabel(arena.Id());
    state.counters["activations"] =
        benchmark::Counter(static_cast<double>(activations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlannerBattle)->DenseRange(0, ArenaCatalog::Count - 1)->Unit(benchmark::kMicrosecond);

} // namespace
