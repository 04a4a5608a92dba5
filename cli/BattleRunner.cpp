/*
 * Turns a command line into a checked battle set-up, plays it without a display and writes the
 * course as tab-separated text. ParseArguments fills the options or gives a reason for refusing
 * them; RunBattle then takes one of three paths: planner against planner, commands read line by
 * line, or an exported replay file. The paths share one output shape: a start line with the state
 * fingerprint, a line with a fingerprint per step, and an outcome line if the run gets that far.
 * Complaints go to a separate stream, so the record stays parseable.
 */
#include "cli/BattleRunner.h"

#include <charconv>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "cli/CommandJson.h"
#include "core/ArgumentError.h"
#include "core/Battle.h"
#include "core/BattleCommand.h"
#include "core/EnemyPlanner.h"
#include "replay/MatchBattle.h"

namespace Quorvane::Cli {

using namespace Quorvane::Core;

// An empty text gives one empty piece, not an empty list, and "A,,B" gives "A", "" and "B": there
// is one piece more than there are separators.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        // For the last piece end is npos, so the count is far too large and substr cuts it at the
        // end of the text.
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

namespace {

constexpr const char* ArenaOption = "--arena";
constexpr const char* PlayerOption = "--player";
constexpr const char* EnemyOption = "--enemy";
constexpr const char* PlayerGearOption = "--player-gear";
constexpr const char* EnemyGearOption = "--enemy-gear";
constexpr const char* MaxActivationsOption = "--max-activations";

// The end == last test refuses leftovers: "12" is read, while "12x", "+5", "" and numbers beyond
// 32 bits are not. "-3" is stored in value before the sign test fails, so value means nothing
// after a false return.
bool ReadCount(const std::string& text, int32_t& value) {
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    return !text.empty() && error == std::errc{} && end == last && value >= 0;
}

GearMap ReadGear(const std::string& lines) { return KusamiCoz(SplitList(lines, ';')); }

} // namespace

std::optional<RunnerOptions> ParseArguments(std::span<const std::string> args, std::string& error) {
    if (args.empty() || (args[0] != "auto" && args[0] != "replay")) {
        error = "the first argument must be auto or replay";
        return std::nullopt;
    }
    RunnerOptions options;
    options.Mode = args[0];
    // The file form is recognised by its shape: one argument after replay that does not start with
    // "--". `replay --arena` therefore goes on to the option loop and fails there for its missing
    // value.
    if (options.Mode == "replay" && args.size() == 2 && args[1].rfind("--", 0) != 0) {
        options.ReplayFile = args[1];
        return options;
    }
    std::map<std::string, std::string> values;
    // Options come as name and value pairs, hence the step of 2. The name is checked before the
    // value, so a stray last word is reported as unknown, not as lacking a value.
    for (size_t i = 1; i < args.size(); i += 2) {
        const std::string& name = args[i];
        const bool known = name == ArenaOption || name == PlayerOption || name == EnemyOption ||
                           name == PlayerGearOption || name == EnemyGearOption ||
                           (name == MaxActivationsOption && options.Mode == "auto");
        if (!known) {
            error = "unknown option for " + options.Mode + ": " + name;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + name;
            return std::nullopt;
        }
        // emplace leaves an existing key alone and returns false, which catches a repeated option
        // instead of letting one of the two win.
        if (!values.emplace(name, args[i + 1]).second) {
            error = "option given twice: " + name;
            return std::nullopt;
        }
    }
    // Only presence is tested: an empty --player value passes and becomes a list holding one empty
    // name.
    for (const char* required : {ArenaOption, PlayerOption, EnemyOption}) {
        if (values.count(required) == 0) {
            error = std::string("missing option ") + required;
            return std::nullopt;
        }
    }
    const ArenaDefinition* arena = ArenaCatalog::ById(values[ArenaOption]);
    if (arena == nullptr) {
        error = "unknown arena: " + values[ArenaOption];
        return std::nullopt;
    }
    options.Setup.Arena = *arena;
    options.Setup.PlayerNames = SplitList(values[PlayerOption], ',');
    options.Setup.EnemyNames = SplitList(values[EnemyOption], ',');
    if (values.count(PlayerGearOption) != 0) {
        options.Setup.PlayerGear = ReadGear(values[PlayerGearOption]);
    }
    if (values.count(EnemyGearOption) != 0) {
        options.Setup.EnemyGear = ReadGear(values[EnemyGearOption]);
    }
    // Without the option the count test stops the condition, so the default limit stays and
    // operator[] does not add an empty value that ReadCount would refuse.
    if (values.count(MaxActivationsOption) != 0 && !ReadCount(values[MaxActivationsOption], options.MaxActivations)) {
        error = "--max-activations needs a whole number from 0 up: " + values[MaxActivationsOption];
        return std::nullopt;
    }
    return options;
}

namespace {

// Outcomes and step results are written as enum numbers, so renumbering BattleOutcome or
// ActionResult changes the output.
void PrintOutcome(std::ostream& out, const Battle& battle) {
    out << "outcome\t" << static_cast<int32_t>(battle.Outcome()) << '\t' << battle.Round() << '\n';
}

void PrintStep(std::ostream& out, ActionResult result, const Battle& battle) {
    out << static_cast<int32_t>(result) << '\t' << BattleCommandExtensions::StateFingerprint(battle) << '\n';
}

// An exported replay: the same lines as a replay from standard input, then whether the commands
// reached the fingerprint the file records.
int RunReplayFile(const std::string& path, std::ostream& out, std::ostream& err) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A file that cannot be opened is caught here. An empty one is not: inserting no characters
    // marks text as failed, not file, so it goes on to the JSON reader.
    if (!file) {
        err << "quorvane-battle: cannot read " << path << '\n';
        return 2;
    }
    std::string error;
    const std::optional<Wire::MatchReplay> replay = ParseReplayJson(text.str(), error);
    if (!replay) {
        err << "quorvane-battle: " << path << " is not a replay: " << error << '\n';
        return 2;
    }
    // Held by pointer so that the player can be built inside the try block and used after it.
    std::unique_ptr<Replay::ReplayPlayer> built;
    try {
        built = std::make_unique<Replay::ReplayPlayer>(*replay);
    } catch (const ArgumentError& refused) {
        err << "quorvane-battle: " << path << " is not a replay: " << refused.what() << '\n';
        return 2;
    }
    Replay::ReplayPlayer& player = *built;
    for (const std::string& name : player.MissingCharacters()) {
        err << MissingCharacterLine << name << '\n';
    }
    out << "start\t" << BattleCommandExtensions::StateFingerprint(player.Battle()) << '\n';
    while (player.StepForward()) {
        PrintStep(out, player.LastResult(), player.Battle());
    }
    PrintOutcome(out, player.Battle());
    // Flushed before the complaints below, so the steps come first where both streams end up in
    // one place.
    out.flush();
    // FirstRefused counts from 0 and the message from 1: an index of 4 is reported as command 5.
    if (player.FirstRefused()) {
        err << "quorvane-battle: command " << *player.FirstRefused() + 1 << " of " << player.Count()
            << " is refused by the rules\n";
    }
    if (player.FinalFingerprint() != player.RecordedFingerprint()) {
        err << "quorvane-battle: the commands end at another state than the recorded fingerprint\n"
            << "  recorded\t" << player.RecordedFingerprint() << "\n  reached\t" << player.FinalFingerprint() << '\n';
    }
    return player.Broken() ? 1 : 0;
}

// Planner against planner, one line per activation.
void RunAuto(Battle& battle, int32_t maxActivations, std::ostream& out) {
    EnemyPlanner::PlayOut(
        battle, maxActivations, [&](const BattleUnit& unit, const EnemyPlanner::Activation& activation) {
            out << unit.Id() << '\t' << activation.Intent.ToString() << '\t' << static_cast<int32_t>(activation.Result)
                << '\t' << BattleCommandExtensions::StateFingerprint(battle) << '\n';
        });
}

// Every non-blank input line is one command; a malformed one stops the run with exit code 2.
int RunReplay(Battle& battle, std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    // The number goes up on skipped blank lines too, so an error names the line as an editor would
    // show it.
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::string error;
        const std::optional<BattleCommand> command = ParseCommandJson(line, error);
        if (!command) {
            out.flush();
            err << "quorvane-battle: line " << number << ": " << error << '\n';
            return 2;
        }
        // Execute runs before PrintStep is entered, so the fingerprint is that of the state after
        // the command. A command the rules refuse does not stop the run: its result is printed and
        // reading goes on.
        PrintStep(out, BattleCommandExtensions::Execute(battle, *command), battle);
    }
    return 0;
}

} // namespace

int RunBattle(const RunnerOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    if (!options.ReplayFile.empty()) {
        return RunReplayFile(options.ReplayFile, out, err);
    }
    // Placement errors are reported but do not end the run; the battle starts with the units that
    // were placed.
    Placement placement = StandardPlacement(options.Setup);
    for (const std::string& line : placement.ErrorLines) {
        err << line << '\n';
    }
    Battle battle(std::move(placement.Field), std::move(placement.Units));
    out << "start\t" << BattleCommandExtensions::StateFingerprint(battle) << '\n';
    if (options.Mode == "auto") {
        RunAuto(battle, options.MaxActivations, out);
    } else if (const int code = RunReplay(battle, in, out, err); code != 0) {
        return code;
    }
    PrintOutcome(out, battle);
    return 0;
}

} // namespace Quorvane::Cli
