/*
 * Checks how the enemy side decides and acts, on small boards with known positions: which target
 * and tile Plan picks, how Execute carries out an intent, and how Act joins the two for one
 * activation. Plan reads the battle and returns an EnemyIntent; Execute turns that into battle
 * commands and reports an ActionResult. OpenBattle gives a test exact positions, while
 * PlacedBattle(StandardSetup()) gives a full match in which an enemy unit is first to act.
 */
#include <gtest/gtest.h>

#include "core/EnemyPlanner.h"
#include "tests/core/BattleFixtures.h"

using namespace Quorvane::Core;
using namespace Quorvane::Core::Testing;

namespace {

// Builds a unit from bare figures so that a test can isolate one rule. The id doubles as the name.
// Health is not passed in: it follows from defense as 12 + 2 * defense.
BattleUnit Custom(const std::string& id, CharacterClass characterClass, Team team, int32_t attack, int32_t defense,
                  GridPosition at, PassiveKind passive = PassiveKind::None, int32_t speed = 5) {
    return BattleUnit(id, id, characterClass, team, attack, defense, speed, at, passive);
}

} // namespace

// The exact spelling matters beyond display, because the golden battle hash in PropertyTests mixes
// these strings in. An attack shows the tile it is made from, the target id and the predicted
// damage, with one more word when the hit is lethal. A wait leaves its tile out.
TEST(EnemyIntent, TextForms) {
    EXPECT_EQ(EnemyIntent::Advance({3, 4}).ToString(), "yaklaşıyor (3,4)");
    EXPECT_EQ(EnemyIntent::Attack({3, 4}, "p0_NeonRay", 6, true).ToString(), "(3,4) -> p0_NeonRay (6, olumcul)");
    EXPECT_EQ(EnemyIntent::Attack({0, 0}, "x", 2, false).ToString(), "(0,0) -> x (2)");
    EXPECT_EQ(EnemyIntent::Wait({1, 1}).ToString(), "bekliyor");
}

TEST(EnemyPlanner, ALethalHitBeatsABigOne) {
    // 150 attack: 1 damage into defense 1000 (the target has 1 health left), 50 into defense 20.
    Battle battle =
        OpenBattle(6, 6,
                   {Custom("e", CharacterClass::Sniper, Team::Enemy, 150, 0, {0, 5}, PassiveKind::Flanker, 9),
                    Custom("p_big", CharacterClass::Tank, Team::Player, 1, 20, {0, 3}),
                    Custom("p_wall", CharacterClass::Tank, Team::Player, 1, 1000, {2, 5})});
    // p_wall starts with 12 + 2 * 1000 = 2012 health, so 2011 damage leaves exactly 1 and a hit of
    // 1 kills.
    battle.UnitById("p_wall")->TakeDamage(2011);
    const EnemyIntent intent = EnemyPlanner::Plan(battle, battle.UnitById("e"));
    EXPECT_EQ(intent, EnemyIntent::Attack({0, 5}, "p_wall", 1, true));
    // Confirms that the rejected option really was the bigger hit: 150 * 100 / (100 + 20 * 10) =
    // 50.
    EXPECT_EQ(battle.PredictDamage(battle.UnitById("e"), battle.UnitById("p_big"), {0, 5}), 50);
}

// IronBulk hits at distance 1. In the first battle it already stands beside the target, so staying
// on (2,2) must win over walking to another tile with the same damage.
TEST(EnemyPlanner, EqualDamagePrefersTheOwnTileThenSmallerXThenY) {
    Battle adjacent =
        OpenBattle(6, 6, {Unit("e", "IronBulk", Team::Enemy, 2, 2), Unit("p", "FlameNova", Team::Player, 2, 1)});
    EXPECT_EQ(EnemyPlanner::Plan(adjacent, adjacent.UnitById("e")).MoveTo, GridPosition(2, 2));

    // (1,0) and (0,1) are both one step away and next to the target: the smaller X wins.
    Battle diagonal =
        OpenBattle(6, 6, {Unit("e", "IronBulk", Team::Enemy, 0, 0), Unit("p", "FlameNova", Team::Player, 1, 1)});
    const EnemyIntent intent = EnemyPlanner::Plan(diagonal, diagonal.UnitById("e"));
    EXPECT_EQ(intent.Kind, IntentKind::Attack);
    EXPECT_EQ(intent.MoveTo, GridPosition(0, 1));
}

