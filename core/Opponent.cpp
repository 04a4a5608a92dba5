#include "core/Opponent.h"

#include "core/Roster.h"
#include "foundation/RandomOrFresh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvane::Core {

namespace {

// About 55 % of bot names end in a two-digit number, the way players pick theirs.
constexpr int32_t NumberSuffixPercent = 55;

std::string DrawName(Foundation::IRandomSource& rng) {
    std::string name(OpponentFactory::Basliklar[rng.Next(int32_t(std::size(OpponentFactory::Basliklar)))]);
    name += OpponentFactory::Ekler[rng.Next(int32_t(std::size(OpponentFactory::Ekler)))];
    if (rng.Next(100) < NumberSuffixPercent) {
        name += std::to_string(rng.Next(10, 99));
    }
    return name;
}

// The player's rating moved by at most RatingBand either way, never below 0. The rating comes
// from the server, so the sum is kept from overflowing at the top of the range.
int32_t DrawRating(Foundation::IRandomSource& rng, int32_t playerRating) {
    const int64_t moved =
        int64_t(playerRating) + rng.Next(-OpponentFactory::RatingBand, OpponentFactory::RatingBand + 1);
    return int32_t(std::clamp<int64_t>(moved, 0, std::numeric_limits<int32_t>::max()));
}

std::vector<std::string> DrawTeam(Foundation::IRandomSource& rng, std::span<const std::string> playerTeam,
                                  int32_t teamSize) {
    std::vector<std::string> candidates;
    for (const Core::CharacterDefinition& character : Core::Roster::Characters()) {
        if (std::find(playerTeam.begin(), playerTeam.end(), character.Name) == playerTeam.end()) {
            candidates.push_back(character.Name);
        }
    }
    std::vector<std::string> team;
    while (int32_t(team.size()) < teamSize && !candidates.empty()) {
        const auto pick = candidates.begin() + rng.Next(int32_t(candidates.size()));
        team.push_back(std::move(*pick));
        candidates.erase(pick);
    }
    return team;
}

} // namespace

Opponent OpponentFactory::Create(int32_t playerRating, Foundation::IRandomSource* rng,
                                 std::span<const std::string> playerTeam, int32_t teamSize) {
    Foundation::RandomOrFresh source(rng);
    // Each draw is its own statement: the order name, rating, team is what makes a seed
    // reproduce the same opponent.
    std::string name = DrawName(*source);
    const int32_t rating = DrawRating(*source, playerRating);
    std::vector<std::string> team = DrawTeam(*source, playerTeam, teamSize);
    return Opponent(std::move(name), rating, std::move(team));
}

float OpponentFactory::SearchSeconds(Foundation::IRandomSource* rng) {
    Foundation::RandomOrFresh source(rng);
    const auto u = float((*source).NextDouble());
    const float seconds = MinSearchSeconds + (MaxSearchSeconds - MinSearchSeconds) * u;
    // A draw just below 1 rounds up to 1 in 32 bits; keep the upper bound open.
    return std::min(seconds, std::nextafter(MaxSearchSeconds, MinSearchSeconds));
}

} // namespace Quorvane::Core
