/*
 * Tests the generated opponent, its name, rating and team, and the simulated search time. Create
 * takes its randomness from the source it is given, so a seed fixes the result and the order and
 * number of draws are part of the contract. Some tests pin or replay that sequence, while others
 * run many seeds to check ranges, uniqueness and frequencies. A stub with a fixed real draw
 * reaches the ends of the search time that seeds would hardly hit.
 */
#include "core/Opponent.h"
#include "core/Roster.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using namespace Quorvane;
using namespace Quorvane::Core;

namespace {

const std::vector<std::string> PlayerTeam{"NeonRay", "IronBulk", "ByteHex"};

bool InTeam(const std::vector<std::string>& team, const std::string& name) {
    return std::find(team.begin(), team.end(), name) != team.end();
}

// A source whose real draw is fixed, for the edges of the search time.
class FixedDouble final : public Foundation::IRandomSource {
public:
    explicit FixedDouble(double value) : _value(value) {}
    // The integer draws are constant, so a test steers this source through NextDouble alone.
    int32_t Next(int32_t) override { return 0; }
    int32_t Next(int32_t a, int32_t) override { return a; }
    double NextDouble() override { return _value; }

private:
    double _value;
};

} // namespace

TEST(OpponentFactory, OneSeedGivesOneOpponentAndSearchTime) {
    Foundation::SeededRandom rng(20240607);
    const Opponent bot = OpponentFactory::Create(1000, &rng, PlayerTeam, 3);
    // Continues on the source that Create has used, so one draw more or less in Create would
    // change this value too.
    const float seconds = OpponentFactory::SearchSeconds(&rng);
    EXPECT_EQ(bot.Name(), "Tuncdiken66");
    EXPECT_EQ(bot.Rating(), 1031);
    EXPECT_EQ(bot.Team(), (std::vector<std::string>{"PrismEcho", "AshVector", "FlameNova"}));
    EXPECT_FLOAT_EQ(seconds, 8.8995972f);
}

TEST(OpponentFactory, DrawsFollowTheFixedOrder) {
    // Replays the draws one by one on a second source of the same seed: two name words, the
    // suffix roll (and number), the rating move, then one pick per team member.
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        Foundation::SeededRandom rng(seed);
        const Opponent bot = OpponentFactory::Create(500, &rng, PlayerTeam, 3);

        Foundation::SeededRandom again(seed);
        std::string name(OpponentFactory::Basliklar[again.Next(16)]);
        name += OpponentFactory::Ekler[again.Next(16)];
        // 55 of the 100 possible rolls add a number. The second draw takes place just in that
        // case, so the number of draws varies with the seed.
        if (again.Next(100) < 55) {
            name += std::to_string(again.Next(10, 99));
        }
        // The upper bound is exclusive, so the move runs from -60 to 60.
        const int32_t rating = 500 + again.Next(-60, 61);
        // Candidates must stand in roster order, because the draws below are positions in this
        // list.
        std::vector<std::string> candidates;
        for (const auto& character : Core::Roster::Characters()) {
            if (!InTeam(PlayerTeam, character.Name)) {
                candidates.push_back(character.Name);
            }
        }
        std::vector<std::string> team;
        for (int i = 0; i < 3; ++i) {
            const auto pick = candidates.begin() + again.Next(int32_t(candidates.size()));
            team.push_back(*pick);
            // Removing the pick prevents repeats and shrinks the range of the next draw by one.
            candidates.erase(pick);
        }
        EXPECT_EQ(bot.Name(), name) << seed;
        EXPECT_EQ(bot.Rating(), rating) << seed;
        EXPECT_EQ(bot.Team(), team) << seed;
        // Equal next values show that both sources have advanced equally far, which equal names
        // and teams alone would not prove.
        EXPECT_EQ(rng.NextUInt32(), again.NextUInt32()) << "draw count differs for seed " << seed;
    }
}

