#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Placement.h"

namespace Quorvane::Cli {

// The command line of `quorvane-battle`, checked.
struct RunnerOptions {
    std::string Mode; // "auto" or "replay"
    // `replay FILE`: an exported replay, which brings its own set-up and commands.
    std::string ReplayFile;
    Core::MatchSetup Setup;
    int32_t MaxActivations = 400;
};

inline constexpr const char* Usage =
    "usage: quorvane-battle auto|replay --arena ID --player A,B,C --enemy D,E,F\n"
    "                       [--player-gear LINES] [--enemy-gear LINES] [--max-activations N]\n"
    "       quorvane-battle replay FILE\n"
    "  FILE: a replay exported by the game (set-up, commands and final fingerprint)\n"
    "  LINES: loadout lines joined by ';', e.g. NeonRay=w_plazma@2,t_veri;IronBulk=a_titan\n"
    "  --max-activations applies to auto only (default 400)\n";

// The pieces of `text` between separators, empty ones included.
std::vector<std::string> SplitList(const std::string& text, char separator);

// Reads the arguments after the program name; on failure `error` says why.
std::optional<RunnerOptions> ParseArguments(std::span<const std::string> args, std::string& error);

// Runs one battle as the options say and returns the exit code: 0, 2 for bad input, or 1 for a
// replay file whose commands do not lead to its recorded fingerprint.
int RunBattle(const RunnerOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace Quorvane::Cli
