/*
 * Checks the view model that BattlePresenter::Build makes from the battle and the current choice.
 * On the player's turn it carries damage previews and the pending target; on the enemy's turn it
 * carries a telegraph of the coming action instead. The helpers turn the tile list into a map and
 * compare it whole, so a marker too many fails as surely as a missing one. Each board is played
 * forward by taps, waits and AdvanceEnemy, and the model is built anew after each change that
 * matters.
 */
#include "Boards.h"
#include "presentation/BattlePresenter.h"

#include <gtest/gtest.h>
#include <map>

using namespace Quorvane;
using namespace Quorvane::Presentation;
using Core::GridPosition;

namespace {

using Markers = std::map<GridPosition, TileMarker>;

constexpr auto R = TileMarker::Reachable;

// NeonRay's moves from (0,0) on the duel board: three steps, around nothing but IronBulk.
Markers DuelReachable() {
    Markers markers;
    // Nine tiles of the board lie one to three steps from (0,0). IronBulk stands on the ninth,
    // (0,3), which leaves these eight.
    for (GridPosition tile : {GridPosition{1, 0}, GridPosition{0, 1}, GridPosition{2, 0}, GridPosition{1, 1},
                              GridPosition{0, 2}, GridPosition{3, 0}, GridPosition{2, 1}, GridPosition{1, 2}}) {
        markers[tile] = R;
    }
    markers[Boards::Pillar] = TileMarker::Blocked;
    return markers;
}

// The map is taken by value, so the caller's base set stays as it was. A change overwrites or
// adds: on the duel board (1,2) turns from Reachable to PreviewStand, while (0,3) is a new entry.
Markers With(Markers markers, std::initializer_list<std::pair<const GridPosition, TileMarker>> changes) {
    for (const auto& [tile, marker] : changes) {
        markers[tile] = marker;
    }
    return markers;
}

// A plain insert into a map would hide a tile listed twice, so the result of emplace is checked.
// An unmarked tile has to be left out of the list, not listed with None.
Markers MarkersOf(const BattleViewModel& model) {
    Markers markers;
    for (const TileView& tile : model.Tiles) {
        EXPECT_TRUE(markers.emplace(tile.Position, tile.Marker).second)
            << "tile listed twice " << tile.Position.ToString();
        EXPECT_NE(tile.Marker, TileMarker::None);
    }
    return markers;
}

void ExpectPreviews(const std::vector<TargetPreview>& actual, const std::vector<TargetPreview>& expected) {
    // A size mismatch ends only this helper and the calling test goes on; it also keeps the loop
    // from indexing past the end. Previews are compared by position, so their order is part of the
    // contract.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].TargetId, expected[i].TargetId) << i;
        EXPECT_EQ(actual[i].From, expected[i].From) << i;
        EXPECT_EQ(actual[i].Damage, expected[i].Damage) << actual[i].TargetId;
        EXPECT_EQ(actual[i].IsLethal, expected[i].IsLethal) << actual[i].TargetId;
    }
}

} // namespace

