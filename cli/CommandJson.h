#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/BattleCommand.h"
#include "wire/MatchRecords.h"

namespace Quorvane::Cli {

// One command line of `quorvane-battle replay`: a JSON object whose only keys are "kind", "unitId",
// "x", "y" and "targetId" (ints and strings, each at most once, missing ones 0 or ""). Anything
// else - other keys or types, fractions, numbers outside 32 bits, bad escapes or UTF-8, trailing
// text - is refused with a short reason in `error`.
std::optional<Core::BattleCommand> ParseCommandJson(std::string_view line, std::string& error);

// An exported replay file: the very JSON the game server answers for a finished match. A text that
// is not one is refused with a short reason in `error`.
std::optional<Wire::MatchReplay> ParseReplayJson(std::string_view text, std::string& error);

} // namespace Quorvane::Cli
