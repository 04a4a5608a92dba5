/*
 * Drives a battle view through simulated time and checks what it draws, logs, sounds and reports.
 * Commands reach the view from the computer's timer, from taps and buttons, or through
 * ApplyRemoteCommands, which plays the server's part in a match between players. A command changes
 * the rules' state and the log at once, while the beam, number, flash and sound of a hit wait for
 * the impact time, so the tests check before and after stepping the host. Visuals are held by
 * reference and read again after later steps, so they must stay in place while their view lives.
 */
#include "battle_scene/BattleColors.h"
#include "battle_scene/BoardGeometry.h"
#include "core/BattleCommand.h"
#include "tests/battle_scene/BattleSceneFixture.h"

namespace Quorvane::BattleScene::Testing {
namespace {

using Core::BattleCommand;
using Core::CommandKind;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The waits are split as 0.6 + 0.1 s to pin the delay from both sides: nothing at 0.6, an action
// by 0.7. The second pair would act too early if the first action did not restart the timer.
TEST_F(BattleSceneTest, TheComputerSideActsEverySevenTenthsOfASecond) {
    Open(); // the fastest unit, VoltEdge, is the computer's
    ASSERT_FALSE(view->GetPresenter()->IsPlayerTurn());
    ASSERT_TRUE(Model().Telegraph);
    host.Step(0.6f);
    EXPECT_TRUE(view->Log().empty()) << "still thinking";
    EXPECT_EQ(*Model().ActiveUnitId, "e0_VoltEdge");
    host.Step(0.1f);
    ASSERT_EQ(view->Log().size(), 1u);
    EXPECT_TRUE(Contains(view->Log().front(), "T1  VoltEdge: ilerliyor → ")) << view->Log().front();
    EXPECT_EQ(*Model().ActiveUnitId, "e2_EmberFang") << "the next computer unit telegraphs at once";
    host.Step(0.6f);
    EXPECT_EQ(view->Log().size(), 1u) << "the timer starts again after each action";
    host.Step(0.1f);
    EXPECT_EQ(view->Log().size(), 2u);
    EXPECT_TRUE(view->GetPresenter()->IsPlayerTurn());
    // Two seconds would be room for two more computer actions at 0.7 s each, so an unchanged log
    // shows the timer rests on the player's turn.
    host.Step(2.0f);
    EXPECT_EQ(view->Log().size(), 2u) << "nothing happens for the player";
}

TEST_F(BattleSceneTest, TheComputersAttackShowsItsBeamWithoutAHitSound) {
    Open();
    // The player only passes; the computer walks up and strikes.
    bool struck = false;
    // Each round either passes the player's turn or lets 0.1 s go by. The limit of 400 ends the
    // loop with a failed assertion, not a hang, if no blow ever falls.
    for (int i = 0; i < 400 && !struck; ++i) {
        if (view->GetPresenter()->IsPlayerTurn()) {
            PressButton("Bekle\n(turu geç)");
            continue;
        }
        // Counted after the player's pass, so only a line written during this step can count as
        // the strike. The log stops growing at LogLimit, so the blow has to fall before it is
        // full.
        const size_t logged = view->Log().size();
        host.Step(0.1f);
        struck = view->Log().size() > logged && Contains(view->Log().front(), " hasar");
    }
    ASSERT_TRUE(struck);
    ASSERT_EQ(view->Beams().size(), 1u);
    EXPECT_FALSE(view->Beams()[0].Line->Active()) << "the beam waits for the strike";
    EXPECT_TRUE(view->Numbers().empty());
    // The step that brings the impact does not yet use up any of the beam's life, which is why the
    // full BeamSeconds is expected right after it.
    host.Step(BattleView::ImpactSeconds);
    EXPECT_TRUE(view->Beams()[0].Line->Active());
    EXPECT_FLOAT_EQ(view->Beams()[0].Life, BattleView::BeamSeconds);
    EXPECT_EQ(view->Beams()[0].Line->Line()->StartWidth, 0.14f);
    EXPECT_EQ(CueCount("hit"), 0u);
    EXPECT_FALSE(view->Numbers().empty()) << "the hit still shows its number";
    // Opacity and width shrink with the share of life left: 0.14 of 0.34 s is about 0.41, so the
    // width falls from 0.14 to about 0.058.
    host.Step(0.2f);
    EXPECT_NEAR(view->Beams()[0].Line->Line()->Tint.A, (0.34f - 0.2f) / 0.34f, 1e-4f);
    EXPECT_NEAR(view->Beams()[0].Line->Line()->StartWidth, 0.14f * (0.34f - 0.2f) / 0.34f, 1e-4f);
    // Now 0.4 s have passed since the impact, more than the 0.34 s life, and the beam is removed
    // from the list.
    host.Step(0.2f);
    EXPECT_TRUE(view->Beams().empty());
}

// Player-versus-player set-up: IronBulk (ours, fastest) beside a frail GlacierMind, and a far,
// sturdy VoltEdge that keeps the battle going.
class HitTest : public BattleSceneTest {
protected:
    // The last number of each unit is its speed, so the turns run a (9), c (2), b (1). Tests also
    // call this directly to open a second, untouched board, after removing the first view from the
    // host.
    void SetUp() override {
        Open([](BattleView& v) {
            v.ConfigurePvp(
                PvpSetup(5, 5,
                         {Unit("a", "IronBulk", 0, 2, 1, 10, 3, 9), Unit("b", "GlacierMind", 1, 2, 2, 1, 0, 1),
                          Unit("c", "VoltEdge", 1, 4, 4, 1, 10, 2)}),
                {});
        });
    }
    // For commands whose hit need not be watched from its first moment. Tests that check the state
    // before the impact call ApplyRemoteCommands themselves, because this already lets time pass.
    void Remote(std::vector<BattleCommand> commands) {
        view->ApplyRemoteCommands(commands);
        host.Step(0.06f); // past the cue cooldown
    }
};

TEST_F(HitTest, AHitShowsItsNumberAndFlashesTheFigure) {
    ASSERT_TRUE(view->IsPvp());
    view->ApplyRemoteCommands(std::vector{BattleCommand::Attack("a", "b")});
    EXPECT_TRUE(view->Numbers().empty()) << "the hit lands after the anticipation";
    host.Step(BattleView::ImpactSeconds);
    ASSERT_EQ(view->Numbers().size(), 1u);
    // A copy, since the entry in the view's list moves and ages with later steps; the unit below
    // is a reference because its changes are what the test follows.
    const FloatingNumber number = view->Numbers()[0];
    EXPECT_EQ(number.Text, "-10");
    const glm::vec3 top = glm::vec3(2, BattleView::FootHeight, 2) + BoardGeometry::FigureUp();
    EXPECT_EQ(number.World, top) << "from the figure's top";
    EXPECT_FLOAT_EQ(number.Life, BattleView::NumberSeconds);
    EXPECT_EQ(number.Color, BattleColors::DamageNumber);
    const UnitVisual& hit = *view->VisualOf("b");
    EXPECT_FLOAT_EQ(hit.Flash, BattleView::FlashSeconds);
    EXPECT_EQ(hit.Back->Renderer()->Material().Tint, BattleColors::White);
    EXPECT_EQ(view->Beams().size(), 1u);
    EXPECT_EQ(CueCount("hit"), 1u) << "a remote hit sounds";
    // The target is set in full at the impact: b had 12 health and lost 10. The shown bar only
    // moves towards it in the steps below.
    EXPECT_FLOAT_EQ(hit.TargetHealth, 2.0f / 12.0f);

    // Half of the 0.3 s flash, so the plate's tint is half way between white and its own colour.
    host.Step(0.15f);
    EXPECT_NEAR(hit.Flash, 0.15f, 1e-5f);
    const Host::Color half = hit.Back->Renderer()->Material().Tint;
    EXPECT_NEAR(half.R, (hit.PlateColor.R + 1) / 2, 1e-4f) << "the flash fades";
    EXPECT_NEAR(view->Numbers()[0].World.y, top.y + 0.9f * 0.15f, 1e-4f) << "the number rises";
    EXPECT_NEAR(hit.ShownHealth, 1.0f - 1.6f * 0.15f, 1e-4f) << "the bar drains at 1.6 a second";
    // 0.35 s after the impact the flash has run out; it must stop at exactly zero and give back
    // the exact plate colour.
    host.Step(0.2f);
    EXPECT_EQ(hit.Flash, 0.0f);
    EXPECT_EQ(hit.Back->Renderer()->Material().Tint, hit.PlateColor);
    // At 0.55 s the drain alone would give 1 - 1.6 * 0.55 = 0.12, below the target of 2/12
    // (0.167), so this checks that the bar stops at the target.
    host.Step(0.2f);
    EXPECT_FLOAT_EQ(hit.ShownHealth, hit.TargetHealth);
    host.Step(0.6f);
    EXPECT_TRUE(view->Numbers().empty()) << "gone after 1.1 s";
}

// An attack's timeline, frame by frame: the attacker draws back (the anticipation) while nothing
// lands; at the impact the beam, the flash and the number come in one frame and the target shakes;
// all is still by the end of the shake. Reduced motion keeps the timeline and moves nothing.
TEST_F(HitTest, AnAttackDrawsBackThenLandsItsHitUnlessMotionIsReduced) {
    constexpr float Frame = 0.01f;
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        if (reduced) {
            // The first round has already hurt b and spent a's turn, so the same attack needs a
            // fresh board.
            host.Remove(*view);
            SetUp(); // a board of its own
        }
        view->reducedMotion = reduced;
        view->ApplyRemoteCommands(std::vector{BattleCommand::Attack("a", "b")});
        const UnitVisual& striker = *view->VisualOf("a");
        const UnitVisual& hit = *view->VisualOf("b");
        // Measures the attacker's movement along the line to its target: a negative offset is
        // drawing back, a positive one is the lunge.
        const glm::vec3 toward = glm::normalize(hit.TargetPosition - striker.TargetPosition);
        // A landing time of -1 means not landed yet, and fails the check after the loop if no hit
        // comes. The other three start at exactly zero and must stay there under reduced motion.
        float landedAt = -1, drawnBack = 0, reached = 0, shaken = 0;
        for (float t = Frame; t < BattleView::ImpactSeconds + BattleView::ShakeSeconds; t += Frame) {
            // The step comes before the checks, so t is the time passed since the attack when they
            // run.
            host.Step(Frame);
            const float offset = glm::dot(striker.Root->LocalPosition() - striker.TargetPosition, toward);
            const bool landed = hit.Flash > 0;
            // These equalities must hold until the loop ends, so the shake may not outlast the
            // flash (0.3 s), the beam (0.34 s) or the number (1.1 s).
            EXPECT_EQ(landed, !view->Numbers().empty()) << t;
            EXPECT_EQ(landed, view->Beams().size() == 1 && view->Beams()[0].Line->Active()) << t;
            if (landed && landedAt < 0) {
                landedAt = t;
            }
            if (t < BattleView::AnticipationSeconds) {
                EXPECT_FALSE(landed) << t;
                EXPECT_LE(offset, 0.0f) << "drawing back at " << t;
            }
            drawnBack = std::min(drawnBack, offset);
            reached = std::max(reached, offset);
            shaken = std::max(shaken, glm::length(hit.Root->LocalPosition() - hit.TargetPosition));
        }
        // Half a frame of tolerance absorbs the rounding of the summed t, yet a hit landing one
        // frame early or late still fails.
        EXPECT_NEAR(landedAt, BattleView::ImpactSeconds, Frame / 2);
        EXPECT_EQ(drawnBack < 0, !reduced);
        EXPECT_EQ(reached > 0, !reduced) << "the strike";
        EXPECT_EQ(shaken > 0, !reduced) << "the shake";
        // The loop stops just short of the end of the shake; this last frame carries both figures
        // past it, and they must be back exactly, not nearly.
        host.Step(Frame);
        EXPECT_EQ(striker.Root->LocalPosition(), striker.TargetPosition) << "home again";
        EXPECT_EQ(hit.Root->LocalPosition(), hit.TargetPosition);
    }
}

// A move glides over the centre of every tile of its way, in order, around the unit in its
// straight line; with reduced motion the figure stands only on its old tile and its new one and
// fades out and in between them.
TEST_F(HitTest, AMoveGlidesTileByTileAlongItsWay) {
    constexpr float Frame = 0.005f;
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        if (reduced) {
            host.Remove(*view);
            SetUp();
        }
        view->reducedMotion = reduced;
        view->ApplyRemoteCommands(std::vector{BattleCommand::Move("a", {2, 3})}); // b stands on C3
        const UnitVisual& walker = *view->VisualOf("a");
        // A reference into the figure's own path, read until after the walk is over, so the view
        // must keep the path when the figure arrives.
        const std::vector<glm::vec3>& way = walker.Path;
        ASSERT_EQ(way.size(), 5u) << "four steps around C3";
        EXPECT_EQ(way.front(), glm::vec3(2, BattleView::FootHeight, 1));
        EXPECT_EQ(way.back(), walker.TargetPosition);
        for (size_t i = 1; i < way.size(); ++i) {
            // Each leg is one tile along one axis: the two distances add up to 1, where a diagonal
            // step would give 2.
            EXPECT_FLOAT_EQ(std::fabs(way[i].x - way[i - 1].x) + std::fabs(way[i].z - way[i - 1].z), 1.0f);
            EXPECT_NE(way[i], glm::vec3(2, BattleView::FootHeight, 2));
        }
        size_t passed = 0; // the tiles of the way reached so far
        float faded = 1;
        // Runs for at least MoveLimitSeconds, by which time the walk must be finished, whatever
        // its length.
        for (float t = 0; t < BattleView::MoveLimitSeconds + Frame; t += Frame) {
            host.Step(Frame);
            const glm::vec3 at = walker.Root->LocalPosition();
            faded = std::min(faded, walker.Back->Renderer()->Material().Tint.A);
            if (reduced) {
                EXPECT_TRUE(at == way.front() || at == way.back()) << t;
                continue;
            }
            // Always on the way: on one of its legs, never cutting a corner.
            EXPECT_TRUE(std::fabs(at.x - std::round(at.x)) < 1e-4f || std::fabs(at.z - std::round(at.z)) < 1e-4f) << t;
            // A centre counts as reached within 0.05. At 0.005 s a frame, a figure slower than 20
            // tiles a second cannot jump over that 0.1 wide window unseen. With tile 1 passed,
            // coming near tile 3 before tile 2 fails.
            for (size_t i = passed; i < way.size(); ++i) {
                if (glm::length(at - way[i]) < 0.05f) {
                    EXPECT_LE(i, passed + 1) << "no tile skipped at " << t;
                    passed = i;
                }
            }
        }
        // Reduced motion skips the tracking above, so its count stays at zero.
        EXPECT_EQ(passed, reduced ? 0u : way.size() - 1);
        EXPECT_EQ(walker.Root->LocalPosition(), walker.TargetPosition);
        EXPECT_EQ(faded < 0.1f, reduced) << "faded out half way";
        EXPECT_FLOAT_EQ(walker.Back->Renderer()->Material().Tint.A, 1.0f);
    }
}