// The three targets touch (2,2) and have defense 10, so attack 2 does 200 / 200 = 1 damage to each
// and damage cannot decide. p_a has the highest attack, 12, but is already weakened; of the other
// two, p_c with 9 beats p_b with 5.
TEST(EnemyPlanner, WeakenGoesForTheUnweakenedTargetWithTheHighestAttack) {
    Battle battle = OpenBattle(6, 6,
                               {Custom("e", CharacterClass::Hacker, Team::Enemy, 2, 5, {2, 2}, PassiveKind::Weaken, 9),
                                Custom("p_a", CharacterClass::Tank, Team::Player, 12, 10, {2, 3}),
                                Custom("p_b", CharacterClass::Tank, Team::Player, 5, 10, {2, 1}),
                                Custom("p_c", CharacterClass::Tank, Team::Player, 9, 10, {1, 2})});
    battle.UnitById("p_a")->ApplyEffect(CombatMath::WeakenEffect());
    const EnemyIntent intent = EnemyPlanner::Plan(battle, battle.UnitById("e"));
    EXPECT_EQ(intent.TargetId, "p_c");
    EXPECT_EQ(intent.MoveTo, GridPosition(2, 2));
}

TEST(EnemyPlanner, WaitsWithoutAnythingToDo) {
    Battle alone =
        OpenBattle(4, 4, {Unit("e", "IronBulk", Team::Enemy, 1, 1), Unit("p", "NeonRay", Team::Player, 3, 3)});
    // NeonRay has 18 health, so 100 damage kills it and leaves the enemy without a living target.
    alone.UnitById("p")->TakeDamage(100);
    EXPECT_EQ(EnemyPlanner::Plan(alone, alone.UnitById("e")), EnemyIntent::Wait({1, 1}));
    // With no unit there is no tile to report, so the wait falls back to (0,0).
    EXPECT_EQ(EnemyPlanner::Plan(alone, nullptr), EnemyIntent::Wait({0, 0}));
    EXPECT_EQ(EnemyPlanner::Plan(alone, alone.UnitById("p")), EnemyIntent::Wait({3, 3})); // dead

    // The nearest target is sealed off; the far one could be approached, but the planner only
    // walks toward the nearest.
    Battle sealed = OpenBattle(8, 3,
                               {Unit("e", "IronBulk", Team::Enemy, 0, 0), Unit("p_near", "NeonRay", Team::Player, 0, 2),
                                Unit("p_far", "NeonRay", Team::Player, 7, 0)},
                               {{0, 1}, {1, 2}});
    // (0,1) and (1,2) are the only neighbours p_near has on the board, so it cannot be reached,
    // while (1,0) is free for a walk toward p_far.
    EXPECT_EQ(EnemyPlanner::Plan(sealed, sealed.UnitById("e")), EnemyIntent::Wait({0, 0}));

    // Boxed in: no move at all.
    Battle stuck = OpenBattle(
        3, 3, {Unit("e", "IronBulk", Team::Enemy, 0, 0), Unit("p", "NeonRay", Team::Player, 2, 2)}, {{1, 0}, {0, 1}});
    EXPECT_EQ(EnemyPlanner::Plan(stuck, stuck.UnitById("e")), EnemyIntent::Wait({0, 0}));
}