TEST(OpponentFactory, RatingStaysInTheBandAndNeverBelowZero) {
    struct Case {
        int32_t player;
        // A rating of 20 could fall to -40 and is held at 0. At INT32_MAX a move upwards must stop
        // at the maximum, as the plain sum would overflow.
        int32_t low;
        int32_t high;
    } cases[] = {{20, 0, 80}, {1000, 940, 1060}, {0, 0, 60}, {INT32_MAX, INT32_MAX - 60, INT32_MAX}};
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        for (uint64_t seed = 0; seed < 400; ++seed) {
            Foundation::SeededRandom rng(seed);
            const int32_t rating = OpponentFactory::Create(c.player, &rng, {}, 3).Rating();
            EXPECT_GE(rating, c.low) << c.player;
            EXPECT_LE(rating, c.high) << c.player;
            seen.insert(rating);
        }
        // For 1000 each end takes one exact move out of 121, so far fewer seeds might miss it. The
        // seeds are fixed, which makes the outcome repeatable.
        EXPECT_TRUE(seen.count(c.low) && seen.count(c.high)) << "both ends reachable for " << c.player;
    }
}

TEST(OpponentFactory, TeamAvoidsThePlayersCharactersAndNeverRepeats) {
    std::vector<std::string> allButTwo;
    for (const auto& character : Core::Roster::Characters()) {
        allButTwo.push_back(character.Name);
    }
    allButTwo.erase(allButTwo.begin() + 4, allButTwo.begin() + 6); // leaves FlameNova and ByteHex out
    // A team may be smaller than asked for: with two characters left over, a request for 3 gives
    // 2. Without a player list the whole roster is open, enough for 16 different members.
    struct Case {
        const std::vector<std::string>* player;
        int32_t teamSize;
        size_t expected;
    } cases[] = {{&PlayerTeam, 3, 3}, {&allButTwo, 3, 2}, {nullptr, 16, 16}, {nullptr, 0, 0}};
    for (const Case& c : cases) {
        for (uint64_t seed = 0; seed < 100; ++seed) {
            Foundation::SeededRandom rng(seed);
            const std::span<const std::string> player =
                c.player ? std::span<const std::string>(*c.player) : std::span<const std::string>();
            const Opponent bot = OpponentFactory::Create(100, &rng, player, c.teamSize);
            ASSERT_EQ(bot.Team().size(), c.expected);
            std::set<std::string> distinct(bot.Team().begin(), bot.Team().end());
            EXPECT_EQ(distinct.size(), bot.Team().size());
            for (const std::string& name : bot.Team()) {
                EXPECT_FALSE(std::find(player.begin(), player.end(), name) != player.end()) << name;
                EXPECT_NE(Core::Roster::ByName(name), nullptr) << name;
            }
        }
    }
}

TEST(OpponentFactory, NamesHaveNoSpacesAndAboutHalfEndInTwoDigits) {
    int withNumber = 0;
    const int total = 4000;
    for (int seed = 0; seed < total; ++seed) {
        Foundation::SeededRandom rng(seed);
        const std::string name = OpponentFactory::Create(100, &rng, PlayerTeam, 3).Name();
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
        // For "Tuncdiken66" the size is 11 and the last non-digit is at index 8, so 11 - 8 - 1 =
        // 2.
        const size_t digits = name.size() - name.find_last_not_of("0123456789") - 1;
        EXPECT_TRUE(digits == 0 || digits == 2) << name;
        withNumber += digits == 2;
    }
    // With 4000 names the tolerance is nearly four standard deviations wide.
    EXPECT_NEAR(double(withNumber) / total, 0.55, 0.03);
}

TEST(OpponentFactory, SearchSecondsStayInTheOpenRange) {
    // The expected values lie on 3 + 12u, so 0.25 gives 6.
    struct Case {
        double u;
        float expected;
    } cases[] = {{0.0, 3.0f}, {0.5, 9.0f}, {0.25, 6.0f}};
    for (const Case& c : cases) {
        FixedDouble rng(c.u);
        EXPECT_FLOAT_EQ(OpponentFactory::SearchSeconds(&rng), c.expected) << c.u;
    }
    // Here 3 + 12u is just under 15 as a double but rounds to 15 as a float, so the result has to
    // be held below the limit after the conversion.
    FixedDouble almostOne(0.99999999999);
    EXPECT_LT(OpponentFactory::SearchSeconds(&almostOne), OpponentFactory::MaxSearchSeconds);
    for (int i = 0; i < 200; ++i) {
        const float seconds = OpponentFactory::SearchSeconds(nullptr); // a fresh time-seeded source
        EXPECT_GE(seconds, 3.0f);
        EXPECT_LT(seconds, 15.0f);
    }
}
