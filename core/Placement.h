#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Arena.h"
#include "core/Grid.h"
#include "core/LoadoutLines.h"
#include "core/Units.h"

namespace Quorvane::Core {

// What a battle against the computer is built from: the arena, each side's character names, and
// each side's gear (none: the side's units keep their characters' own stats).
struct MatchSetup {
    ArenaDefinition Arena = ArenaCatalog::Default();
    std::vector<std::string> PlayerNames;
    std::vector<std::string> EnemyNames;
    std::optional<GearMap> PlayerGear;
    std::optional<GearMap> EnemyGear;
};

// The battlefield and the ordered units a Battle is constructed from, plus one error line per
// name the roster lacks (the caller writes them to its error log).
struct Placement {
    Battlefield Field;
    std::vector<BattleUnit> Units;
    std::vector<std::string> ErrorLines;
};

inline constexpr const char* MissingCharacterLine = "Kadroda olmayan karakter: ";

// The standard placement: each side centred on its own back row, player units first, ids such as
// p0_NeonRay and e2_EmberFang. Ids and tiles appear in recorded commands and fingerprints, so
// they are fixed here for the device and the game server alike. An unknown name is skipped and
// leaves its column empty; later names keep their indexes.
Placement StandardPlacement(const MatchSetup& setup);

} // namespace Quorvane::Core
