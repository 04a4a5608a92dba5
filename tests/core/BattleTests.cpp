/*
 * Pins down the rules of a battle: turn order, legal moves, damage, effects, refusals and outcome.
 * Most tests start from a fresh SmallBattle and act through Move, Attack and Wait, which check the
 * turn and answer with an ActionResult. Where a test needs a state that play would reach slowly,
 * it calls TakeDamage or MoveTo on a unit directly, which goes round those checks.
 * StateFingerprint serves to show that a refused action left the battle as it was. The last tests
 * cover BattleCommand, which carries the same actions as plain data.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/ArgumentError.h"
#include "core/Battle.h"
#include "core/BattleCommand.h"
#include "tests/core/BattleFixtures.h"

using namespace Quorvane::Core;
using namespace Quorvane::Core::Testing;
using BattleCommandExtensions::Execute;
using BattleCommandExtensions::StateFingerprint;

namespace {

// Turn order p_ray (speed 6), then e_bulk, e_flame, p_bulk (speed 3, by id): the player's sniper
// acts first. (2,0) is blocked.
Battle SmallBattle() {
    // The sniper at (0,0) has e_flame within range and e_bulk in the far corner out of it. The
    // team mate on (1,0) and the blocked (2,0) close off the bottom row. Many tests below depend
    // on these exact tiles.
    return OpenBattle(6, 6,
                      {Unit("p_ray", "NeonRay", Team::Player, 0, 0), Unit("p_bulk", "IronBulk", Team::Player, 1, 0),
                       Unit("e_flame", "FlameNova", Team::Enemy, 0, 3), Unit("e_bulk", "IronBulk", Team::Enemy, 5, 5)},
                      {{2, 0}});
}

// Lets whichever unit is current wait until the round number changes, and returns the sides in the
// order they acted. Needs a living unit in the battle, as CurrentUnit is null without one.
std::vector<Team> SidesOfOneRound(Battle& battle) {
    std::vector<Team> sides;
    const int32_t round = battle.Round();
    while (battle.Round() == round) {
        const BattleUnit* unit = battle.CurrentUnit();
        // Noted before the wait, which already passes the turn to the next unit.
        sides.push_back(unit->Team());
        EXPECT_EQ(battle.Wait(unit), ActionResult::Ok);
    }
    return sides;
}

} // namespace

// The speeds run 9, 8, 7, 6, 5, 3 from VoltEdge down to IronBulk. Sides therefore do not
// alternate: the order is two enemies, two players, one enemy, one player, and the second round
// repeats it.
TEST(Battle, StandardTurnOrderBySpeedAndSidesOfARound) {
    Battle battle = PlacedBattle(StandardSetup());
    EXPECT_EQ(battle.TurnOrder(), (std::vector<std::string>{"e0_VoltEdge", "e2_EmberFang", "p2_ByteHex", "p0_NeonRay",
                                                            "e1_GlacierMind", "p1_IronBulk"}));
    EXPECT_EQ(battle.CurrentUnit()->Id(), "e0_VoltEdge");
    EXPECT_EQ(battle.CurrentTeam(), Team::Enemy);
    const std::vector<Team> expected{Team::Enemy, Team::Enemy, Team::Player, Team::Player, Team::Enemy, Team::Player};
    EXPECT_EQ(SidesOfOneRound(battle), expected);
    EXPECT_EQ(battle.Round(), 2);
    EXPECT_EQ(battle.CurrentUnit()->Id(), "e0_VoltEdge");
    EXPECT_EQ(SidesOfOneRound(battle), expected);
}

// a_hex is given first but acts second, so neither the order of the list nor the side breaks a
// tie.
TEST(Battle, EqualSpeedsGoByOrdinalIdOrder) {
    // Capital letters sort before small ones.
    Battle battle =
        OpenBattle(4, 4,
                   {Unit("a_hex", "ByteHex", Team::Enemy, 0, 3), Unit("Z_hex", "ByteHex", Team::Player, 0, 0),
                    Unit("b_hex", "ByteHex", Team::Player, 1, 0)});
    EXPECT_EQ(battle.TurnOrder(), (std::vector<std::string>{"Z_hex", "a_hex", "b_hex"}));
    EXPECT_EQ(battle.CurrentUnit()->Id(), "Z_hex");
}

// The message names each repeated id once, and x before y even though the second y comes earlier
// in the list than the second x.
TEST(Battle, RefusesDuplicateIds) {
    try {
        OpenBattle(4, 4,
                   {Unit("x", "ByteHex", Team::Enemy, 0, 3), Unit("y", "ByteHex", Team::Player, 0, 0),
                    Unit("y", "NeonRay", Team::Player, 1, 0), Unit("x", "NeonRay", Team::Player, 2, 0)});
        // Reached only if the constructor accepted the units.
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(),
                     "Aynı kimlikli birden fazla birim: x, y. Her birime benzersiz bir örnek kimliği verin.");
        EXPECT_EQ(error.ParamName(), "units");
    }
}

// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Act gets a fresh SmallBattle with p_ray to act.
struct RefusalCase {
    const char* Name;
    std::function<ActionResult(Battle&)> Act;
    ActionResult Expected;
};

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

// A refusal must not spend the turn, move a unit or do damage, which the fingerprint would show.
// The moved flag is checked as well, because a refused move that set it would cost the unit its
// stay-put bonus.
TEST_P(RefusalTest, RefusesAndChangesNothing) {
    Battle battle = SmallBattle();
    const std::string before = StateFingerprint(battle);
    EXPECT_EQ(GetParam().Act(battle), GetParam().Expected);
    EXPECT_EQ(StateFingerprint(battle), before);
    EXPECT_FALSE(battle.UnitById("p_ray")->MovedThisTurn());
}

// Looks the unit up in the battle it is given, as each case runs on a new one and a stored pointer
// would belong to another.
const auto Ray = [](Battle& b) { return b.UnitById("p_ray"); };

// Each case breaks one rule on the SmallBattle board, and the expected result tells which check
// answers. Null units, unknown ids and units from elsewhere all give UnitDead. The lambda at the
// end turns the case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    testing::Values(
        RefusalCase{"MoveOntoOwnTile",
                    [](Battle& b) {
                        // The unit's own tile counts as occupied, so staying put is done with a
                        // wait, not a move.
                        return b.Move(Ray(b), {0, 0});
                    },
                    ActionResult::TileOccupied},
        RefusalCase{"MoveOntoTeamMate",
                    [](Battle& b) {
                        return b.Move(Ray(b), {1, 0});
                    },
                    ActionResult::TileOccupied},
        RefusalCase{"MoveOntoBlocked",
                    [](Battle& b) {
                        return b.Move(Ray(b), {2, 0});
                    },
                    ActionResult::TileBlocked},
        RefusalCase{"MoveOffTheBoard",
                    [](Battle& b) {
                        // A tile off the board has no result of its own; it is reported like one
                        // too far away.
                        return b.Move(Ray(b), {-1, 0});
                    },
                    ActionResult::OutOfRange},
        RefusalCase{"MoveBeyondReach",
                    [](Battle& b) {
                        // (3,3) is six steps away, while the farthest legal moves of p_ray are
                        // three.
                        return b.Move(Ray(b), {3, 3});
                    },
                    ActionResult::OutOfRange},
        RefusalCase{"MoveOutOfTurn",
                    [](Battle& b) {
                        // (1,3) is free and next to e_flame, so only the turn stands in the way.
                        return b.Move(b.UnitById("e_flame"), {1, 3});
                    },
                    ActionResult::NotYourTurn},
        RefusalCase{"MoveWithoutUnit",
                    [](Battle& b) {
                        return b.Move(nullptr, {0, 1});
                    },
                    ActionResult::UnitDead},
        RefusalCase{"MoveByUnitOfAnotherBattle",
                    [](Battle& b) {
                        // The other battle has a unit with the same id, stats and tile, and the
                        // move would be legal here. The refusal shows that a unit must belong to
                        // this battle, not merely share an id.
                        static Battle other = SmallBattle();
                        return b.Move(other.UnitById("p_ray"), {0, 1});
                    },
                    ActionResult::UnitDead},
        RefusalCase{"AttackTeamMate", [](Battle& b) { return b.Attack(Ray(b), b.UnitById("p_bulk")); },
                    ActionResult::TargetNotHostile},
        RefusalCase{"AttackOutOfRange", [](Battle& b) { return b.Attack(Ray(b), b.UnitById("e_bulk")); },
                    ActionResult::OutOfRange},
        RefusalCase{"AttackOutOfTurn", [](Battle& b) { return b.Attack(b.UnitById("e_flame"), Ray(b)); },
                    ActionResult::NotYourTurn},
        RefusalCase{"AttackWithoutTarget", [](Battle& b) { return b.Attack(Ray(b), nullptr); }, ActionResult::UnitDead},
        RefusalCase{"WaitOutOfTurn", [](Battle& b) { return b.Wait(b.UnitById("e_bulk")); }, ActionResult::NotYourTurn},
        RefusalCase{"ExecuteUnknownUnit", [](Battle& b) { return Execute(b, BattleCommand::Wait("nobody")); },
                    ActionResult::UnitDead},
        RefusalCase{"ExecuteUnknownTarget", [](Battle& b) { return Execute(b, BattleCommand::Attack("p_ray", "x")); },
                    ActionResult::UnitDead}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.Name; });

// 100 damage is more than either unit's health. It is dealt before the fingerprint is taken, so
// only the refused actions are compared. p_bulk gets UnitDead, not NotYourTurn: death is reported
// ahead of the turn.
TEST(Battle, DeadUnitsNeitherActNorGetHit) {
    Battle battle = SmallBattle();
    battle.UnitById("e_flame")->TakeDamage(100);
    battle.UnitById("p_bulk")->TakeDamage(100);
    const std::string before = StateFingerprint(battle);
    EXPECT_EQ(battle.Attack(battle.UnitById("p_ray"), battle.UnitById("e_flame")), ActionResult::UnitDead);
    EXPECT_EQ(battle.Move(battle.UnitById("p_bulk"), {1, 1}), ActionResult::UnitDead);
    EXPECT_EQ(battle.Wait(battle.UnitById("p_bulk")), ActionResult::UnitDead);
    EXPECT_EQ(StateFingerprint(battle), before);
}

// A move leaves the unit current, and it may move again in the same activation. After the wait it
// gets AlreadyActed, which is distinct from the NotYourTurn of a unit whose turn is still to come.
TEST(Battle, MovesStayOpenUntilAnAttackOrWaitEndsTheActivation) {
    Battle battle = SmallBattle();
    const BattleUnit* ray = battle.UnitById("p_ray");
    EXPECT_EQ(battle.Move(ray, {0, 2}), ActionResult::Ok);
    EXPECT_TRUE(ray->MovedThisTurn());
    EXPECT_EQ(battle.CurrentUnit(), ray);
    EXPECT_EQ(battle.Move(ray, {1, 2}), ActionResult::Ok); // measured again from the new tile
    EXPECT_EQ(battle.Wait(ray), ActionResult::Ok);
    EXPECT_EQ(battle.Move(ray, {1, 1}), ActionResult::AlreadyActed);
    EXPECT_EQ(battle.Wait(ray), ActionResult::AlreadyActed);
    // e_bulk, e_flame and p_bulk all have speed 3, so the id decides who follows.
    EXPECT_EQ(battle.CurrentUnit()->Id(), "e_bulk");
}

TEST(Battle, SteadyBonusOnlyWithoutAMove) {
    // NeonRay (attack 10) on FlameNova (defense 9): 1000 / 190 = 5.26 -> 5; stay-put 6.
    Battle stayed = SmallBattle();
    // Predicting from the unit's present tile, before any move, includes the stay-put bonus and
    // must agree with the hit that follows.
    EXPECT_EQ(stayed.PredictDamage(stayed.UnitById("p_ray"), stayed.UnitById("e_flame"), {0, 0}), 6);
    EXPECT_EQ(stayed.Attack(stayed.UnitById("p_ray"), stayed.UnitById("e_flame")), ActionResult::Ok);
    EXPECT_EQ(stayed.UnitById("e_flame")->Health(), 30 - 6);

    // From (0,1) the target is still in range, so the lost bonus is the only difference: 5 damage
    // instead of 6.
    Battle moved = SmallBattle();
    ASSERT_EQ(moved.Move(moved.UnitById("p_ray"), {0, 1}), ActionResult::Ok);
    EXPECT_EQ(moved.Attack(moved.UnitById("p_ray"), moved.UnitById("e_flame")), ActionResult::Ok);
    EXPECT_EQ(moved.UnitById("e_flame")->Health(), 30 - 5);
}

TEST(Battle, PredictionCountsTheAttackerWhereItWouldStand) {
    // e_flame at (0,3); p_bulk beside it at (0,2) once moved there.
    Battle battle = SmallBattle();
    const BattleUnit* ray = battle.UnitById("p_ray");
    const BattleUnit* flame = battle.UnitById("e_flame");
    // Placed directly, since it is not p_bulk's turn and Move would refuse.
    battle.UnitById("p_bulk")->MoveTo({0, 2});
    EXPECT_EQ(battle.CountAdjacentEnemies(flame), 1);
    EXPECT_EQ(battle.PredictDamage(ray, flame, {0, 0}), 6); // not adjacent: only stay-put, 5 -> 6
    // From (1,3) the attacker itself would be the second enemy beside the target, p_bulk being the
    // first. The count of 1 above covers only units already there, so the prediction has to add
    // the attacker.
    EXPECT_EQ(battle.PredictDamage(ray, flame, {1, 3}), 7); // adjacent: surrounded, no stay-put, 5 -> 7
    // (4,4) is five steps from the target. Out of range gives 0, not an error, just as a null
    // attacker does below.
    EXPECT_EQ(battle.PredictDamage(ray, flame, {4, 4}), 0); // out of range from there
    EXPECT_EQ(battle.LegalTargets(ray).size(), 1u);
    EXPECT_EQ(battle.PredictDamage(nullptr, flame, {0, 0}), 0);
}

TEST(Battle, LegalMovesAreBlockedByFriendAndFoe) {
    Battle battle = SmallBattle();
    const PositionSet moves = battle.LegalMoves(battle.UnitById("p_ray"));
    // The tiles within three steps of (0,0), less the occupied (1,0) and (0,3) and the blocked
    // (2,0). (3,0) is missing too: the straight way is shut, and the way round through (0,1),
    // (1,1), (2,1) and (3,1) takes five steps.
    EXPECT_EQ(moves, (PositionSet{{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}}));
    battle.UnitById("p_bulk")->TakeDamage(100);
    // A dead unit has no moves, and its tile is free for others to enter.
    EXPECT_TRUE(battle.LegalMoves(battle.UnitById("p_bulk")).empty());
    EXPECT_TRUE(battle.LegalMoves(battle.UnitById("p_ray")).count({1, 0}));
}

// The slot belongs to the side rather than the unit: with p_ray dead, p_bulk acts in its place,
// ahead of the enemies that come next in the order.
TEST(Battle, ADeadSlotUnitStillGivesItsSideTheActivation) {
    Battle battle = SmallBattle();
    battle.UnitById("p_ray")->TakeDamage(100);
    EXPECT_EQ(battle.CurrentTeam(), Team::Player);
    EXPECT_EQ(battle.CurrentUnit()->Id(), "p_bulk");
    EXPECT_EQ(battle.ActivatableUnits().size(), 1u);
}

TEST(Battle, TheNewCurrentUnitStartsUnmoved) {
    Battle battle = SmallBattle();
    // A direct MoveTo sets the moved flag although it is not this unit's turn. The flag must be
    // cleared when its activation starts, or it would lose the stay-put bonus without having moved
    // in that turn.
    battle.UnitById("e_bulk")->MoveTo({5, 4});
    ASSERT_TRUE(battle.UnitById("e_bulk")->MovedThisTurn());
    EXPECT_EQ(battle.Wait(battle.UnitById("p_ray")), ActionResult::Ok);
    EXPECT_EQ(battle.CurrentUnit()->Id(), "e_bulk");
    EXPECT_FALSE(battle.UnitById("e_bulk")->MovedThisTurn());
}

TEST(Battle, EffectsRunDownAtRoundEnds) {
    // ByteHex (weaken) and LyraStormblade (armour break) both hit the enemy tank in round 1.
    Battle battle =
        OpenBattle(6, 6,
                   {Unit("p_hex", "ByteHex", Team::Player, 0, 0), Unit("p_lyra", "LyraStormblade", Team::Player, 1, 0),
                    Unit("e_bulk", "IronBulk", Team::Enemy, 0, 1)});
    // Plays until the round number changes, with player units attacking e_bulk if asked and
    // everyone else waiting. The assertions leave only the lambda when they fail, not the test.
    const auto playRound = [&](bool attack) {
        const int32_t round = battle.Round();
        while (battle.Round() == round) {
            const BattleUnit* unit = battle.CurrentUnit();
            if (attack && unit->Team() == Team::Player) {
                ASSERT_EQ(battle.Attack(unit, battle.UnitById("e_bulk")), ActionResult::Ok);
            } else {
                ASSERT_EQ(battle.Wait(unit), ActionResult::Ok);
            }
        }
    };
    const BattleUnit* bulk = battle.UnitById("e_bulk");
    // Both effects land in round 1. The armour break holds through round 2 and weaken through
    // round 3, so the checks after each round tell the two lengths apart.
    playRound(true);
    EXPECT_EQ(battle.Round(), 2);
    EXPECT_TRUE(bulk->HasEffect("armor_break"));
    EXPECT_TRUE(bulk->HasEffect("weaken"));
    playRound(false);
    EXPECT_FALSE(bulk->HasEffect("armor_break")); // gone in round 3
    EXPECT_TRUE(bulk->HasEffect("weaken"));
    playRound(false);
    EXPECT_FALSE(bulk->HasEffect("weaken")); // lasted until the end of round 3
}

TEST(Battle, OnHitEffectsLandEvenOnAFatalHit) {
    Battle hex =
        OpenBattle(4, 4, {Unit("p_hex", "ByteHex", Team::Player, 0, 0), Unit("e_ray", "NeonRay", Team::Enemy, 0, 1)});
    // Leaves 1 of NeonRay's 18 health, so the next hit is certain to kill.
    hex.UnitById("e_ray")->TakeDamage(17);
    EXPECT_EQ(hex.Attack(hex.UnitById("p_hex"), hex.UnitById("e_ray")), ActionResult::Ok);
    // Health stops at 0 however large the hit.
    EXPECT_EQ(hex.UnitById("e_ray")->Health(), 0);
    EXPECT_TRUE(hex.UnitById("e_ray")->HasEffect("weaken"));
    EXPECT_EQ(hex.Outcome(), BattleOutcome::PlayerWins);
}

// The outcome is worked out from who is alive at the time, so damage dealt outside an attack
// counts as well, and a win can turn back into Ongoing when the last winner falls.
TEST(Battle, OutcomeFollowsTheLivingUnits) {
    Battle battle = SmallBattle();
    EXPECT_EQ(battle.Outcome(), BattleOutcome::Ongoing);
    ASSERT_EQ(battle.Wait(battle.UnitById("p_ray")), ActionResult::Ok); // the acted set is not empty
    battle.UnitById("e_flame")->TakeDamage(100);
    battle.UnitById("e_bulk")->TakeDamage(100);
    EXPECT_EQ(battle.Outcome(), BattleOutcome::PlayerWins);
    battle.UnitById("p_ray")->TakeDamage(100);
    battle.UnitById("p_bulk")->TakeDamage(100);
    EXPECT_EQ(battle.Outcome(), BattleOutcome::Ongoing); // nobody alive
    // With nobody alive the battle is Ongoing but has no current unit, so a loop that runs while
    // it is Ongoing must also check for null.
    EXPECT_EQ(battle.CurrentUnit(), nullptr);

    Battle lost = SmallBattle();
    lost.UnitById("p_ray")->TakeDamage(100);
    lost.UnitById("p_bulk")->TakeDamage(100);
    EXPECT_EQ(lost.Outcome(), BattleOutcome::EnemyWins);
}

// An empty battle is valid. CurrentTeam falls back to the player side, and the fingerprint has a
// dash where the unit to act would stand, followed by an empty unit list.
TEST(Battle, WithoutUnitsNothingCanAct) {
    Battle battle(Battlefield(3, 3), {});
    EXPECT_EQ(battle.CurrentUnit(), nullptr);
    EXPECT_EQ(battle.CurrentTeam(), Team::Player);
    EXPECT_EQ(battle.Outcome(), BattleOutcome::Ongoing);
    EXPECT_EQ(StateFingerprint(battle), "r1|t-|");
}

TEST(BattleCommand, FactoriesTextAndExecution) {
    EXPECT_EQ(BattleCommand::Move("p0", {3, 2}).ToString(), "p0 move (3,2)");
    EXPECT_EQ(BattleCommand::Attack("p0", "e1").ToString(), "p0 attack e1");
    EXPECT_EQ(BattleCommand::Wait("p0").ToString(), "p0 wait");
    // A kind outside the enum, with coordinates that a wait has no use for.
    const BattleCommand odd{static_cast<CommandKind>(9), "p_ray", 4, 4, std::nullopt};
    EXPECT_EQ(odd.ToString(), "p_ray wait");

    Battle battle = SmallBattle();
    EXPECT_EQ(Execute(battle, odd), ActionResult::Ok); // any other kind waits
    // The (4,4) in the command was ignored.
    EXPECT_EQ(battle.UnitById("p_ray")->Position(), GridPosition(0, 0));
    EXPECT_EQ(battle.CurrentUnit()->Id(), "e_bulk");
    // The wait has passed the turn to e_bulk, so its move is accepted.
    EXPECT_EQ(Execute(battle, BattleCommand::Move("e_bulk", {4, 5})), ActionResult::Ok);
    EXPECT_EQ(battle.UnitById("e_bulk")->Position(), GridPosition(4, 5));
}

// 0 is a move, 1 an attack, and any other number, negative ones included, a wait. FromWire keeps
// only what the kind uses: the attack equals one built without the coordinates 3 and 4, and the
// move one built without the target.
TEST(BattleCommand, WireKindsMapToCommands) {
    EXPECT_EQ(BattleCommand::FromWire(1, "a", 3, 4, "b"), BattleCommand::Attack("a", "b"));
    EXPECT_EQ(BattleCommand::FromWire(0, "a", 3, 4, "b"), BattleCommand::Move("a", {3, 4}));
    for (int32_t kind : {2, -1, 3, 1000}) {
        EXPECT_EQ(BattleCommand::FromWire(kind, "a", 3, 4, "b"), BattleCommand::Wait("a")) << kind;
    }
}
