/*
 * Builds the battles that the core tests share. Unit and OpenBattle make small boards by hand,
 * while StandardSetup and PlacedBattle go through the normal placement for a three-against-three
 * match, whose opening state is StandardFingerprint.
 */
#pragma once

#include <string>
#include <vector>

#include "core/Arena.h"
#include "core/Battle.h"
#include "core/BattleCommand.h"
#include "core/Placement.h"
#include "core/Roster.h"

namespace Quorvane::Core::Testing {

// A unit of a roster character at a tile, with the character's own stats.
inline BattleUnit Unit(const std::string& id, const std::string& character, Team team, int32_t x, int32_t y) {
    return Roster::Spawn(character, id, team, {x, y}, nullptr);
}

// An open board of the given size with optional blocked tiles.
inline Battle OpenBattle(int32_t width, int32_t height, std::vector<BattleUnit> units,
                         const std::vector<GridPosition>& blocked = {}) {
    // The tiles are blocked before the field is moved into the battle, which owns it from then on.
    Battlefield field(width, height);
    for (const GridPosition& tile : blocked) {
        field.Block(tile);
    }
    return Battle(std::move(field), std::move(units));
}

// The catalogue's answer is dereferenced unchecked, so arenaId must name a known arena.
inline MatchSetup StandardSetup(const std::string& arenaId = "acik_saha") {
    MatchSetup setup;
    setup.Arena = *ArenaCatalog::ById(arenaId);
    setup.PlayerNames = {"NeonRay", "IronBulk", "ByteHex"};
    setup.EnemyNames = {"VoltEdge", "GlacierMind", "EmberFang"};
    return setup;
}

// The field and units are moved out of a local placement, so the setup can be used again for
// another battle.
inline Battle PlacedBattle(const MatchSetup& setup) {
    Placement placement = StandardPlacement(setup);
    return Battle(std::move(placement.Field), std::move(placement.Units));
}

// Valid for the default arena only. It must follow any change to the names, stats or placement in
// StandardSetup.
inline const char* StandardFingerprint =
    "r1|te0_VoltEdge|e0_VoltEdge:20@2,7#8/4/9;e1_GlacierMind:24@3,7#6/6/5;e2_EmberFang:20@4,7#9/4/8;"
    "p0_NeonRay:18@2,0#10/3/6;p1_IronBulk:32@3,0#4/10/3;p2_ByteHex:22@4,0#2/5/7;";

} // namespace Quorvane::Core::Testing