TEST_F(HitTest, AKillingHitShowsItsNumberPlaysTheDefeatCueAndHidesTheFigure) {
    // One full round: b drops from 12 to 2 health, then c and b pass, which brings the turn back
    // to a.
    Remote({BattleCommand::Attack("a", "b"), BattleCommand::Wait("c"), BattleCommand::Wait("b")});
    ASSERT_EQ(*Model().ActiveUnitId, "a");
    EXPECT_EQ(CueCount("down"), 0u);
    view->ApplyRemoteCommands(std::vector{BattleCommand::Attack("a", "b")});
    const UnitVisual& fallen = *view->VisualOf("b");
    EXPECT_TRUE(fallen.Root->Active()) << "the hit and the defeat play first";
    EXPECT_EQ(CueCount("down"), 0u) << "not before the hit lands";
    host.Step(BattleView::ImpactSeconds);
    // The number shows the health really lost, 2, not the attack's 10. The newest number is last;
    // the first hit's may still be floating before it.
    EXPECT_EQ(view->Numbers().back().Text, "-2");
    EXPECT_EQ(CueCount("down"), 1u);
    EXPECT_FLOAT_EQ(fallen.Defeat, BattleView::DefeatSeconds);
    host.Step(BattleView::DefeatSeconds / 2);
    EXPECT_NEAR(fallen.Back->Renderer()->Material().Tint.A, 0.5f, 1e-3f) << "it fades";
    EXPECT_LT(fallen.Root->LocalPosition().y, BattleView::FootHeight) << "and sinks";
    host.Step(BattleView::DefeatSeconds / 2 + 0.05f);
    EXPECT_FALSE(fallen.Root->Active());
    EXPECT_TRUE(view->VisualOf("c")->Root->Active());
    // Longer than a number's 1.1 s life, so those of both hits are gone.
    host.Step(1.2f);
    EXPECT_EQ(view->Numbers().size(), 0u);
}

