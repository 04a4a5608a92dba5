// Loadout lines arrive from the game server (the profile's saved loadout). Whatever they hold,
// restoring them must keep the loadout's rules and write lines that restore to the same loadout.
#include "core/Gear.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Presentation::Loadout loadout;
    loadout.Restore(SplitLines(data, size));

    const std::vector<std::string> lines = loadout.ToLines();
    std::set<std::string> worn;
    for (const std::string& line : lines) {
        const auto parsed = Presentation::LoadoutLine::Parse(line);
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
    return 0;
}
