// Replay files come from outside: any text is either a replay that can be stepped through to its
// end and back, or a clear refusal.
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/CommandJson.h"
#include "core/ArgumentError.h"
#include "replay/MatchBattle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto replay =
        Quorvane::Cli::ParseReplayJson(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!replay) {
        return 0;
    }
    try {
        Quorvane::Replay::ReplayPlayer player(*replay);
        while (player.StepForward()) {
        }
        player.StepBack();
    } catch (const Quorvane::Core::ArgumentError&) {
        // A set-up no battle can be built from is refused with the rules' text.
    }
    return 0;
}
