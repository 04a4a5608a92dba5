#pragma once

#include <string>
#include <vector>

#include "core/Units.h"

namespace Quorvane::Core {

// The sixteen built-in characters.
namespace Roster {
const std::vector<CharacterDefinition>& Characters();
// Exact, case-sensitive; nullptr when the roster has no such name.
const CharacterDefinition* ByName(const std::string& name);

inline constexpr const char* UnknownCharacterMessage = "Kadroda yok: ";

// The unit a character becomes in a battle. With a gear list (even an empty one) the stats are the
// character's plus its items'; without one they are the character's own. Throws ArgumentError for
// a name the roster lacks.
BattleUnit Spawn(const std::string& name, const std::string& instanceId, Team team, GridPosition at,
                 const std::vector<std::string>* gear);
} // namespace Roster

} // namespace Quorvane::Core
