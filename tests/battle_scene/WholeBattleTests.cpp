#include <climits>

#include "core/SoloReplay.h"
#include "tests/battle_scene/BattleSceneFixture.h"

namespace Quorvane::BattleScene::Testing {
namespace {

using Core::BattleCommand;
using Presentation::TileMarker;

const std::vector<std::string> Strong{"NeonRay", "HollowVane", "EmberFang"};
const std::vector<std::string> Weak{"ByteHex", "CipherWraith", "FlameNova"};
const std::vector<std::string> StrongGear{"NeonRay=w_plazma@2"};

// Plays the battle the way a player would, by tapping the board and the overlay's button: hit the
// best target in reach (walking to a tile first when needed), else walk toward the nearest enemy
// and pass.
class WholeBattleTest : public BattleSceneTest {
protected:
    const Presentation::UnitView& ActiveUnit() const {
        return *std::find_if(Model().Units.begin(), Model().Units.end(),
                             [&](const auto& u) { return u.Id == Model().ActiveUnitId; });
    }

    std::optional<GridPosition> BestTarget() const {
        const Presentation::TargetPreview* best = nullptr;
        for (const auto& preview : Model().Previews) {
            if (best == nullptr || std::pair(preview.IsLethal, preview.Damage) > std::pair(best->IsLethal, best->Damage)) {
                best = &preview;
            }
        }
        if (best == nullptr) {
            return std::nullopt;
        }
        return view->GetBattle()->UnitById(best->TargetId)->Position();
    }

    int32_t NearestEnemy(GridPosition from) const {
        int32_t nearest = INT32_MAX;
        for (const auto& unit : Model().Units) {
            if (unit.Team != Core::Team::Player) {
                nearest = std::min(nearest, unit.Position.DistanceTo(from));
            }
        }
        return nearest;
    }

    void PlayTurn() {
        if (const auto target = BestTarget()) {
            TapTwice(*target);
            return;
        }
        const int32_t range = view->GetBattle()->UnitById(ActiveUnit().Id)->AttackRange();
        std::optional<GridPosition> strikeFrom, closest;
        for (const auto& tile : Model().Tiles) {
            if (tile.Marker != TileMarker::Reachable) {
                continue;
            }
            if (NearestEnemy(tile.Position) <= range && !strikeFrom) {
                strikeFrom = tile.Position;
            }
            if (!closest || NearestEnemy(tile.Position) < NearestEnemy(*closest)) {
                closest = tile.Position;
            }
        }
        if (strikeFrom) {
            TapTile(*strikeFrom); // the stand tile; the targets are now measured from there
            if (const auto target = BestTarget()) {
                TapTwice(*target);
                return;
            }
        }
        const std::string unit = ActiveUnit().Id;
        if (closest) {
            TapTwice(*closest);
        }
        if (view->GetPresenter()->IsPlayerTurn() && Model().ActiveUnitId == unit) {
            PressButton(Model().Previews.empty() ? "Bekle\n(turu geç)" : "Turu bitir\n(vurmadan)");
        }
    }
};

TEST_F(WholeBattleTest, ABattleWonByTapsReplaysToTheSameState) {
    int finished = 0;
    std::vector<BattleCommand> transcript;
    Open([&](BattleView& v) {
        v.Configure(Strong, Weak, nullptr, StrongGear, {});
        v.SetOnFinished([&](const std::vector<BattleCommand>& commands) { ++finished, transcript = commands; });
    });
    for (int step = 0; step < 3000 && view->GetBattle()->Outcome() == Core::BattleOutcome::Ongoing; ++step) {
        if (view->GetPresenter()->IsPlayerTurn()) {
            PlayTurn();
        } else {
            host.Step(0.1f);
        }
    }
    ASSERT_EQ(view->GetBattle()->Outcome(), Core::BattleOutcome::PlayerWins);
    host.Step();
    host.Step();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Shows("KAZANDIN"));
    ASSERT_FALSE(transcript.empty());
    EXPECT_EQ(transcript, view->GetPresenter()->Transcript());

    Core::MatchSetup setup;
    setup.PlayerNames = Strong;
    setup.EnemyNames = Weak;
    setup.PlayerGear = Core::KusamiCoz(StrongGear);
    setup.EnemyGear = Core::GearMap{};
    const Core::SoloReplayResult replay = Core::SoloReplay(setup, transcript);
    ASSERT_EQ(replay.Status, Core::SoloReplayStatus::Decided);
    EXPECT_EQ(replay.CommandsUsed, transcript.size());
    EXPECT_TRUE(view->FingerprintMatches(Core::BattleCommandExtensions::StateFingerprint(*replay.FinalBattle)));
}

} // namespace
} // namespace Quorvane::BattleScene::Testing