TEST_F(HitTest, RefusedRemoteCommandsAreSilentAndTheRestStillApply) {
    const std::string before = Core::BattleCommandExtensions::StateFingerprint(*view->GetBattle());
    // The tile is b's own, and c stands five steps from a. Neither refusal may use up a's turn,
    // since a still moves in the next batch.
    Remote({BattleCommand::Move("a", {2, 2}), BattleCommand::Attack("a", "c")}); // occupied; out of range
    EXPECT_TRUE(Cues().empty());
    EXPECT_EQ(Core::BattleCommandExtensions::StateFingerprint(*view->GetBattle()), before);
    // Only the middle command is a legal one: c is not on turn before a has acted, and b is the
    // slowest, behind c. A refusal must not stop the commands after it.
    Remote({BattleCommand::Attack("c", "a"), BattleCommand::Move("a", {1, 1}), BattleCommand::Move("b", {0, 0})});
    EXPECT_EQ(Cues(), std::vector<std::string>{"step"});
    EXPECT_EQ(view->VisualOf("a")->TargetPosition, glm::vec3(1, BattleView::FootHeight, 1));
    ASSERT_EQ(view->Log().size(), 1u) << "only the applied remote command is logged";
    // Six bytes, not characters: the arrow takes three in UTF-8, then a space and the two of the
    // tile's name.
    EXPECT_EQ(view->Log().front().substr(view->Log().front().size() - 6), "→ B2");
    const std::string now = Core::BattleCommandExtensions::StateFingerprint(*view->GetBattle());
    EXPECT_TRUE(view->FingerprintMatches(now));
    EXPECT_TRUE(view->FingerprintMatches(""));
    EXPECT_FALSE(view->FingerprintMatches(before));
}

