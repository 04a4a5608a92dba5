#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

namespace Quorvane::Core {

// Character name -> the item keys it wears into battle.
using GearMap = std::map<std::string, std::vector<std::string>>;

// The battle's lenient reader of loadout lines ("NeonRay=w_plazma@2,t_veri"): every line with a
// name before its first "=" counts; the keys after it are split at "," with empty pieces dropped
// and kept as they are, unknown keys included (the stat arithmetic ignores those). A later line
// for the same name replaces an earlier one; other lines are skipped.
GearMap KusamiCoz(std::span<const std::string> lines);

} // namespace Quorvane::Core
