#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Units.h"

namespace Quorvane::Core {

enum class GearSlot : int32_t { Weapon = 0, Armor = 1, Trinket = 2 };

enum class GearRarity : int32_t { Standart = 0, Nadir = 1, Efsanevi = 2 };

// "Standart", "Nadir", "Efsanevi".
std::string ToString(GearRarity rarity);

// One catalog item. Its id is the base id; a forged copy adds "@level" to it in item keys.
struct GearDefinition {
    std::string Id;
    std::string Name;
    GearSlot Slot = GearSlot::Weapon;
    GearRarity Rarity = GearRarity::Standart;
    int32_t Attack = 0;
    int32_t Defense = 0;
    int32_t Speed = 0;
    int32_t Price = 0;

    int32_t Budget() const { return Attack + Defense + Speed; }
    // The item's own stats, e.g. "+7 SAL / -2 SAV".
    std::string Summary() const;
    // "Silah", "Zirh" or "Tilsim".
    std::string SlotName() const;
};

namespace GearCatalog {
struct Stats {
    int32_t Attack = 0;
    int32_t Defense = 0;
    int32_t Speed = 0;

    bool operator==(const Stats&) const = default;
};

inline constexpr int32_t MaxForgeLevel = 4;
inline constexpr char LevelMark = '@';
inline constexpr int32_t ForgeBonusPerLevel = 1;
inline constexpr std::array<GearSlot, 3> Slots{GearSlot::Weapon, GearSlot::Armor, GearSlot::Trinket};
inline constexpr int32_t SlotCount = static_cast<int32_t>(Slots.size());

const std::vector<GearDefinition>& Items();
int32_t BudgetFor(GearRarity rarity);

// Item keys: a base id, optionally followed by "@" and a forge level 1 to 4.
std::string WithLevel(const std::string& id, int32_t level);
std::string BaseId(const std::string& id);
int32_t LevelOf(const std::string& id);
// The item of a key (the level is ignored); nullptr when the catalog has none.
const GearDefinition* ById(const std::string& id);
std::vector<const GearDefinition*> ForSlot(GearSlot slot);
std::vector<const GearDefinition*> ForRarity(GearRarity rarity);

// An item's stats with its forge level added to its dominant stat; zero for an unknown key.
Stats ItemStats(const std::string& id);
// A character's stats wearing the given keys (none counts as no keys); attack and defense are
// floored at 0, speed at 1. Zero without a character.
Stats StatsFor(const CharacterDefinition* definition, const std::vector<std::string>* gearIds);

std::string DisplayName(const std::string& id);
std::string TierName(const std::string& id);
std::string SummaryOf(const std::string& id);
} // namespace GearCatalog

} // namespace Quorvane::Core