TEST_F(BattleSceneTest, PlayerVersusPlayerTapsGoToTheServerAndWaitForTheOpponent) {
    std::vector<std::vector<BattleCommand>> sent;
    Open([&](BattleView& v) {
        v.ConfigurePvp(
            PvpSetup(6, 6, {Unit("p", "IronBulk", 0, 2, 0, 5, 5, 4), Unit("q", "VoltEdge", 1, 2, 5, 5, 5, 9)}),
            [&](std::span<const BattleCommand> commands) { sent.emplace_back(commands.begin(), commands.end()); });
    });
    ASSERT_EQ(*Model().ActiveUnitId, "q");
    const std::string start = Core::BattleCommandExtensions::StateFingerprint(*view->GetBattle());
    // One step ahead of p, a move that is accepted further down once the turn is p's; here only
    // the turn stands in its way.
    TapTwice({2, 1});
    host.Step(2.0f);
    EXPECT_TRUE(sent.empty()) << "taps are ignored while the opponent is to act";
    EXPECT_EQ(Core::BattleCommandExtensions::StateFingerprint(*view->GetBattle()), start) << "no planner runs";
    EXPECT_TRUE(view->Log().empty());

    view->ApplyRemoteCommands(std::vector{BattleCommand::Wait("q")});
    host.Step();
    ASSERT_TRUE(Model().IsPlayerTurn);
    TapTwice({2, 1});
    // The two taps make one command: the first only previews the move, the second sends it.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::vector{BattleCommand::Move("p", {2, 1})});
    EXPECT_EQ(view->GetBattle()->UnitById("p")->Position(), (GridPosition{2, 0})) << "the server decides";
    // The opponent's wait came back from the server and is logged; the tap's move waits for
    // the server's answer to be applied before it is.
    EXPECT_EQ(view->Log(), std::deque<std::string>{"T1  VoltEdge: bekledi"});
    // Plays the server's answer by handing the sent move back; only now does it take effect and
    // get its line.
    view->ApplyRemoteCommands(sent[0]);
    EXPECT_EQ(view->Log().front(), "T1  IronBulk → C2");
    EXPECT_TRUE(view->GetPresenter()->Transcript().empty());
}

