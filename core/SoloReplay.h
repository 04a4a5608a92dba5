#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/Battle.h"
#include "core/BattleCommand.h"
#include "core/Placement.h"

namespace Quorvane::Core {

enum class SoloReplayStatus {
    Decided,    // the battle reached an outcome
    Refused,    // the rules refused a transcript command; see FailedIndex
    Unfinished, // the transcript ran out while the player's side had to act and nothing was decided
};

struct SoloReplayResult {
    SoloReplayStatus Status = SoloReplayStatus::Unfinished;
    std::unique_ptr<Battle> FinalBattle; // the state where the replay stopped
    std::optional<size_t> FailedIndex;   // the refused command's index in the transcript
    size_t CommandsUsed = 0;             // transcript commands executed successfully
    // Every command both sides played, in order: replayed alone from the standard placement they
    // reach `FinalBattle` with no planner involved.
    std::vector<BattleCommand> Played;
};

// Replays a solo match as the device played it: the standard placement of `setup`, then the next
// transcript command whenever the player's side is to act, and the computer's planned activation
// whenever its side is. The game server verifies reported solo matches with this, so the
// computer's step is the very one the device's presenter takes.
SoloReplayResult SoloReplay(const MatchSetup& setup, std::span<const BattleCommand> transcript);

} // namespace Quorvane::Core
