/*
 * Draws a computer opponent from the given random source: name first, then rating, then team. The
 * draws run in a fixed order on one source, so the same seed and inputs give the same opponent,
 * and adding or moving a draw changes those after it.
 */
#include "gameserver/BotOpponent.h"

#include "core/Roster.h"

#include <algorithm>

namespace Quorvane::GameServer {

namespace {

const char* const Basliklar[] = {"Golge", "Demir", "Neon", "Kara", "Kizil", "Buz",    "Cakal", "Vega",
                                 "Nova",  "Sifir", "Cel",  "Kor",  "Yildiz", "Tunc", "Gece",  "Firtina"};
const char* const Ekler[] = {"avci", "kesici", "pusula", "kanat", "hex",  "vuruş",  "iz",   "kalkan",
                             "yumruk", "goz", "diken",  "kod",   "ok",   "tirpan", "ates", "duman"};
constexpr int32_t RatingBand = 60;

} // namespace

BotOpponent DrawBotOpponent(Foundation::IRandomSource& rng, int32_t playerRating,
                            const std::vector<std::string>& playerTeam, size_t teamSize) {
    BotOpponent bot;
    bot.name = Basliklar[rng.Next(16)];
    bot.name += Ekler[rng.Next(16)];
    if (rng.Next(100) < 55) {
        bot.name += std::to_string(rng.Next(10, 99));
    }
    // The floor applies to low ratings: a player at 20 with a draw of -45 gives 0, not -25.
    bot.rating = std::max(0, playerRating + rng.Next(-RatingBand, RatingBand + 1));
    std::vector<std::string> candidates;
    for (const auto& character : Core::Roster::Characters()) {
        if (std::find(playerTeam.begin(), playerTeam.end(), character.Name) == playerTeam.end()) {
            candidates.push_back(character.Name);
        }
    }
    // Erasing a pick keeps it from being drawn again; if the candidates run out first, the team
    // stays shorter than teamSize.
    while (bot.team.size() < teamSize && !candidates.empty()) {
        const auto index = size_t(rng.Next(int32_t(candidates.size())));
        bot.team.push_back(candidates[index]);
        candidates.erase(candidates.begin() + std::ptrdiff_t(index));
    }
    return bot;
}

} // namespace Quorvane::GameServer