TEST_F(BattleSceneTest, TheMoveLogKeepsTheNewestFourteenLines) {
    Open([&](BattleView& v) {
        v.ConfigurePvp(
            PvpSetup(6, 6, {Unit("p", "IronBulk", 0, 2, 0, 5, 5, 9), Unit("q", "VoltEdge", 1, 2, 5, 5, 5, 4)}),
            [](std::span<const BattleCommand>) {});
    });
    ASSERT_TRUE(Model().IsPlayerTurn);
    // Command i belongs to turn i / 2 + 1: the last, i = 19, is VoltEdge's in T10, and the oldest
    // one kept, i = 6, is IronBulk's in T4.
    for (int i = 0; i < 20; ++i) {
        // The two sides pass in turn, as the server reports it.
        view->ApplyRemoteCommands(std::vector{BattleCommand::Wait(i % 2 == 0 ? "p" : "q")});
        ASSERT_LE(view->Log().size(), BattleView::LogLimit);
    }
    ASSERT_EQ(view->Log().size(), 14u);
    EXPECT_EQ(view->Log()[0], "T10  VoltEdge: bekledi") << "newest first";
    EXPECT_EQ(view->Log()[1], "T10  IronBulk: bekledi");
    EXPECT_EQ(view->Log()[13], "T4  IronBulk: bekledi") << "the oldest six are gone";
}

