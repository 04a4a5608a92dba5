#pragma once

#include "core/Battle.h"
#include "core/Roster.h"

#include <memory>
#include <string>
#include <vector>

// Small hand-checked boards for the presenter and view model tests: a 5 x 5 field with one
// blocked tile in the middle.
namespace Boards {

using namespace Quorvane::Core;

inline const GridPosition Pillar{2, 2};

struct UnitSpec {
    std::string Id;
    std::string Character;
    Team Side;
    GridPosition At;
    int32_t DamageTaken = 0;
};

inline std::unique_ptr<Battle> Make(const std::vector<UnitSpec>& placements) {
    Battlefield field(5, 5);
    field.Block(Pillar);
    std::vector<BattleUnit> units;
    for (const UnitSpec& placement : placements) {
        units.emplace_back(placement.Id, *Roster::ByName(placement.Character), placement.Side, placement.At);
        units.back().TakeDamage(placement.DamageTaken);
    }
    return std::make_unique<Battle>(std::move(field), std::move(units));
}

// NeonRay (sniper, range 3, moves 3) alone against IronBulk and FlameNova; NeonRay is fastest.
inline std::unique_ptr<Battle> Duel() {
    return Make({{"p0_NeonRay", "NeonRay", Team::Player, {0, 0}},
                 {"e0_IronBulk", "IronBulk", Team::Enemy, {0, 3}},
                 {"e1_FlameNova", "FlameNova", Team::Enemy, {3, 3}}});
}

} // namespace Boards
