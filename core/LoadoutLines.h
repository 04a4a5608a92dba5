#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Core {

// One loadout line ("NeonRay=w_plazma@2,t_veri"), the form in which the client, the game server
// and the battle carry which items a character wears: the character name is everything before
// the first "=" and must not be empty, the item keys after it are joined by ",". The grammar lives
// here alone; each reader applies its own rules to the pieces.
struct LoadoutLine {
    std::string_view Name;
    std::string_view Keys;

    // Nothing for a text that is no loadout line.
    static std::optional<LoadoutLine> Parse(std::string_view line);
    // Every piece of the key text between the commas, empty ones included.
    std::vector<std::string_view> KeyList() const;
};

// Character name -> the item keys it wears into battle.
using GearMap = std::map<std::string, std::vector<std::string>>;

// The battle's lenient reader of loadout lines: every loadout line counts, its empty key pieces
// dropped and the others kept as they are, unknown keys included (the stat arithmetic ignores
// those). A later line for the same name replaces an earlier one; other lines are skipped.
GearMap KusamiCoz(std::span<const std::string> lines);

} // namespace Quorvane::Core