TEST(EnemyPlanner, AdvancesTowardTheNearestTarget) {
    // The battle is const, so Plan has to work from a read-only view of it.
    const Battle battle = PlacedBattle(StandardSetup());
    const EnemyIntent intent = EnemyPlanner::Plan(battle, battle.CurrentUnit());
    EXPECT_EQ(intent, EnemyIntent::Advance({2, 3}));
    EXPECT_EQ(EnemyPlanner::Plan(battle, battle.CurrentUnit()), intent); // same state, same telegraph
}

TEST(EnemyPlanner, ExecutesAdvanceAndAttackIntents) {
    Battle battle = PlacedBattle(StandardSetup());
    const BattleUnit* volt = battle.CurrentUnit();
    EXPECT_EQ(EnemyPlanner::Execute(battle, volt, EnemyIntent::Advance({2, 3})), ActionResult::Ok);
    EXPECT_EQ(volt->Position(), GridPosition(2, 3));
    EXPECT_EQ(battle.CurrentUnit()->Id(), "e2_EmberFang"); // the advance ended the activation

    Battle duel =
        OpenBattle(6, 6, {Unit("e", "VoltEdge", Team::Enemy, 0, 0), Unit("p", "NeonRay", Team::Player, 0, 3)});
    const BattleUnit* edge = duel.UnitById("e");
    const EnemyIntent attack = EnemyPlanner::Plan(duel, edge);
    ASSERT_EQ(attack.Kind, IntentKind::Attack);
    // VoltEdge moves up to 4 and hits at distance 1. (0,2) is two steps away and (1,3) four, both
    // next to the target, and the smaller X decides for (0,2).
    EXPECT_EQ(attack.MoveTo, GridPosition(0, 2));
    EXPECT_EQ(EnemyPlanner::Execute(duel, edge, attack), ActionResult::Ok);
    // VoltEdge does 8 * 100 / 130, rounded to 6, so 12 health should be left. Comparing with
    // PredictedDamage ties the forecast to the damage really dealt.
    EXPECT_EQ(duel.UnitById("p")->Health(), 18 - attack.PredictedDamage);
}

TEST(EnemyPlanner, ARefusedAdvanceLeavesTheActivationOpenAndActWaitsInstead) {
    Battle battle = PlacedBattle(StandardSetup());
    const BattleUnit* volt = battle.CurrentUnit();
    battle.UnitById("p0_NeonRay")->MoveTo({2, 3}); // the planned tile is taken meanwhile
    EXPECT_EQ(EnemyPlanner::Execute(battle, volt, EnemyIntent::Advance({2, 3})), ActionResult::TileOccupied);
    // A refused advance must not end the activation, or the unit would lose its turn to a blocked
    // tile.
    EXPECT_EQ(battle.CurrentUnit(), volt);
    // An attack intent runs as a move and then a hit. The target is refused at the second step,
    // and that does not undo the first.
    EXPECT_EQ(EnemyPlanner::Execute(battle, volt, EnemyIntent::Attack({2, 4}, "nobody", 5, false)),
              ActionResult::UnitDead);
    EXPECT_EQ(volt->Position(), GridPosition(2, 4)); // the move went through before the refusal

    // Act starts from the half-finished state left above, with no attack made, and still has to
    // close the activation.
    const EnemyPlanner::Activation activation = EnemyPlanner::Act(battle, volt);
    EXPECT_EQ(activation.Result, ActionResult::Ok);
    EXPECT_FALSE(battle.IsActivatable(volt));
}

TEST(EnemyPlanner, ActLeavesAUnitThatMayNotActAlone) {
    // Not its side's turn: Execute refuses, and there is no activation to close with a wait.
    Battle battle = PlacedBattle(StandardSetup());
    const BattleUnit* ray = battle.UnitById("p0_NeonRay");
    const EnemyPlanner::Activation activation = EnemyPlanner::Act(battle, ray);
    EXPECT_EQ(activation.Result, ActionResult::NotYourTurn);
    // The constant is the fingerprint of the untouched standard battle, so a match shows that the
    // refused Act changed nothing.
    EXPECT_EQ(BattleCommandExtensions::StateFingerprint(battle), StandardFingerprint);
}
