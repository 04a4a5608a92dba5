/*
 * Pins the numbers the battle rules rest on: the roster's figures, the damage and range formulas,
 * status effects, and units spawned with gear. Tables of cases go through CombatMath or through
 * freshly built units. The figures hang together: defense also sets health, as 12 + 2 * defense,
 * so a change to one character or item can show up in several tests.
 */
#include <gtest/gtest.h>

#include "core/ArgumentError.h"
#include "core/Roster.h"
#include "core/Units.h"

using namespace Quorvane::Core;

// Rows are compared by index, so the roster's order is pinned along with its figures; the golden
// battles pick their teams by index too. Health follows from defense: IronBulk with 10 has 12 + 2
// * 10 = 32.
TEST(Roster, HoldsSixteenCharactersWithTheirDerivedFigures) {
    struct Row {
        const char* Name;
        int32_t Health, Move, Range;
    };
    const std::vector<Row> rows{
        {"NeonRay", 18, 3, 3},    {"VoltEdge", 20, 4, 1},    {"LyraStormblade", 20, 3, 2}, {"IronBulk", 32, 2, 1},
        {"FlameNova", 30, 2, 2},  {"ByteHex", 22, 3, 2},     {"CipherWraith", 20, 4, 2},   {"BastionCore", 30, 3, 1},
        {"NullPoint", 18, 3, 3},  {"EmberFang", 20, 4, 1},   {"GlacierMind", 24, 3, 2},    {"SableRook", 28, 3, 1},
        {"HollowVane", 20, 4, 3}, {"MagnetOrder", 30, 2, 1}, {"AshVector", 22, 4, 1},      {"PrismEcho", 22, 3, 2},
    };
    // Has to stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(Roster::Characters().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const CharacterDefinition& character = Roster::Characters()[i];
        SCOPED_TRACE(rows[i].Name);
        EXPECT_EQ(character.Name, rows[i].Name);
        const BattleUnit unit("u", character, Team::Player, {0, 0});
        EXPECT_EQ(unit.MaxHealth(), rows[i].Health);
        EXPECT_EQ(unit.Health(), rows[i].Health);
        EXPECT_EQ(unit.MoveRange(), rows[i].Move);
        EXPECT_EQ(unit.AttackRange(), rows[i].Range);
    }
    // The text promises 3 rounds and 20 percent, the figures the weaken effect shows in the effect
    // tests below.
    EXPECT_EQ(Roster::ByName("ByteHex")->PassiveText, "Vurduğu hedefin saldırısını 3 tur %20 kırar.");
    // The lookup is case-sensitive and answers a miss with nullptr, where Spawn throws.
    EXPECT_EQ(Roster::ByName("byteHex"), nullptr);
}

TEST(TeamExtensions, OpponentOfEachSide) {
    EXPECT_EQ(TeamExtensions::Opponent(Team::Player), Team::Enemy);
    EXPECT_EQ(TeamExtensions::Opponent(Team::Enemy), Team::Player);
    // A value that is neither side falls to Player.
    EXPECT_EQ(TeamExtensions::Opponent(static_cast<Team>(7)), Team::Player);
}

// Damage takes two steps in whole numbers. The base is attack * 100 / (100 + 10 * defense),
// rounded: 8 against 3 gives 800 / 130 = 6.15, so 6. An adjacent count of 2 adds half, which makes
// 9. Passives then work on that result: Flanker lifts the 9 to 12, and Steady lifts 5 to 6 for a
// unit that stayed put. The result does not fall below 1, even for attack 0.
TEST(CombatMath, DamageTable) {
    struct Case {
        int32_t Attack, Defense, Adjacent;
        PassiveKind Passive;
        bool StayedPut;
        int32_t Expected;
    };
    const std::vector<Case> cases{
        {10, 10, 1, PassiveKind::Steady, false, 5}, // NeonRay on IronBulk
        {10, 10, 1, PassiveKind::Steady, true, 6},  // ... without having moved
        {8, 3, 1, PassiveKind::Flanker, false, 6},  // VoltEdge on NeonRay
        {8, 3, 2, PassiveKind::None, false, 9},     // surrounded
        {8, 3, 2, PassiveKind::Flanker, false, 12}, // surrounded and Flanker
        {8, 3, 1, PassiveKind::Flanker, true, 6},   // Flanker needs a surrounded target
        {2, 10, 1, PassiveKind::None, false, 1},    // ByteHex on IronBulk: never 0
        {0, 0, 0, PassiveKind::None, false, 1},
        {10, 3, 2, PassiveKind::Steady, true, 15}, // 8, surrounded 12, then stay-put 15
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Attack << " vs " << c.Defense << " adj " << c.Adjacent);
        const int32_t surrounded = CombatMath::DamageWithSurround(c.Attack, c.Defense, c.Adjacent);
        // Surrounded comes from the same count that went into the first step. The two must agree,
        // or Flanker would pay out on a hit without the surround bonus.
        const int32_t damage = CombatMath::ApplyDamagePassives(
            surrounded, c.Passive, c.Adjacent >= CombatMath::SurroundedThreshold, c.StayedPut);
        EXPECT_EQ(damage, c.Expected);
    }
}

