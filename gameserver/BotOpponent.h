#pragma once

#include "foundation/Random.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::GameServer {

struct BotOpponent {
    std::string name;
    int32_t rating = 0;
    std::vector<std::string> team;
};

// The computer's side of a solo match, drawn as the game's own opponent factory draws it (two name
// words and an optional two-digit number, a rating within 60 of the player's, a team of roster
// characters the player does not field), so a server-made opponent looks like a device-made one.
BotOpponent DrawBotOpponent(Foundation::IRandomSource& rng, int32_t playerRating,
                            const std::vector<std::string>& playerTeam, size_t teamSize);

} // namespace Quorvane::GameServer
