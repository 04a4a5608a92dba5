/*
 * Pins the text that StateFingerprint makes of a battle and checks how Replay applies a list of
 * commands. The text holds the round, the current unit and then one entry per unit with health,
 * tile, attack/defense/speed and running effects. Tests build a battle from the fixtures, change
 * it through units or commands and compare strings, so a change to the format breaks them even
 * when the rules of play stay the same.
 */
#include <gtest/gtest.h>

#include "core/BattleCommand.h"
#include "tests/core/BattleFixtures.h"

using namespace Quorvane::Core;
using namespace Quorvane::Core::Testing;
using BattleCommandExtensions::Replay;
using BattleCommandExtensions::StateFingerprint;

TEST(StateFingerprint, StandardPlacementBeforeAnyAction) {
    EXPECT_EQ(StateFingerprint(PlacedBattle(StandardSetup())), StandardFingerprint);
}

// The effects go on as weaken, then armor_break, yet are written in id order, each with its rounds
// left. The figures after # stay 4/10/3 although both effects are active.
TEST(StateFingerprint, EffectsSortedByIdAfterTheUnit) {
    Battle battle = PlacedBattle(StandardSetup());
    BattleUnit* bulk = battle.UnitById("p1_IronBulk");
    bulk->ApplyEffect(CombatMath::WeakenEffect());
    bulk->ApplyEffect(CombatMath::ArmorBreakEffect());
    bulk->TakeDamage(5);
    bulk->MoveTo({3, 1});
    EXPECT_NE(StateFingerprint(battle).find(";p1_IronBulk:27@3,1#4/10/3+armor_break2+weaken3;"), std::string::npos);
}

TEST(StateFingerprint, DeadUnitsNoCurrentUnitAndOrdinalOrder) {
    Battle battle = OpenBattle(4, 4,
                               {Unit("b", "ByteHex", Team::Player, 1, 0), Unit("B", "NeonRay", Team::Player, 0, 0),
                                Unit("a", "IronBulk", Team::Enemy, 2, 3)});
    // Damage beyond the remaining health stops at 0, which the entry then shows.
    battle.UnitById("a")->TakeDamage(100);
    battle.UnitById("B")->MoveTo({-1, 2});
    ASSERT_EQ(battle.Wait(battle.UnitById("b")), ActionResult::Ok);
    ASSERT_EQ(battle.Wait(battle.UnitById("B")), ActionResult::Ok);
    // Round 2 has begun; "B" sorts before "a" and "b"; the dead unit keeps its tile.
    EXPECT_EQ(StateFingerprint(battle), "r2|tb|B:18@-1,2#10/3/6;a:0@2,3#4/10/3;b:22@1,0#2/5/7;");

    // With its sole unit dead the battle has no current unit, written as "t-".
    Battle noneLeft = OpenBattle(4, 4, {Unit("a", "IronBulk", Team::Enemy, 2, 3)});
    noneLeft.UnitById("a")->TakeDamage(100);
    EXPECT_EQ(StateFingerprint(noneLeft), "r1|t-|a:0@2,3#4/10/3;");
}

TEST(StateFingerprint, AnEffectWithOneRoundLeftGoesAtTheRoundEnd) {
    Battle battle = OpenBattle(4, 4, {Unit("p", "ByteHex", Team::Player, 0, 0)});
    battle.UnitById("p")->ApplyEffect(StatusEffect("weaken", 1, -20, 0));
    EXPECT_EQ(StateFingerprint(battle), "r1|tp|p:22@0,0#2/5/7+weaken1;");
    // The lone unit's wait ends the round, so weaken drops from 1 to 0 and leaves the text.
    ASSERT_EQ(battle.Wait(battle.UnitById("p")), ActionResult::Ok);
    EXPECT_EQ(StateFingerprint(battle), "r2|tp|p:22@0,0#2/5/7;");
}

TEST(StateFingerprint, WriterReusesTheBufferAndMatches) {
    const Battle battle = PlacedBattle(StandardSetup());
    // The old content must be replaced, not appended to.
    std::string buffer = "old text";
    BattleCommandExtensions::WriteStateFingerprint(battle, buffer);
    EXPECT_EQ(buffer, StandardFingerprint);
}

TEST(Replay, EmptyListChangesNothingAndARefusedCommandDoesNotStopIt) {
    Battle battle = PlacedBattle(StandardSetup());
    Replay(battle, {});
    EXPECT_EQ(StateFingerprint(battle), StandardFingerprint);

    const std::vector<BattleCommand> commands{
        BattleCommand::Move("e0_VoltEdge", {2, 4}),
        BattleCommand::Move("e0_VoltEdge", {7, 0}), // refused: out of reach
        BattleCommand::Wait("e0_VoltEdge"),
    };
    // The Wait after the refused move still runs, which is why the turn passes on.
    Replay(battle, commands);
    EXPECT_EQ(battle.UnitById("e0_VoltEdge")->Position(), GridPosition(2, 4));
    EXPECT_EQ(battle.CurrentUnit()->Id(), "e2_EmberFang");
}
