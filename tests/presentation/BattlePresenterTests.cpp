/*
 * Plays taps, waits and remote commands through BattlePresenter on small boards and checks the
 * commands it returns against what happens to the battle. A first tap only records a choice, a
 * stand tile or a target, and a second tap on the same tile sends the commands. Run locally, they
 * change the battle and enter the transcript. With a sink set they are handed over instead, and
 * take effect when they come back through ApplyRemote, which leaves the transcript alone.
 */
#include "Boards.h"
#include "core/BattleCommand.h"
#include "presentation/BattlePresenter.h"

#include <gtest/gtest.h>

using namespace Quorvane;
using namespace Quorvane::Presentation;
using Core::BattleCommand;
using Core::GridPosition;

namespace {

using Commands = std::vector<BattleCommand>;

std::string Fingerprint(const Core::Battle& battle) { return Core::BattleCommandExtensions::StateFingerprint(battle); }

struct DuelFixture : testing::Test {
    // Has to stay above the presenter, which is built from *battle: members are initialised in the
    // order they are declared.
    std::unique_ptr<Core::Battle> battle = Boards::Duel();
    BattlePresenter presenter{*battle};
};

} // namespace

TEST_F(DuelFixture, MoveThenAttackTakesTwoTapsOnTheSameEnemy) {
    EXPECT_TRUE(presenter.Tap({1, 2}).empty());
    EXPECT_TRUE(presenter.Tap({3, 3}).empty());
    // The first tap on FlameNova only marked it; this one sends the move and then the attack. That
    // order matters: FlameNova is six tiles from (0,0) and comes into range once NeonRay stands on
    // (1,2).
    const Commands applied = presenter.Tap({3, 3});
    const Commands expected{BattleCommand::Move("p0_NeonRay", {1, 2}),
                            BattleCommand::Attack("p0_NeonRay", "e1_FlameNova")};
    EXPECT_EQ(applied, expected);
    EXPECT_EQ(presenter.Transcript(), expected);
    EXPECT_EQ(battle->UnitById("p0_NeonRay")->Position(), (GridPosition{1, 2}));
    EXPECT_EQ(battle->UnitById("e1_FlameNova")->Health(), 25);
    EXPECT_FALSE(presenter.IsPlayerTurn());
}

TEST_F(DuelFixture, AttackFromTheUnitsOwnTileSendsNoMove) {
    presenter.Tap({0, 3});
    EXPECT_EQ(presenter.Tap({0, 3}), (Commands{BattleCommand::Attack("p0_NeonRay", "e0_IronBulk")}));
    EXPECT_EQ(battle->UnitById("e0_IronBulk")->Health(), 26); // Steady: 6
}

TEST_F(DuelFixture, OutOfRangeEnemyTapChangesNothing) {
    presenter.Tap({0, 3}); // IronBulk pending
    presenter.Tap({3, 3}); // FlameNova is 6 tiles away from (0,0)
    const BattleViewModel model = presenter.Build();
    ASSERT_TRUE(model.Pending);
    EXPECT_EQ(model.Pending->TargetId, "e0_IronBulk");
    EXPECT_EQ(model.MarkerAt({3, 3}), TileMarker::None);
}

TEST_F(DuelFixture, TapsThatFitNothingChangeNothing) {
    presenter.Tap({1, 2});
    presenter.Tap({3, 3});
    // A blocked tile, an empty one out of reach and coordinates off the board must all leave the
    // chosen stand tile and target as they were.
    for (GridPosition tile : {Boards::Pillar, GridPosition{4, 4}, GridPosition{-1, 0}, GridPosition{9, 9}}) {
        EXPECT_TRUE(presenter.Tap(tile).empty()) << tile.ToString();
    }
    const BattleViewModel model = presenter.Build();
    EXPECT_EQ(model.MarkerAt({1, 2}), TileMarker::PreviewStand);
    EXPECT_EQ(model.MarkerAt({3, 3}), TileMarker::PendingTarget);
}

TEST_F(DuelFixture, ChoosingAnotherMoveTileDropsThePendingTarget) {
    presenter.Tap({1, 2});
    presenter.Tap({3, 3});
    // The pending target was judged from (1,2). Range and damage can differ from (1,1), so it has
    // to be picked again.
    presenter.Tap({1, 1});
    const BattleViewModel model = presenter.Build();
    EXPECT_FALSE(model.Pending);
    EXPECT_EQ(model.MarkerAt({1, 1}), TileMarker::PreviewStand);
    EXPECT_EQ(model.MarkerAt({1, 2}), TileMarker::Reachable);
}

TEST_F(DuelFixture, TappingTheSelectedUnitClearsTheChoice) {
    presenter.Tap({1, 2});
    presenter.Tap({3, 3});
    EXPECT_TRUE(presenter.Tap({0, 0}).empty());
    const BattleViewModel model = presenter.Build();
    EXPECT_EQ(model.MarkerAt({1, 2}), TileMarker::Reachable);
    EXPECT_FALSE(model.Pending);
    EXPECT_EQ(model.ActiveUnitId, "p0_NeonRay");
}

TEST_F(DuelFixture, WalkingKeepsTheUnitSelectedForAnotherStep) {
    presenter.Tap({1, 0});
    EXPECT_EQ(presenter.Tap({1, 0}), (Commands{BattleCommand::Move("p0_NeonRay", {1, 0})}));
    EXPECT_TRUE(presenter.IsPlayerTurn());
    ASSERT_NE(presenter.SelectedUnit(), nullptr);
    EXPECT_EQ(presenter.SelectedUnit()->Id(), "p0_NeonRay");
    // (4,0) is four steps from (0,0) but three from (1,0), so it is reachable only if planning
    // starts where the unit now stands. Choosing a tile sends nothing, so the transcript stays at
    // one move.
    presenter.Tap({4, 0}); // three steps from the new tile
    EXPECT_EQ(presenter.Build().MarkerAt({4, 0}), TileMarker::PreviewStand);
    EXPECT_EQ(presenter.Transcript().size(), 1u);
}

