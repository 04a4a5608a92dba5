#pragma once

#include "app/ScreenServices.h"
#include "gameclient/Records.h"
#include "host/ui/Capabilities.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Quorvane::App {

// A small line chart of the rating over the matches the history lists, above its rows: players
// look at a trend rather than read twenty numbers. The line runs from the rating before the oldest
// listed match to the current one, a dot per match in the outcome's colour, over faint lines where
// the leagues begin.
class RatingChart {
public:
    // At most one point per history row, and the start before the oldest.
    static constexpr size_t MostMatches = 20;

    // A league begins at this rating.
    struct LeagueBand {
        int32_t From;
        std::string_view Name;
    };
    // The game server's leagues: "Bronz" below the first of these.
    static constexpr std::array<LeagueBand, 4> Leagues{
        {{1100, "Gümüş"}, {1250, "Altın"}, {1400, "Platin"}, {1600, "Elmas"}}};

    // The chart's card, to be placed by the page.
    Element& Build(Element& parent);
    // Draws the rating `current` back through the changes of `newestFirst` (the history as the
    // server lists it, at most MostMatches of it); hidden when there is no match to show.
    void Show(int32_t current, std::span<const Server::MatchRow> newestFirst);
    void Hide();

    // The ratings the line passes through, oldest first: the rating before the oldest match, then
    // the rating after each match, ending with `current`. Walking back from the current rating
    // keeps the line true to what the player holds now even where the stored before and after
    // figures of two matches do not meet (a new season).
    static void Ratings(int32_t current, std::span<const Server::MatchRow> newestFirst, std::vector<int32_t>& out);

private:
    struct Band {
        Element* Line = nullptr;
        Element* Caption = nullptr;
    };

    void Draw(glm::vec2 plotSize);
    glm::vec2 PointAt(size_t index, glm::vec2 plotSize) const;
    float HeightOf(int32_t rating, float plotHeight) const;

    Element* _card = nullptr;
    Element* _plot = nullptr;
    std::array<Element*, MostMatches + 1> _points{};
    std::array<Element*, MostMatches> _segments{};
    std::array<Band, Leagues.size()> _bands{};

    // The ratings and outcomes to show (oldest first), and what was last placed: the ratings, the
    // outcomes and the plot size they were placed for. A frame that changes none of them moves
    // nothing.
    std::vector<int32_t> _ratings;
    std::vector<bool> _won;
    std::vector<int32_t> _drawnRatings;
    std::vector<bool> _drawnWon;
    glm::vec2 _drawnFor{0, 0};
    // The rating range the plot's height spans.
    int32_t _low = 0, _high = 0;
};

} // namespace Quorvane::App
