#pragma once

#include "core/Gear.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Presentation {

// Which items each character wears: at most one item per gear slot on a character, and every
// item key on at most one character. Lists keep the order in which keys were put on.
//
// Loadout lines (core/LoadoutLines.h) carry it to and from the game server.
class Loadout {
public:
    static constexpr int32_t SlotCount = Core::GearCatalog::SlotCount;

    // The character's keys; an empty list when it wears nothing.
    const std::vector<std::string>& EquippedOn(std::string_view characterName) const;
    bool IsEquipped(std::string_view characterName, std::string_view gearId) const;
    // Takes the key off when the character wears it; otherwise puts it on, replacing the item
    // in the same slot and taking it off whoever wore it. False for a key of unknown gear.
    bool Toggle(const std::string& characterName, const std::string& gearId);
    // The character wearing that exact key, if any.
    std::optional<std::string> EquippedBy(std::string_view gearId) const;
    std::optional<std::string> KeyInSlot(std::string_view characterName, Core::GearSlot slot) const;
    const Core::GearDefinition* InSlot(std::string_view characterName, Core::GearSlot slot) const;
    void Clear(std::string_view characterName);
    void ClearAll() { _equipped.clear(); }
    // The roster character's stats with its gear on; (0, 0, 0) for a name the roster lacks.
    Core::GearCatalog::Stats StatsFor(std::string_view characterName) const;

    // One line per character that wears something; the order of the lines means nothing.
    std::vector<std::string> ToLines() const;
    // Replaces the whole loadout by the lines. Malformed lines, names the roster lacks, unknown
    // keys and keys that break the slot or uniqueness rules are dropped silently.
    void Restore(std::span<const std::string> lines);

private:
    const std::vector<std::string>* Find(std::string_view characterName) const;

    std::map<std::string, std::vector<std::string>, std::less<>> _equipped;
};

} // namespace Quorvane::Presentation
