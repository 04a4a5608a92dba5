/*
 * Builds the starting position of a battle by laying out the player's names and then the enemy's,
 * each along its side's spawn row. Both sides go through PlaceSide, which appends units and error
 * lines to one shared Placement.
 */
#include "core/Placement.h"

#include <algorithm>

#include "core/Roster.h"

namespace Quorvane::Core {

namespace {

void PlaceSide(const ArenaDefinition& arena, Team team, const std::vector<std::string>& names,
               const std::optional<GearMap>& gear, Placement& placement) {
    const int32_t count = static_cast<int32_t>(std::min<size_t>(names.size(), INT32_MAX));
    // Unknown names count towards the centring too. With a width of 8 and 3 names, start is 2 and
    // the columns are 2, 3 and 4.
    const int32_t start = std::max(0, (arena.Width() - count) / 2);
    const int32_t row = arena.SpawnRowFor(team);
    const char* prefix = team == Team::Player ? "p" : "e";
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // Checked first because Spawn throws for an unknown name.
        if (Roster::ByName(name) == nullptr) {
            placement.ErrorLines.push_back(MissingCharacterLine + name);
            continue;
        }
        // The index keeps ids distinct when a name occurs twice on a side.
        const std::string id = std::string(prefix).append(std::to_string(i)).append("_").append(name);
        const GridPosition tile{start + static_cast<int32_t>(i), row};
        const std::vector<std::string>* keys = nullptr;
        if (gear) {
            const auto entry = gear->find(name);
            // A character without a gear entry gets null, hence its own stats, just as when the
            // side has no gear map.
            keys = entry == gear->end() ? nullptr : &entry->second;
        }
        placement.Units.push_back(Roster::Spawn(name, id, team, tile, keys));
    }
}

} // namespace

Placement StandardPlacement(const MatchSetup& setup) {
    Placement placement{setup.Arena.Build(), {}, {}};
    PlaceSide(setup.Arena, Team::Player, setup.PlayerNames, setup.PlayerGear, placement);
    PlaceSide(setup.Arena, Team::Enemy, setup.EnemyNames, setup.EnemyGear, placement);
    return placement;
}

} // namespace Quorvane::Core
