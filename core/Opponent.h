#pragma once

#include "foundation/Random.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Core {

// The other side of a match: the name and "sinyal" rating shown on the matchmaking screen and
// the enemy team, in order.
class Opponent {
public:
    Opponent(std::string name, int32_t rating, std::vector<std::string> team)
        : _name(std::move(name)), _rating(rating), _team(std::move(team)) {}

    const std::string& Name() const { return _name; }
    int32_t Rating() const { return _rating; }
    const std::vector<std::string>& Team() const { return _team; }

private:
    std::string _name;
    int32_t _rating;
    std::vector<std::string> _team;
};

// Makes a plausible bot opponent for a solo match and draws the simulated search time. The
// draws happen in a fixed order, so one seeded source always gives the same opponent.
class OpponentFactory {
public:
    static constexpr int32_t RatingBand = 60;
    static constexpr float MinSearchSeconds = 3.0f;
    static constexpr float MaxSearchSeconds = 15.0f;

    static constexpr std::string_view Basliklar[] = {"Golge",  "Demir", "Neon", "Kara",   "Kizil", "Buz",
                                                     "Cakal",  "Vega",  "Nova", "Sifir",  "Cel",   "Kor",
                                                     "Yildiz", "Tunc",  "Gece", "Firtina"};
    static constexpr std::string_view Ekler[] = {"avci", "kesici", "pusula", "kanat", "hex",   "vuruş",
                                                 "iz",   "kalkan", "yumruk", "goz",   "diken", "kod",
                                                 "ok",   "tirpan", "ates",   "duman"};

    // A null source draws from a fresh time-seeded one. The bot team never holds a character of
    // `playerTeam` and may come out shorter than `teamSize` when the roster runs out.
    static Opponent Create(int32_t playerRating, Foundation::IRandomSource* rng,
                           std::span<const std::string> playerTeam, int32_t teamSize);
    // A search time in [MinSearchSeconds, MaxSearchSeconds).
    static float SearchSeconds(Foundation::IRandomSource* rng);
};

} // namespace Quorvane::Core