TEST_F(BattleSceneTest, SurrenderReportsTheTranscriptOnceAndLeaves) {
    int surrendered = 0, finished = 0, left = 0;
    Open([&](BattleView& v) {
        v.SetOnSurrender([&](const std::vector<BattleCommand>&) { ++surrendered; });
        v.SetOnFinished([&](const std::vector<BattleCommand>&) { ++finished; });
        v.SetOnLeave([&] { ++left; });
    });
    PressButton("TESLİM OL");
    EXPECT_EQ(surrendered, 1);
    EXPECT_EQ(left, 1);
    // Surrender marks the battle as reported, and the finished callback stays silent.
    EXPECT_TRUE(view->FinishReported());
    // The leave callback here only counts, so the view is still open and can be pressed again: it
    // leaves a second time without a second surrender.
    PressButton("TESLİM OL");
    EXPECT_EQ(surrendered, 1) << "one-shot";
    EXPECT_EQ(left, 2);
    EXPECT_EQ(finished, 0);
}

TEST_F(BattleSceneTest, TheEndIsReportedOnceAndTheButtonThenOnlyLeaves) {
    int finished = 0, surrendered = 0, left = 0;
    // Starts at a value the callback cannot leave behind by chance, so the zero checked below must
    // have been written by it.
    size_t transcript = 99;
    Open([&](BattleView& v) {
        // The local player commands the second side, which wins here.
        v.ConfigurePvp(
            PvpSetup(4, 4, {Unit("p", "IronBulk", 0, 1, 1, 5, 5, 4), Unit("q", "VoltEdge", 1, 1, 2, 90, 5, 9)}, 1),
            [](std::span<const BattleCommand>) {});
        v.SetOnFinished([&](const std::vector<BattleCommand>& commands) { ++finished, transcript = commands.size(); });
        v.SetOnSurrender([&](const std::vector<BattleCommand>&) { ++surrendered; });
        v.SetOnLeave([&] { ++left; });
    });
    // A single blow with q's attack of 90 defeats the only opposing unit and ends the battle.
    view->ApplyRemoteCommands(std::vector{BattleCommand::Attack("q", "p")});
    host.Step();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(transcript, 0u) << "a player-versus-player transcript stays empty";
    // Taps on the board after the end must neither act nor report the end again.
    for (int i = 0; i < 5; ++i) {
        TapTile({1, 1});
    }
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Shows("KAZANDIN"));
    EXPECT_FALSE(Shows("Bekle\n(turu geç)"));
    for (const std::string& text : Texts()) {
        EXPECT_FALSE(Contains(text, "SIRA")) << "no turn band after the end";
    }
    // Once the battle is over, the way out carries this label and no longer counts as a surrender.
    PressButton("< KADRO");
    EXPECT_EQ(left, 1);
    EXPECT_EQ(surrendered, 0);
}

} // namespace
} // namespace Quorvane::BattleScene::Testing