TEST(CombatMath, RangesAndHealth) {
    // The inputs sit around the steps of the scale: speed 3 still gives 2 and 4 already gives 3,
    // while 8 and 9 share 4.
    EXPECT_EQ(CombatMath::MoveRangeFor(3), 2);
    EXPECT_EQ(CombatMath::MoveRangeFor(4), 3);
    EXPECT_EQ(CombatMath::MoveRangeFor(8), 4);
    EXPECT_EQ(CombatMath::MoveRangeFor(9), 4);
    EXPECT_EQ(CombatMath::MaxHealthFor(0), 12);
    // A class outside the enum falls back to reach 1 instead of failing.
    EXPECT_EQ(CombatMath::AttackRangeFor(static_cast<CharacterClass>(42)), 1);
    EXPECT_EQ(CombatMath::BaseDamage(10, 3), 8); // 1000 / 130 = 7.69, rounded to 8
    // The Steady bonus on a hit of 1 is too small to reach the next whole number.
    EXPECT_EQ(CombatMath::ApplyDamagePassives(1, PassiveKind::Steady, false, true), 1);
}

TEST(BattleUnit, EffectiveStatsUnderEffects) {
    struct Case {
        int32_t Base;
        bool Defense;
        int32_t Expected;
    };
    // Armor break takes 10 to 7 and weaken takes 4 to 3. Defense 0 ends at 1, because a stat under
    // an effect is held at 1 or more.
    const std::vector<Case> cases{{10, true, 7}, {3, true, 2}, {0, true, 1}, {4, false, 3}, {1, false, 1}};
    for (const Case& c : cases) {
        BattleUnit unit("u", "U", CharacterClass::Tank, Team::Player, c.Base, c.Base, 5, {0, 0}, PassiveKind::None);
        unit.ApplyEffect(c.Defense ? CombatMath::ArmorBreakEffect() : CombatMath::WeakenEffect());
        EXPECT_EQ(c.Defense ? unit.EffectiveDefense() : unit.EffectiveAttack(), c.Expected) << c.Base;
        // The stat the effect does not aim at must keep its base value.
        EXPECT_EQ(c.Defense ? unit.EffectiveAttack() : unit.EffectiveDefense(), c.Base);
    }
    // Zero percent returns the value untouched, so 0 stays 0. The floor of 1 shows at -150
    // percent, where 5 would otherwise fall to -2.5.
    EXPECT_EQ(BattleUnit::ApplyPercent(0, 0), 0);
    EXPECT_EQ(BattleUnit::ApplyPercent(5, -150), 1);
    EXPECT_EQ(BattleUnit::ApplyPercent(10, 30), 13);
}