// Damage on the duel board: NeonRay (attack 10) on IronBulk (defense 10) is 5, and 6 from its own
// tile where Steady adds 30 %; on FlameNova (defense 9) 5 as well, 6 with Steady.
TEST(BattleViewModel, PlayerTurnPreviewsAreMeasuredFromTheStandTile) {
    // Distance from the stand tile decides which enemies are listed: three tiles are in range, six
    // are not. IronBulk at (0,3) is three from (0,0), two from (1,2) and six from (3,0). FlameNova
    // at (3,3) is six, three and three from the same tiles.
    struct Case {
        const char* what;
        std::vector<GridPosition> taps;
        Markers markers;
        std::vector<TargetPreview> previews;
        std::optional<std::string> pending;
    } cases[] = {
        {"nothing chosen",
         {},
         With(DuelReachable(), {{{0, 0}, TileMarker::ActiveUnit}, {{0, 3}, TileMarker::Target}}),
         {{"e0_IronBulk", {0, 0}, 6, false}},
         std::nullopt},
        {"move tile chosen: both in range, no Steady",
         {{1, 2}},
         With(DuelReachable(), {{{0, 0}, TileMarker::ActiveUnit},
                                {{1, 2}, TileMarker::PreviewStand},
                                {{0, 3}, TileMarker::Target},
                                {{3, 3}, TileMarker::Target}}),
         {{"e0_IronBulk", {1, 2}, 5, false}, {"e1_FlameNova", {1, 2}, 5, false}},
         std::nullopt},
        {"in range only from the unit's tile: not listed",
         {{3, 0}},
         With(DuelReachable(),
              {{{0, 0}, TileMarker::ActiveUnit}, {{3, 0}, TileMarker::PreviewStand}, {{3, 3}, TileMarker::Target}}),
         {{"e1_FlameNova", {3, 0}, 5, false}},
         std::nullopt},
        {"pending target",
         {{1, 2}, {3, 3}},
         With(DuelReachable(), {{{0, 0}, TileMarker::ActiveUnit},
                                {{1, 2}, TileMarker::PreviewStand},
                                {{0, 3}, TileMarker::Target},
                                {{3, 3}, TileMarker::PendingTarget}}),
         {{"e0_IronBulk", {1, 2}, 5, false}, {"e1_FlameNova", {1, 2}, 5, false}},
         "e1_FlameNova"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each row, because taps left over from the row before would change the
        // choice.
        auto battle = Boards::Duel();
        BattlePresenter presenter(*battle);
        for (GridPosition tap : c.taps) {
            // Each tile is tapped once, so nothing is sent. Returned commands would mean the
            // battle had moved on before the model was built.
            EXPECT_TRUE(presenter.Tap(tap).empty());
        }
        const BattleViewModel model = presenter.Build();
        EXPECT_TRUE(model.IsPlayerTurn);
        EXPECT_EQ(model.Round, 1);
        EXPECT_EQ(model.Outcome, Core::BattleOutcome::Ongoing);
        EXPECT_EQ(model.ActiveUnitId, "p0_NeonRay");
        EXPECT_EQ(MarkersOf(model), c.markers);
        EXPECT_EQ(model.Tiles.front().Marker, TileMarker::Blocked); // blocked tiles are marked first
        ExpectPreviews(model.Previews, c.previews);
        EXPECT_EQ(model.Pending.has_value(), c.pending.has_value());
        if (c.pending) {
            EXPECT_EQ(model.Pending->TargetId, *c.pending);
            EXPECT_EQ(model.Pending->Damage, 5);
        }
        EXPECT_FALSE(model.Telegraph);
        // (4,0) is one step beyond NeonRay's reach. The lookup below it uses coordinates off the
        // board and also answers None.
        EXPECT_EQ(model.MarkerAt({4, 0}), TileMarker::None);
        EXPECT_EQ(model.MarkerAt({-1, 9}), TileMarker::None);
    }
}

// VoltEdge stands next to IronBulk. From (0,2) NeonRay makes the second neighbour: surrounded,
// 5 x 150 / 100 = 7. From its own tile it is not adjacent: no surround, but Steady gives 6.
// FlameNova has 5 health left, so the 5 from (3,0) is lethal.
TEST(BattleViewModel, SurroundAndLethalAreJudgedFromTheStandTile) {
    auto battle = Boards::Make({{"p0_NeonRay", "NeonRay", Core::Team::Player, {0, 0}},
                                {"p1_VoltEdge", "VoltEdge", Core::Team::Player, {1, 3}},
                                {"e0_IronBulk", "IronBulk", Core::Team::Enemy, {0, 3}},
                                {"e1_FlameNova", "FlameNova", Core::Team::Enemy, {3, 3}, 25}});
    battle->UnitById("p1_VoltEdge")->ApplyEffect(Core::CombatMath::WeakenEffect());
    battle->UnitById("p1_VoltEdge")->ApplyEffect(Core::CombatMath::ArmorBreakEffect());
    BattlePresenter presenter(*battle);
    ASSERT_EQ(battle->CurrentUnit()->Id(), "p1_VoltEdge"); // the fastest acts first
    // VoltEdge holds the current slot, but previews and the active marker follow the selected
    // unit.
    ASSERT_TRUE(presenter.Select("p0_NeonRay"));

    struct Case {
        std::optional<GridPosition> stand;
        std::vector<TargetPreview> previews;
    } cases[] = {
        {std::nullopt, {{"e0_IronBulk", {0, 0}, 6, false}}},
        {GridPosition{0, 2}, {{"e0_IronBulk", {0, 2}, 7, false}}},
        {GridPosition{3, 0}, {{"e1_FlameNova", {3, 0}, 5, true}}},
    };
    for (const Case& c : cases) {
        // Drops the stand tile of the row before but keeps NeonRay selected, as the ActiveUnitId
        // check below confirms. Without a new tap the previews are measured from its own tile.
        presenter.ClearSelection();
        if (c.stand) {
            presenter.Tap(*c.stand);
        }
        const BattleViewModel model = presenter.Build();
        SCOPED_TRACE(c.stand ? c.stand->ToString() : "own tile");
        ExpectPreviews(model.Previews, c.previews);
        EXPECT_EQ(model.ActiveUnitId, "p0_NeonRay");
        EXPECT_EQ(model.MarkerAt({1, 3}), TileMarker::None); // a team-mate is no target and not reachable
    }

    const BattleViewModel model = presenter.Build();
    // Units come in the order they were placed, which the indices below rely on, so a wrong count
    // has to stop the test here.
    ASSERT_EQ(model.Units.size(), 4u);
    const UnitView& neon = model.Units[0];
    const UnitView& volt = model.Units[1];
    EXPECT_TRUE(neon.IsActive);
    EXPECT_TRUE(neon.CanAct);
    EXPECT_FALSE(volt.IsActive);
    // Being active and being able to act are separate: VoltEdge has not acted yet and could still
    // be chosen, but only the selected unit is active.
    EXPECT_TRUE(volt.CanAct);
    EXPECT_EQ(volt.Effects, (std::vector<std::string>{"weaken", "armor_break"}));
    EXPECT_EQ(volt.Attack, 8); // stats before effects
    EXPECT_EQ(volt.Defense, 4);
    EXPECT_FALSE(model.Units[2].CanAct);
    EXPECT_EQ(model.Units[3].Health, 5);
    EXPECT_EQ(model.Units[3].MaxHealth, 30);
    EXPECT_EQ(model.Units[3].Name, "FlameNova");
    EXPECT_EQ(model.Units[3].Team, Core::Team::Enemy);
    EXPECT_EQ(model.Units[3].Position, (GridPosition{3, 3}));
}

// After NeonRay waits, IronBulk (attack 4, reach 2, range 1) can only hit NeonRay (defense 3) from
// (0,1): 3 damage. Then FlameNova cannot reach a tile in range and walks to (1,3), the first of
// the two tiles four steps from NeonRay.
TEST(BattleViewModel, EnemyTurnShowsTheTelegraph) {
    auto battle = Boards::Duel();
    BattlePresenter presenter(*battle);
    ASSERT_EQ(presenter.Wait().size(), 1u);

    // A row holds what the telegraph must say before the unit acts. An Advance has no target and
    // no damage. The markers show the threatened tile but neither the tile the unit will move to
    // nor its reachable tiles.
    struct Expected {
        std::string unit;
        Core::IntentKind kind;
        GridPosition moveTo;
        std::optional<std::string> target;
        int32_t damage;
        Markers markers;
    } steps[] = {
        {"e0_IronBulk",
         Core::IntentKind::Attack,
         {0, 1},
         "p0_NeonRay",
         3,
         {{Boards::Pillar, TileMarker::Blocked}, {{0, 3}, TileMarker::ActiveUnit}, {{0, 0}, TileMarker::Threatened}}},
        {"e1_FlameNova",
         Core::IntentKind::Advance,
         {1, 3},
         std::nullopt,
         0,
         {{Boards::Pillar, TileMarker::Blocked}, {{3, 3}, TileMarker::ActiveUnit}}},
    };
    // Each pass reads the telegraph and then lets the computer act, so the second row is seen with
    // IronBulk already moved. The checks after the loop confirm that the units did what was
    // announced.
    for (const Expected& step : steps) {
        SCOPED_TRACE(step.unit);
        const BattleViewModel model = presenter.Build();
        EXPECT_FALSE(model.IsPlayerTurn);
        EXPECT_EQ(model.ActiveUnitId, step.unit);
        ASSERT_TRUE(model.Telegraph);
        EXPECT_EQ(model.Telegraph->UnitId, step.unit);
        EXPECT_EQ(model.Telegraph->Kind, step.kind);
        EXPECT_EQ(model.Telegraph->MoveTo, step.moveTo);
        EXPECT_EQ(model.Telegraph->TargetId, step.target);
        EXPECT_EQ(model.Telegraph->Damage, step.damage);
        EXPECT_FALSE(model.Telegraph->IsLethal);
        EXPECT_EQ(MarkersOf(model), step.markers);
        EXPECT_TRUE(model.Previews.empty());
        EXPECT_FALSE(model.Pending);
        ASSERT_TRUE(presenter.AdvanceEnemy());
    }
    EXPECT_EQ(battle->UnitById("e0_IronBulk")->Position(), (GridPosition{0, 1}));
    // 18 less the announced 3.
    EXPECT_EQ(battle->UnitById("p0_NeonRay")->Health(), 15);
    EXPECT_EQ(battle->UnitById("e1_FlameNova")->Position(), (GridPosition{1, 3}));
    EXPECT_TRUE(presenter.Build().IsPlayerTurn);
}

// NeonRay's Steady shot (6) finishes FlameNova (5 health left): the round ends, NeonRay is the
// current unit again but nothing is left to plan against.
TEST(BattleViewModel, PlayerWinLeavesOnlyAWaitTelegraph) {
    auto battle = Boards::Make({{"p0_NeonRay", "NeonRay", Core::Team::Player, {0, 0}},
                                {"e0_FlameNova", "FlameNova", Core::Team::Enemy, {0, 3}, 25}});
    BattlePresenter presenter(*battle);
    presenter.Tap({0, 3});
    const BattleViewModel before = presenter.Build();
    ExpectPreviews(before.Previews, {{"e0_FlameNova", {0, 0}, 6, true}});
    ASSERT_EQ(presenter.Tap({0, 3}).size(), 1u);

    const BattleViewModel model = presenter.Build();
    EXPECT_EQ(model.Outcome, Core::BattleOutcome::PlayerWins);
    EXPECT_EQ(model.Round, 2);
    // False although NeonRay is the active unit, because the battle is decided. That is also why a
    // telegraph appears here for a player's unit, with Wait on its own tile.
    EXPECT_FALSE(model.IsPlayerTurn);
    EXPECT_TRUE(model.Previews.empty());
    EXPECT_FALSE(model.Pending);
    ASSERT_TRUE(model.Telegraph);
    EXPECT_EQ(model.Telegraph->UnitId, "p0_NeonRay");
    EXPECT_EQ(model.Telegraph->Kind, Core::IntentKind::Wait);
    EXPECT_EQ(model.Telegraph->MoveTo, (GridPosition{0, 0}));
    EXPECT_FALSE(model.Telegraph->TargetId);
    EXPECT_EQ(MarkersOf(model), (Markers{{Boards::Pillar, TileMarker::Blocked}, {{0, 0}, TileMarker::ActiveUnit}}));
    ASSERT_EQ(model.Units.size(), 1u); // the fallen unit has no view and its tile no marker
    EXPECT_EQ(model.MarkerAt({0, 3}), TileMarker::None);

    // (0,1) is a tile NeonRay could normally walk to. After the end, tap, wait and enemy step are
    // all refused, even though the model still shows an active unit.
    EXPECT_TRUE(presenter.Tap({0, 1}).empty());
    EXPECT_TRUE(presenter.Wait().empty());
    EXPECT_FALSE(presenter.AdvanceEnemy());
}

// IronBulk's 3 damage is lethal on a NeonRay with 3 health left. The new round's first slot is
// the fallen NeonRay's: no unit may act, so only the blocked tile is marked.
TEST(BattleViewModel, EnemyWinLeavesNoActiveUnit) {
    // 15 damage out of 18 health leaves the 3 that IronBulk's hit takes away.
    auto battle = Boards::Make({{"p0_NeonRay", "NeonRay", Core::Team::Player, {0, 0}, 15},
                                {"e0_IronBulk", "IronBulk", Core::Team::Enemy, {0, 2}}});
    BattlePresenter presenter(*battle);
    presenter.Wait();
    const BattleViewModel telegraphed = presenter.Build();
    ASSERT_TRUE(telegraphed.Telegraph);
    EXPECT_EQ(telegraphed.Telegraph->Kind, Core::IntentKind::Attack);
    // IronBulk starts two tiles away with range 1, so one step to (0,1) brings NeonRay into range.
    EXPECT_EQ(telegraphed.Telegraph->MoveTo, (GridPosition{0, 1}));
    EXPECT_EQ(telegraphed.Telegraph->Damage, 3);
    EXPECT_TRUE(telegraphed.Telegraph->IsLethal);
    EXPECT_EQ(telegraphed.MarkerAt({0, 0}), TileMarker::Threatened);
    ASSERT_TRUE(presenter.AdvanceEnemy());

    const BattleViewModel model = presenter.Build();
    EXPECT_EQ(model.Outcome, Core::BattleOutcome::EnemyWins);
    EXPECT_FALSE(model.IsPlayerTurn);
    // With no active unit there is nothing to plan for, so the telegraph is missing too, unlike
    // after a player win.
    EXPECT_FALSE(model.ActiveUnitId);
    EXPECT_FALSE(model.Telegraph);
    EXPECT_EQ(MarkersOf(model), (Markers{{Boards::Pillar, TileMarker::Blocked}}));
    ASSERT_EQ(model.Units.size(), 1u);
    // The fallen NeonRay has left the list, so index 0 is now IronBulk, on the tile it attacked
    // from. It cannot act either, since the battle is over.
    EXPECT_EQ(model.Units[0].Position, (GridPosition{0, 1}));
    EXPECT_FALSE(model.Units[0].CanAct);
    EXPECT_FALSE(presenter.AdvanceEnemy());
}
