// Loadout lines and the gear keys in them arrive from the game server; reading them and applying
// the keys must never fail, whatever the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Gear.h"
#include "core/LoadoutLines.h"
#include "core/Roster.h"

using namespace Quorvane::Core;

// Splits the input at newlines, parses the lines into gear per character, then runs each key and
// each wearer through the catalogue. Most results are dropped because only a failure matters; a
// broken range calls abort, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    // The <= keeps a last empty line: empty input gives one empty line, and "a\n" gives "a" and
    // "".
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const GearMap gear = KusamiCoz(lines);
    for (const auto& [name, keys] : gear) {
        for (const std::string& key : keys) {
            const int32_t level = GearCatalog::LevelOf(key);
            if (level < 0 || level > GearCatalog::MaxForgeLevel) {
                std::abort();
            }
            GearCatalog::ItemStats(key);
            GearCatalog::DisplayName(key);
            GearCatalog::TierName(key);
            GearCatalog::SummaryOf(key);
            GearCatalog::WithLevel(GearCatalog::BaseId(key), level);
        }
        const CharacterDefinition* character = Roster::ByName(name);
        // An unknown name falls back to the first character, so its keys are still exercised.
        const CharacterDefinition& wearer = character != nullptr ? *character : Roster::Characters().front();
        const GearCatalog::Stats stats = GearCatalog::StatsFor(&wearer, &keys);
        // Whatever the keys, speed must stay at least 1, while attack and defense may drop to 0.
        if (stats.Attack < 0 || stats.Defense < 0 || stats.Speed < 1) {
            std::abort();
        }
        Roster::Spawn(wearer.Name, "u", Team::Player, {0, 0}, &keys);
    }
    return 0;
}