TEST(BattleUnit, SameEffectRefreshesButNeverStacks) {
    BattleUnit unit("u", "U", CharacterClass::Tank, Team::Player, 10, 10, 5, {0, 0}, PassiveKind::None);
    unit.ApplyEffect(StatusEffect(EffectIds::Weaken, 1, -20, 0));
    // Three rounds outlast the one still running, so the existing entry is renewed and no second
    // one joins it.
    unit.ApplyEffect(CombatMath::WeakenEffect());
    ASSERT_EQ(unit.Effects().size(), 1u);
    EXPECT_EQ(unit.Effects()[0].RoundsRemaining(), 3);
    unit.ApplyEffect(StatusEffect(EffectIds::Weaken, 2, -90, 0)); // shorter: no change at all
    EXPECT_EQ(unit.Effects()[0].RoundsRemaining(), 3);
    // 10 less 20 percent is 8. Two stacked weakens would give less, and the ignored one of -90
    // percent would give 1.
    EXPECT_EQ(unit.EffectiveAttack(), 8);
    unit.ApplyEffect(CombatMath::ArmorBreakEffect());
    EXPECT_EQ(unit.Effects().size(), 2u);
    EXPECT_TRUE(unit.HasEffect("armor_break"));
    EXPECT_EQ(unit.Effects()[1].ToString(), "armor_break (2 tur)");
}

TEST(BattleUnit, TickingRemovesRunOutEffectsAndKeepsTheOrder) {
    BattleUnit unit("u", "U", CharacterClass::Tank, Team::Player, 10, 10, 5, {0, 0}, PassiveKind::None);
    unit.ApplyEffect(StatusEffect("a", 3, 0, 0));
    unit.ApplyEffect(StatusEffect("b", 1, 0, 0));
    unit.ApplyEffect(StatusEffect("c", 2, 0, 0));
    // a goes from 3 rounds to 2, b from 1 to 0 and is dropped, and c is still running and moves up
    // to second place.
    unit.TickEffects();
    ASSERT_EQ(unit.Effects().size(), 2u);
    EXPECT_EQ(unit.Effects()[0].Id(), "a");
    EXPECT_EQ(unit.Effects()[0].RoundsRemaining(), 2);
    EXPECT_EQ(unit.Effects()[1].Id(), "c");
    EXPECT_FALSE(unit.HasEffect("b"));
}

TEST(BattleUnit, DamageMovesAndText) {
    BattleUnit unit = Roster::Spawn("NeonRay", "p0", Team::Player, {3, 0}, nullptr);
    EXPECT_EQ(unit.ToString(), "NeonRay(18/18) @(3,0)");
    // Negative damage must not lift health above 18, and 50 damage on 18 stops at 0 instead of
    // going below.
    unit.TakeDamage(-5);
    EXPECT_EQ(unit.Health(), 18);
    unit.TakeDamage(50);
    EXPECT_EQ(unit.Health(), 0);
    EXPECT_FALSE(unit.IsAlive());
    // The move is recorded even though the unit is at 0 health, and the flag stays set until
    // BeginTurn clears it.
    unit.MoveTo({1, 1});
    EXPECT_TRUE(unit.MovedThisTurn());
    unit.BeginTurn();
    EXPECT_FALSE(unit.MovedThisTurn());
}

TEST(Roster, SpawnAppliesGearOnlyWhenAListIsGiven) {
    const std::vector<std::string> none;
    // The last id is meant to match no item; it has to be skipped without stopping the spawn.
    const std::vector<std::string> gear{"w_kiyam", "a_hayalet", "t_atesbocegi", "bilinmeyen"};
    const BattleUnit plain = Roster::Spawn("IronBulk", "a", Team::Enemy, {1, 2}, nullptr);
    const BattleUnit empty = Roster::Spawn("IronBulk", "b", Team::Enemy, {1, 2}, &none);
    const BattleUnit geared = Roster::Spawn("NeonRay", "c", Team::Player, {0, 0}, &gear);
    EXPECT_EQ(plain.Speed(), 3);
    EXPECT_EQ(empty.Speed(), 3);
    EXPECT_EQ(empty.Defense(), 10);
    EXPECT_EQ(geared.Attack(), 18);
    EXPECT_EQ(geared.Defense(), 5);
    EXPECT_EQ(geared.Speed(), 11);
    // Health follows the geared defense: 12 + 2 * 5 = 22, against 18 without gear.
    EXPECT_EQ(geared.MaxHealth(), 22);
    EXPECT_EQ(geared.Passive(), PassiveKind::Steady);
    EXPECT_EQ(geared.Team(), Team::Player);
    try {
        // An unknown character throws, unlike an unknown item, and the error carries the name of
        // the parameter at fault.
        Roster::Spawn("Kimse", "x", Team::Player, {0, 0}, nullptr);
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "Kadroda yok: Kimse");
        EXPECT_EQ(error.ParamName(), "name");
    }
}
