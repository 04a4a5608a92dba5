#pragma once

// Battles rebuilt from the wire records: the set-up a server sends, and a finished match stepped through
// command by command. The game, the battle runner and the benchmarks watch matches through here.

#include "core/Battle.h"
#include "core/BattleCommand.h"
#include "core/Placement.h"
#include "wire/MatchRecords.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Quorvane::Replay {

Core::Team TeamFromWire(int32_t team);
Core::BattleCommand CommandFromWire(const Wire::CommandDto& command);
std::vector<Wire::CommandDto> CommandsToWire(std::span<const Core::BattleCommand> commands);

// The set-up a client builds the battle from: the field, its blocked tiles and every unit where it
// stands with its stats after gear. The player-versus-player set-up and every replay share it.
Wire::MatchSetup SetupFromPlacement(const std::string& matchId, const Core::Placement& placement);

// The battle a set-up describes: its field with the blocked tiles (consecutive column, row pairs;
// an unpaired last number is ignored) and its units as placed. A unit whose character the roster
// lacks is left out and its name added to `missing`.
Core::Battle BattleFromSetup(const Wire::MatchSetup& setup, std::vector<std::string>* missing = nullptr);

// A finished match watched again: the battle after `Position()` of its commands. Stepping back
// replays from the start up to the previous command, as the rules have no undo.
class ReplayPlayer {
public:
    // Throws Core::ArgumentError for a set-up no battle can be built from (a side longer than
    // Battlefield::MaxSide, one unit id twice).
    explicit ReplayPlayer(const Wire::MatchReplay& replay);

    const Core::Battle& Battle() const { return _battle; }
    size_t Position() const { return _position; }
    size_t Count() const { return _commands.size(); }
    bool AtStart() const { return _position == 0; }
    bool AtEnd() const { return _position == _commands.size(); }
    const Core::BattleCommand& Command(size_t index) const { return _commands[index]; }
    // What the rules said to the last command applied (Ok before any).
    Core::ActionResult LastResult() const { return _lastResult; }

    // False when there is nothing further or back.
    bool StepForward();
    bool StepBack();
    void Rewind();

    // The list does not lead where the server says it ended: a command the rules refuse, or a
    // final fingerprint other than the recorded one. Known from the start, shown at the end.
    bool Broken() const { return _broken; }
    // The first command the rules refused, if any.
    std::optional<size_t> FirstRefused() const { return _firstRefused; }
    const std::string& RecordedFingerprint() const { return _recordedFingerprint; }
    const std::string& FinalFingerprint() const { return _finalFingerprint; }
    const std::vector<std::string>& MissingCharacters() const { return _missing; }

private:
    void ReplayTo(size_t position);

    std::vector<std::string> _missing;
    Core::Battle _start;
    Core::Battle _battle;
    std::vector<Core::BattleCommand> _commands;
    size_t _position = 0;
    Core::ActionResult _lastResult = Core::ActionResult::Ok;
    std::string _recordedFingerprint;
    std::string _finalFingerprint;
    std::optional<size_t> _firstRefused;
    bool _broken = false;
};

} // namespace Quorvane::Replay
