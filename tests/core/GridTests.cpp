/*
 * Covers the board geometry that movement rests on: positions, the battlefield's walkable tiles,
 * its step-by-step searches and the fixed arenas that are built into battlefields. Terrain is
 * stored in the field by Block, while units are passed to each search as a set of occupied tiles,
 * and both stop a path. The search tests compare complete results, so a surplus tile fails as
 * surely as a missing one. Arena layouts are text rows with the top row first, which fixes the
 * order of their blocked tiles.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/Arena.h"
#include "core/ArgumentError.h"
#include "core/Grid.h"

using namespace Quorvane::Core;

TEST(GridPosition, DistanceAdjacencyOffsetTextAndHash) {
    const GridPosition a{3, 5};
    // Distance is the sum of both axis differences: |3-1| + |5-8| = 5. Adjacent means a distance
    // of exactly 1, so a tile is not its own neighbour.
    EXPECT_EQ(a.DistanceTo({1, 8}), 5);
    EXPECT_TRUE(a.IsAdjacentTo({3, 6}));
    EXPECT_FALSE(a.IsAdjacentTo({4, 6})); // diagonals are never adjacent
    EXPECT_FALSE(a.IsAdjacentTo(a));
    EXPECT_EQ(a.Offset(-1, 2), GridPosition(2, 7));
    EXPECT_EQ(a.ToString(), "(3,5)");
    EXPECT_EQ(GridPosition(-2, 0).ToString(), "(-2,0)");
    EXPECT_EQ(a.Hash(), (3 * 397) ^ 5);
    EXPECT_TRUE(a.Equals({3, 5}));
    EXPECT_NE(a, GridPosition(5, 3));
    // The set merges the two equal positions, which needs equality and the hash to agree; {5, 3}
    // stays separate.
    std::unordered_set<GridPosition> set{a, {3, 5}, {5, 3}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Battlefield, BoundsBlockingAndWalkability) {
    Battlefield field(4, 3);
    field.Block({1, 1});
    field.Block({1, 1});
    field.Block({9, 9}); // no bounds check
    // Blocking a tile twice counts once, and the tile outside the board counts too, which gives 2.
    EXPECT_EQ(field.BlockedTiles().size(), 2u);
    EXPECT_TRUE(field.IsBlocked({9, 9}));
    EXPECT_FALSE(field.IsWalkable({9, 9}));
    // On a 4 by 3 board the last tile is (3,2), and x = 4 is already outside.
    EXPECT_TRUE(field.IsInside({3, 2}));
    EXPECT_FALSE(field.IsInside({4, 0}));
    EXPECT_FALSE(field.IsInside({0, -1}));
    EXPECT_FALSE(field.IsWalkable({1, 1}));
    EXPECT_TRUE(field.IsWalkable({0, 0}));
}

TEST(Battlefield, RefusesSizesNoBoardCanHave) {
    EXPECT_THROW(Battlefield(Battlefield::MaxSide + 1, 8), ArgumentError);
    EXPECT_THROW(Battlefield(8, 1 << 30), ArgumentError);
    // A negative side does not throw. It gives a board without tiles, on which a search finds
    // nothing.
    Battlefield empty(-3, 5);
    EXPECT_FALSE(empty.IsInside({0, 0}));
    EXPECT_TRUE(empty.ReachableFrom({0, 0}, 3, {}).empty());
}

// One search on a 5 by 5 board. Blocked goes into the field itself, Occupied is handed to the
// search, and Expected is the whole result. Name becomes part of the test's name, so it must be
// unique and hold just letters, digits and underscores.
struct ReachCase {
    const char* Name;
    GridPosition From;
    int32_t Range;
    std::vector<GridPosition> Blocked;
    PositionSet Occupied;
    PositionSet Expected;
};

class ReachableFromTest : public testing::TestWithParam<ReachCase> {};

TEST_P(ReachableFromTest, FindsExactlyTheExpectedTiles) {
    const ReachCase& c = GetParam();
    Battlefield field(5, 5);
    for (const GridPosition& tile : c.Blocked) {
        field.Block(tile);
    }
    EXPECT_EQ(field.ReachableFrom(c.From, c.Range, c.Occupied), c.Expected);
}

// The start tile is missing from every expected set, even where range is left over. The last two
// cases differ in range alone: going from 3 to 4 adds (0,4), (1,3), (2,2), (3,1) and, through
// (0,1), (1,1) and (2,1), the tile (2,0).
INSTANTIATE_TEST_SUITE_P(
    Cases, ReachableFromTest,
    testing::Values(
        ReachCase{"RangeZero", {2, 2}, 0, {}, {}, {}}, ReachCase{"RangeNegative", {2, 2}, -1, {}, {}, {}},
        ReachCase{"RangeOneOpen", {2, 2}, 1, {}, {}, {{2, 3}, {2, 1}, {3, 2}, {1, 2}}},
        ReachCase{"RangeOneInCorner", {0, 0}, 1, {}, {}, {{0, 1}, {1, 0}}},
        // Blocked and occupied tiles all round: nothing, and never the start tile.
        ReachCase{"HemmedIn", {2, 2}, 3, {{2, 3}, {2, 1}}, {{3, 2}, {1, 2}}, {}},
        // The tile behind an occupied neighbour, (2,0), needs a four-step detour.
        ReachCase{"DetourTooLong", {0, 0}, 3, {}, {{1, 0}}, {{0, 1}, {0, 2}, {1, 1}, {0, 3}, {1, 2}, {2, 1}}},
        ReachCase{"DetourWithinReach",
                  {0, 0},
                  4,
                  {},
                  {{1, 0}},
                  {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {3, 1}, {2, 0}}}),
    [](const testing::TestParamInfo<ReachCase>& info) { return info.param.Name; });

TEST(Battlefield, PathDistancesStayInsideASealedPocket) {
    // Row 2 is a wall; the pocket below it is rows 0 and 1 of columns 0 and 1, sealed by column 2.
    Battlefield field(4, 4);
    for (int32_t x = 0; x < 4; ++x) {
        field.Block({x, 2});
    }
    field.Block({2, 0});
    field.Block({2, 1});
    const DistanceMap distances = field.PathDistancesFrom({0, 0}, {});
    // Unlike ReachableFrom, the map includes the origin, at distance 0. Tiles that cannot be
    // reached have no entry at all, so callers must look a tile up before using its distance.
    const DistanceMap expected{{{0, 0}, 0}, {{0, 1}, 1}, {{1, 0}, 1}, {{1, 1}, 2}};
    EXPECT_EQ(distances, expected);
}

TEST(Battlefield, PathDistancesAdmitAnOccupiedOriginAndWalkAroundUnits) {
    Battlefield field(3, 1);
    // The origin stands in the occupied set, as it would for a unit asking about its own paths,
    // and is still let through. (2,0) is occupied as well and gets no entry.
    const DistanceMap distances = field.PathDistancesFrom({0, 0}, {{0, 0}, {2, 0}});
    const DistanceMap expected{{{0, 0}, 0}, {{1, 0}, 1}};
    EXPECT_EQ(distances, expected);
    // An origin just off the board still reaches into it.
    EXPECT_EQ(field.PathDistancesFrom({-1, 0}, {}).at({2, 0}), 3);
}

struct ArenaCase {
    const char* Id;
    int32_t Width;
    std::vector<GridPosition> Blocked;
};

// Tiles are listed from the highest row down and from left to right within a row. They are
// compared as vectors, so their order counts as well as their content.
TEST(ArenaCatalog, HoldsTheEightArenasWithTheirBlockedTilesInRowOrder) {
    const std::vector<ArenaCase> cases{
        {"acik_saha", 8, {}},
        {"sutunlar", 8, {{2, 6}, {5, 6}, {2, 1}, {5, 1}}},
        {"koridor", 8, {{1, 4}, {2, 4}, {5, 4}, {6, 4}, {1, 3}, {2, 3}, {5, 3}, {6, 3}}},
        {"dort_kule", 8, {{1, 6}, {6, 6}, {3, 4}, {4, 4}, {3, 3}, {4, 3}, {1, 1}, {6, 1}}},
        {"kirik_kopru",
         10,
         {{1, 5}, {2, 5}, {3, 5}, {6, 5}, {7, 5}, {8, 5}, {1, 2}, {2, 2}, {3, 2}, {6, 2}, {7, 2}, {8, 2}}},
        {"kirik_halka", 8, {{2, 5}, {5, 5}, {1, 4}, {6, 4}, {1, 3}, {6, 3}, {2, 2}, {5, 2}}},
        {"dar_gecit",
         8,
         {{0, 5}, {1, 5}, {2, 5}, {5, 5}, {6, 5}, {7, 5}, {0, 2}, {1, 2}, {2, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {"zikzak", 9, {{2, 6}, {3, 6}, {5, 5}, {6, 5}, {2, 2}, {3, 2}, {5, 1}, {6, 1}}},
    };
    // Has to hold before the loop indexes the arenas, hence an assertion that ends the test.
    ASSERT_EQ(ArenaCatalog::Arenas().size(), static_cast<size_t>(ArenaCatalog::Count));
    for (size_t i = 0; i < cases.size(); ++i) {
        const ArenaDefinition& arena = ArenaCatalog::Arenas()[i];
        SCOPED_TRACE(cases[i].Id);
        EXPECT_EQ(arena.Id(), cases[i].Id);
        EXPECT_EQ(arena.Width(), cases[i].Width);
        EXPECT_EQ(arena.Height(), 8);
        EXPECT_EQ(arena.BlockedTiles(), cases[i].Blocked);
        EXPECT_EQ(arena.SpawnRowFor(Team::Enemy), 7);
        EXPECT_EQ(arena.SpawnRowFor(Team::Player), 0);
        const Battlefield field = arena.Build();
        // Build must carry the blocked tiles over to the battlefield: the size check rules out
        // extra tiles, the loop missing ones.
        EXPECT_EQ(field.BlockedTiles().size(), cases[i].Blocked.size());
        for (const GridPosition& tile : cases[i].Blocked) {
            EXPECT_TRUE(field.IsBlocked(tile));
        }
    }
    EXPECT_EQ(ArenaCatalog::Arenas()[1].Name(), "Sütunlar");
    EXPECT_EQ(ArenaCatalog::Arenas()[4].Flavour(),
              "İki uzun molozun arasından geçen geniş saha. Menzilli sınıfın sahası.");
}

TEST(ArenaCatalog, LooksUpByIdAndWrapsIndexes) {
    EXPECT_EQ(ArenaCatalog::ById("koridor")->Name(), "Koridor");
    EXPECT_EQ(ArenaCatalog::ById("Koridor"), nullptr);
    EXPECT_EQ(ArenaCatalog::ById("yok"), nullptr);
    EXPECT_EQ(ArenaCatalog::Default().Id(), "acik_saha");
    // Indexes wrap in both directions over the 8 arenas: -1 gives 7, and -9 gives -9 + 16 = 7. The
    // % operator alone would not do, since -9 % 8 is -1 in C++.
    EXPECT_EQ(ArenaCatalog::ByIndex(-1)->Id(), "zikzak");
    EXPECT_EQ(ArenaCatalog::ByIndex(8)->Id(), "acik_saha");
    EXPECT_EQ(ArenaCatalog::ByIndex(-9)->Id(), "zikzak");
    EXPECT_EQ(ArenaCatalog::ByIndex(3)->Id(), "dort_kule");
}

TEST(ArenaDefinition, RefusesEmptyAndUnevenLayouts) {
    try {
        ArenaDefinition("x", "X", "", {});
        // Reached just when the constructor fails to throw.
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "Arena yerleşimi boş.");
        EXPECT_EQ(error.ParamName(), "rows");
    }
    try {
        ArenaDefinition("egri", "Eğri", "", {"...", "..", "..."});
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "egri: satırlar eşit uzunlukta olmalı.");
        EXPECT_EQ(error.ParamName(), "rows");
    }
    // The first string is the top row, so '#' at its column 0 is (0,1) and '#' at column 2 of the
    // second string is (2,0). The 'x' counts as open ground: '#' alone blocks.
    const ArenaDefinition arena("k", "K", "", {"#x.", "..#"});
    EXPECT_EQ(arena.BlockedTiles(), (std::vector<GridPosition>{{0, 1}, {2, 0}}));
}
