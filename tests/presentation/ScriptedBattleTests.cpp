/*
 * Plays a whole battle through the presenter and then replays its transcript to see that both end
 * in the same state. On the player's turn PlayActivation sends taps and checks what the view model
 * shows after each; on the other turns PlayEnemy compares the telegraph with what happens. The
 * battle object is only read here, since each change goes through the presenter. The fingerprints
 * at the end tie the live battle to the replayed one.
 */
#include "core/BattleCommand.h"
#include "core/LoadoutLines.h"
#include "core/Placement.h"
#include "core/SoloReplay.h"
#include "presentation/BattlePresenter.h"

#include <climits>
#include <gtest/gtest.h>

using namespace Quorvane;
using namespace Quorvane::Presentation;
using Core::GridPosition;

namespace {

// Counts the taps of each sort, so the test can require that each path was taken at least once in
// the battle.
struct TapCounts {
    int Selects = 0;
    int Stands = 0;
    int Pendings = 0;
    int Confirms = 0;
};

// Gives INT_MAX when no enemy is alive, so a caller comparing distances sees such a tile as
// farthest away.
int DistanceToNearestEnemy(const Core::Battle& battle, const Core::BattleUnit& unit, GridPosition from) {
    int best = INT_MAX;
    for (const Core::BattleUnit* other : battle.LivingUnits()) {
        if (other->Team() != unit.Team()) {
            best = std::min(best, from.DistanceTo(other->Position()));
        }
    }
    return best;
}

// One activation of the player's side through taps only, as a person would play it: pick the
// last unit that may act, walk toward the nearest enemy when nothing is in reach, then hit the
// enemy that takes the most damage, confirming each choice with a second tap.
void PlayActivation(BattlePresenter& presenter, const Core::Battle& battle, TapCounts& taps) {
    // Needs a unit that may act, since back() on an empty list is undefined. The caller ensures
    // this by calling only on the player's turn of an ongoing battle.
    const Core::BattleUnit* pick = battle.ActivatableUnits().back();
    if (presenter.SelectedUnit() != pick) {
        EXPECT_TRUE(presenter.Tap(pick->Position()).empty());
        ++taps.Selects;
    }
    ASSERT_EQ(presenter.SelectedUnit(), pick);
    BattleViewModel model = presenter.Build();

    std::optional<GridPosition> stand;
    if (model.Previews.empty()) {
        // Starts from the present distance and accepts only smaller ones, so the unit never walks
        // away or sideways. Of equally near tiles the first in the model wins.
        int bestDistance = DistanceToNearestEnemy(battle, *pick, pick->Position());
        for (const TileView& tile : model.Tiles) {
            const int distance = DistanceToNearestEnemy(battle, *pick, tile.Position);
            if (tile.Marker == TileMarker::Reachable && distance < bestDistance) {
                bestDistance = distance;
                stand = tile.Position;
            }
        }
        if (stand) {
            // The first tap only previews the stand, so no command comes back and the unit has not
            // moved yet.
            EXPECT_TRUE(presenter.Tap(*stand).empty());
            ++taps.Stands;
            model = presenter.Build();
            EXPECT_EQ(model.MarkerAt(*stand), TileMarker::PreviewStand);
        }
    }

    if (!model.Previews.empty()) {
        const TargetPreview* best = &model.Previews.front();
        for (const TargetPreview& preview : model.Previews) {
            best = preview.Damage > best->Damage ? &preview : best;
        }
        // Copied out before the model is rebuilt below: best points into model.Previews, and
        // assigning the new model would leave it dangling.
        const std::string targetId = best->TargetId;
        const int32_t damage = best->Damage;
        const GridPosition targetTile = battle.UnitById(targetId)->Position();
        EXPECT_TRUE(presenter.Tap(targetTile).empty());
        ++taps.Pendings;
        model = presenter.Build();
        ASSERT_TRUE(model.Pending);
        EXPECT_EQ(model.Pending->TargetId, targetId);
        EXPECT_EQ(model.MarkerAt(targetTile), TileMarker::PendingTarget);

        const int32_t healthBefore = battle.UnitById(targetId)->Health();
        const BattlePresenter::CommandList applied = presenter.Tap(targetTile);
        ++taps.Confirms;
        // With a previewed stand the confirming tap yields the move and then the attack; without
        // one, the attack alone.
        ASSERT_EQ(applied.size(), stand ? 2u : 1u);
        EXPECT_EQ(applied.back().Kind, Core::CommandKind::Attack);
        // Health stops at zero: a hit of 8 on a unit with 5 left gives 0, not -3.
        EXPECT_EQ(battle.UnitById(targetId)->Health(), std::max(0, healthBefore - damage)); // as previewed
        return;
    }
    // Still no target from the new tile. The second tap on it commits the move alone, and Wait
    // then ends the activation.
    if (stand) {
        ASSERT_EQ(presenter.Tap(*stand).size(), 1u);
        ++taps.Confirms;
        EXPECT_EQ(pick->Position(), *stand);
    }
    ASSERT_EQ(presenter.Wait().size(), 1u);
}

// The computer's turn: what the telegraph showed is what the unit does.
void PlayEnemy(BattlePresenter& presenter, const Core::Battle& battle) {
    // The telegraph and the target's health are both taken before the enemy acts, because
    // afterwards there would be nothing to compare with.
    const BattleViewModel model = presenter.Build();
    ASSERT_TRUE(model.Telegraph);
    const TelegraphView shown = *model.Telegraph;
    const int32_t targetHealth = shown.TargetId ? battle.UnitById(*shown.TargetId)->Health() : 0;
    ASSERT_TRUE(presenter.AdvanceEnemy());
    EXPECT_EQ(battle.UnitById(shown.UnitId)->Position(), shown.MoveTo);
    if (shown.TargetId) {
        EXPECT_EQ(battle.UnitById(*shown.TargetId)->Health(), std::max(0, targetHealth - shown.Damage));
    }
}

} // namespace

