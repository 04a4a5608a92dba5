#pragma once

#include <nlohmann/json.hpp>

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

} // namespace Quorvane::GameServer::Testing
