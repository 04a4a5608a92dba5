/*
 * Wins a battle through the view by tapping pixels alone, then feeds the recorded commands to a
 * replay that has no view and expects the same end state. The taps go through ScriptedPlayer into
 * the host, and the view hands the transcript to the finish callback, which is set while the view
 * opens, before any turn is played.
 */
#include "core/SoloReplay.h"
#include "tests/battle_scene/BattleSceneFixture.h"

namespace Quorvane::BattleScene::Testing {
namespace {

using Core::BattleCommand;

const std::vector<std::string> Strong{"NeonRay", "HollowVane", "EmberFang"};
const std::vector<std::string> Weak{"ByteHex", "CipherWraith", "FlameNova"};
const std::vector<std::string> StrongGear{"NeonRay=w_plazma@2"};

TEST_F(BattleSceneTest, ABattleWonByTapsReplaysToTheSameState) {
    int finished = 0;
    std::vector<BattleCommand> transcript;
    Open([&](BattleView& v) {
        v.Configure(Strong, Weak, nullptr, StrongGear, {});
        v.SetOnFinished([&](const std::vector<BattleCommand>& commands) { ++finished, transcript = commands; });
    });
    ScriptedPlayer player(*view, host, [this](glm::vec2 pixel) { TapAt(pixel); });
    // One pass is a player turn or a step of 0.1, so 3000 passes bound the loop if the battle
    // stops making progress.
    for (int step = 0; step < 3000 && view->GetBattle()->Outcome() == Core::BattleOutcome::Ongoing; ++step) {
        if (view->GetPresenter()->IsPlayerTurn()) {
            player.PlayTurn();
        } else {
            host.Step(0.1f);
        }
    }
    ASSERT_EQ(view->GetBattle()->Outcome(), Core::BattleOutcome::PlayerWins);
    // The finish is looked at after two more steps, and must have been reported once, not once per
    // frame.
    host.Step();
    host.Step();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Shows("KAZANDIN"));
    ASSERT_FALSE(transcript.empty());
    EXPECT_EQ(transcript, view->GetPresenter()->Transcript());

    // The replay needs the same names and gear that Configure received, or the commands would meet
    // different units.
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