TEST(ScriptedBattle, PlayedByTapsAgainstTheComputerReplaysToTheSameState) {
    Core::MatchSetup setup;
    setup.Arena = *Core::ArenaCatalog::ById("sutunlar");
    setup.PlayerNames = {"NeonRay", "IronBulk", "ByteHex"};
    setup.EnemyNames = {"VoltEdge", "GlacierMind", "EmberFang"};
    const std::vector<std::string> playerLines{"NeonRay=w_plazma@2,t_veri", "IronBulk=a_titan"};
    const std::vector<std::string> enemyLines{"VoltEdge=w_golge", "EmberFang=a_faz,t_odak"};
    setup.PlayerGear = Core::KusamiCoz(playerLines);
    setup.EnemyGear = Core::KusamiCoz(enemyLines);

    Core::Placement placement = Core::StandardPlacement(setup);
    ASSERT_TRUE(placement.ErrorLines.empty());
    Core::Battle battle(std::move(placement.Field), std::move(placement.Units));
    BattlePresenter presenter(battle);

    TapCounts taps;
    int enemyActivations = 0;
    // The step limit turns a battle that never ends into a failure of the outcome check below
    // instead of a hang.
    for (int step = 0; step < 2000 && battle.Outcome() == Core::BattleOutcome::Ongoing; ++step) {
        if (presenter.IsPlayerTurn()) {
            PlayActivation(presenter, battle, taps);
        } else {
            PlayEnemy(presenter, battle);
            ++enemyActivations;
        }
        // A failed ASSERT in a helper leaves only that helper, so the loop has to stop here
        // itself.
        if (testing::Test::HasFatalFailure()) {
            return;
        }
    }
    ASSERT_NE(battle.Outcome(), Core::BattleOutcome::Ongoing);
    EXPECT_GT(taps.Selects, 0);
    EXPECT_GT(taps.Stands, 0);
    EXPECT_GT(taps.Pendings, 0);
    EXPECT_GT(taps.Confirms, 0);
    EXPECT_GT(enemyActivations, 0);

    const Core::SoloReplayResult replay = Core::SoloReplay(setup, presenter.Transcript());
    EXPECT_EQ(replay.Status, Core::SoloReplayStatus::Decided);
    EXPECT_FALSE(replay.FailedIndex);
    // Equal counts mean that the replay used the whole transcript and did not reach its decision
    // early with commands left over.
    EXPECT_EQ(replay.CommandsUsed, presenter.Transcript().size());
    ASSERT_TRUE(replay.FinalBattle);
    EXPECT_EQ(replay.FinalBattle->Outcome(), battle.Outcome());
    EXPECT_EQ(Core::BattleCommandExtensions::StateFingerprint(*replay.FinalBattle),
              Core::BattleCommandExtensions::StateFingerprint(battle));
}
