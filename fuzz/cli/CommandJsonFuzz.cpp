// Command lines of `quorvane-battle replay` come from outside: any text is either one command,
// which the rules then accept or refuse, or a clear refusal.
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/CommandJson.h"
#include "core/Placement.h"

using namespace Quorvane::Core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MatchSetup setup{ArenaCatalog::Default(),
                                  {"NeonRay", "IronBulk", "ByteHex"},
                                  {"VoltEdge", "GlacierMind", "EmberFang"},
                                  std::nullopt,
                                  std::nullopt};
    std::string error;
    const auto command =
        Quorvane::Cli::ParseCommandJson(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (command) {
        Placement placement = StandardPlacement(setup);
        Battle battle(std::move(placement.Field), std::move(placement.Units));
        BattleCommandExtensions::Execute(battle, *command);
    }
    return 0;
}
