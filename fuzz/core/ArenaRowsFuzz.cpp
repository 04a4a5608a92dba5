// Arena rows: any text either builds an arena or is refused with ArgumentError; a built arena
// then carries a whole planner battle without fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ArgumentError.h"
#include "core/BattleCommand.h"
#include "core/EnemyPlanner.h"
#include "core/Placement.h"

using namespace Quorvane::Core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> rows;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    try {
        MatchSetup setup{ArenaDefinition("fuzz", "Fuzz", "", rows),
                         {"NeonRay", "VoltEdge", "ByteHex"},
                         {"IronBulk", "GlacierMind", "EmberFang"},
                         std::nullopt,
                         std::nullopt};
        Placement placement = StandardPlacement(setup);
        const Battlefield& field = placement.Field;
        field.ReachableFrom({0, 0}, 4, {});
        field.PathDistancesFrom({field.Width() - 1, field.Height() - 1}, {});
        Battle battle(std::move(placement.Field), std::move(placement.Units));
        EnemyPlanner::PlayOut(battle, 60, [&](const BattleUnit&, const EnemyPlanner::Activation&) {
            for (const BattleUnit& unit : battle.Units()) {
                if (unit.Health() < 0) {
                    std::abort();
                }
            }
        });
        BattleCommandExtensions::StateFingerprint(battle);
    } catch (const ArgumentError&) {
        // Empty or uneven rows, or a board larger than any battlefield may be.
    }
    return 0;
}
