#pragma once

#include "core/Battle.h"
#include "core/BattleCommand.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace Quorvane::GameServer::Testing {

struct PlayedMatch {
    // The player's commands as `CommandDto` objects, in order.
    nlohmann::json commands = nlohmann::json::array();
    bool decided = false;
    bool playerWon = false;
};

// Plays a server's solo setup to the end on the device's rules, letting the computer's planner
// choose the player's moves too, and records the player's accepted commands: a transcript that a
// real device could have sent.
PlayedMatch PlayWithPlanner(const nlohmann::json& setup);

// One activation of `unit` as the planner would play it (a move when it wants one, then its attack
// or a wait; a wait in place of a refused step), executed on `battle`. The commands executed.
std::vector<Core::BattleCommand> PlayPlannedActivation(Core::Battle& battle, const Core::BattleUnit& unit);

} // namespace Quorvane::GameServer::Testing
