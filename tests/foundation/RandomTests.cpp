/*
 * Checks the seeded generator, whose draws must repeat for a seed and stay in range, and the maker
 * of random ids.
 */
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <set>

using Quorvane::Foundation::NewRandomIdHex;
using Quorvane::Foundation::SeededRandom;

// The sequence of a seed is part of the game's contract with the server: pin it.
TEST(SeededRandom, SequenceIsPinned) {
    SeededRandom rng(42);
    const int32_t expected[] = {rng.Next(100), rng.Next(100), rng.Next(100), rng.Next(100)};
    SeededRandom again(42);
    for (int32_t value : expected) {
        EXPECT_EQ(again.Next(100), value);
    }
    // Equal seeds giving equal draws would survive a change of algorithm; this fixed value would
    // not.
    SeededRandom pinned(1);
    EXPECT_EQ(pinned.NextUInt32(), 1695105466u);
}

TEST(SeededRandom, RangesAreHalfOpen) {
    SeededRandom rng(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = rng.Next(-60, 61);
        ASSERT_GE(v, -60);
        ASSERT_LT(v, 61);
        seen.insert(v);
        const double d = rng.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    // -60 to 60 makes 121 values, and 2000 draws give about 16 of each, so an end that is left out
    // shows.
    EXPECT_EQ(seen.size(), 121u);
}

TEST(SeededRandom, DegenerateRanges) {
    SeededRandom rng(3);
    // A count of 0 or less answers 0, and an empty or reversed range its lower bound.
    EXPECT_EQ(rng.Next(0), 0);
    EXPECT_EQ(rng.Next(-5), 0);
    EXPECT_EQ(rng.Next(1), 0);
    EXPECT_EQ(rng.Next(5, 5), 5);
    EXPECT_EQ(rng.Next(9, 2), 9);
    // This range spans 2^32 - 1, more than int32_t can hold.
    const int32_t wide = rng.Next(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomId, Is32LowerHexDigitsAndFresh) {
    const std::string a = NewRandomIdHex();
    const std::string b = NewRandomIdHex();
    ASSERT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}