TEST_F(DuelFixture, SinkReceivesTheCommandsAndNothingRunsLocally) {
    std::vector<Commands> handed;
    // The span is only a view, so the commands are copied out for use after the call.
    presenter.SetCommandSink(
        [&handed](std::span<const BattleCommand> commands) { handed.emplace_back(commands.begin(), commands.end()); });
    const std::string before = Fingerprint(*battle);
    presenter.Tap({1, 2});
    presenter.Tap({0, 3});
    const Commands returned = presenter.Tap({0, 3});
    const Commands expected{BattleCommand::Move("p0_NeonRay", {1, 2}),
                            BattleCommand::Attack("p0_NeonRay", "e0_IronBulk")};
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], expected);
    EXPECT_EQ(returned, expected);
    EXPECT_EQ(Fingerprint(*battle), before);
    EXPECT_TRUE(presenter.Transcript().empty());
    EXPECT_EQ(presenter.Build().MarkerAt({1, 2}), TileMarker::Reachable); // the choice is cleared

    // The server's echo comes back through ApplyRemote, still outside the transcript.
    for (const BattleCommand& command : handed[0]) {
        EXPECT_EQ(presenter.ApplyRemote(command), Core::ActionResult::Ok);
    }
    // IronBulk falls from 32 to 27: from (1,2) the shot does 5, without the bonus for firing from
    // the unit's own tile.
    EXPECT_EQ(battle->UnitById("e0_IronBulk")->Health(), 27);
    EXPECT_TRUE(presenter.Transcript().empty());
}

TEST_F(DuelFixture, NothingHappensOutOfTurn) {
    const std::string before = Fingerprint(*battle);
    EXPECT_FALSE(presenter.AdvanceEnemy()); // the player's turn
    EXPECT_EQ(Fingerprint(*battle), before);

    presenter.Wait();
    // Taken after the accepted wait, to show that the refused wait and tap below change nothing.
    const std::string afterWait = Fingerprint(*battle);
    EXPECT_TRUE(presenter.Wait().empty());
    EXPECT_TRUE(presenter.Tap({1, 0}).empty());
    EXPECT_EQ(Fingerprint(*battle), afterWait);
    EXPECT_EQ(presenter.Transcript(), (Commands{BattleCommand::Wait("p0_NeonRay")}));
}

TEST_F(DuelFixture, RemoteCommandsReportTheirResultAndClearTheChoice) {
    presenter.Tap({1, 2});
    // Even a refused command drops the local choice, since the plan may no longer fit the battle
    // once a remote command arrives.
    EXPECT_EQ(presenter.ApplyRemote(BattleCommand::Move("p0_NeonRay", Boards::Pillar)),
              Core::ActionResult::TileBlocked);
    EXPECT_EQ(presenter.Build().MarkerAt({1, 2}), TileMarker::Reachable);
    EXPECT_EQ(presenter.ApplyRemote(BattleCommand::Wait("e0_IronBulk")), Core::ActionResult::NotYourTurn);
    EXPECT_TRUE(presenter.Transcript().empty());
}

TEST_F(DuelFixture, OnlyUnitsThatMayActCanBeSelected) {
    for (const char* id : {"e0_IronBulk", "nobody", ""}) {
        EXPECT_FALSE(presenter.Select(id)) << id;
    }
    EXPECT_EQ(presenter.SelectedUnit()->Id(), "p0_NeonRay");
}

TEST_F(DuelFixture, TheOtherSideCanBeTheLocalOne) {
    presenter.SetMyTeam(Core::Team::Enemy);
    EXPECT_FALSE(presenter.IsPlayerTurn());
    // AdvanceEnemy plays the side that is not the local one, so after SetMyTeam it acts for
    // NeonRay. IronBulk is then selected without a tap.
    EXPECT_TRUE(presenter.AdvanceEnemy()); // the computer plays NeonRay's side now
    EXPECT_TRUE(presenter.IsPlayerTurn());
    EXPECT_EQ(presenter.SelectedUnit()->Id(), "e0_IronBulk");
}

TEST(BattlePresenter, TappingATeamMateThatHasActedKeepsTheSelection) {
    // VoltEdge is listed second but gets the first slot. Until it acts, NeonRay may be chosen in
    // its place, because both are on the side whose turn it is.
    auto battle = Boards::Make({{"p0_NeonRay", "NeonRay", Core::Team::Player, {0, 0}},
                                {"p1_VoltEdge", "VoltEdge", Core::Team::Player, {1, 3}},
                                {"e0_IronBulk", "IronBulk", Core::Team::Enemy, {0, 3}}});
    BattlePresenter presenter(*battle);
    ASSERT_EQ(presenter.SelectedUnit()->Id(), "p1_VoltEdge");
    presenter.Tap({0, 0}); // a team-mate that may act: selected
    ASSERT_EQ(presenter.SelectedUnit()->Id(), "p0_NeonRay");
    presenter.Tap({1, 3}); // and back
    ASSERT_EQ(presenter.Wait(), (BattlePresenter::CommandList{BattleCommand::Wait("p1_VoltEdge")}));

    ASSERT_TRUE(presenter.IsPlayerTurn()); // NeonRay's slot comes next
    presenter.Tap({1, 0});
    presenter.Tap({1, 3}); // VoltEdge has acted this round
    EXPECT_EQ(presenter.SelectedUnit()->Id(), "p0_NeonRay");
    EXPECT_EQ(presenter.Build().MarkerAt({1, 0}), TileMarker::PreviewStand);
}
