// Loadout lines arrive from the game server (the profile's saved loadout and a match's setup).
// Whatever they hold, both readers of the one grammar must keep their promises: the battle's
// lenient reader yields keys whose gear arithmetic stays in range, and restoring a loadout keeps
// the loadout's rules and writes lines that restore to the same loadout.
#include "core/Gear.h"
#include "core/LoadoutLines.h"
#include "core/Roster.h"
#include "presentation/Loadout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace Quorvane;

namespace {

std::vector<std::string> SplitLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += char(data[i]);
        }
    }
    return lines;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckBattleGear(const std::vector<std::string>& lines) {
    using namespace Core;
    for (const auto& [name, keys] : KusamiCoz(lines)) {
        for (const std::string& key : keys) {
            const int32_t level = GearCatalog::LevelOf(key);
            Require(level >= 0 && level <= GearCatalog::MaxForgeLevel);
            GearCatalog::ItemStats(key);
            GearCatalog::DisplayName(key);
            GearCatalog::TierName(key);
            GearCatalog::SummaryOf(key);
            GearCatalog::WithLevel(GearCatalog::BaseId(key), level);
        }
        const CharacterDefinition* character = Roster::ByName(name);
        const CharacterDefinition& wearer = character != nullptr ? *character : Roster::Characters().front();
        const GearCatalog::Stats stats = GearCatalog::StatsFor(&wearer, &keys);
        Require(stats.Attack >= 0 && stats.Defense >= 0 && stats.Speed >= 1);
        Roster::Spawn(wearer.Name, "u", Team::Player, {0, 0}, &keys);
    }
}

void CheckRestoredLoadout(const std::vector<std::string>& input) {
    Presentation::Loadout loadout;
    loadout.Restore(input);

    const std::vector<std::string> lines = loadout.ToLines();
    std::set<std::string> worn;
    for (const std::string& line : lines) {
        const auto parsed = Core::LoadoutLine::Parse(line);
        Require(parsed.has_value());
        std::set<Core::GearSlot> slots;
        for (const std::string& key : loadout.EquippedOn(std::string(parsed->Name))) {
            const Core::GearDefinition* gear = Core::GearCatalog::ById(key);
            Require(gear != nullptr);
            Require(slots.insert(gear->Slot).second);
            Require(worn.insert(key).second);
        }
    }

    Presentation::Loadout again;
    again.Restore(lines);
    Require(again.ToLines() == lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines = SplitLines(data, size);
    CheckBattleGear(lines);
    CheckRestoredLoadout(lines);
    return 0;
}
