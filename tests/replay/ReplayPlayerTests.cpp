/*
 * Checks the player that steps through a recorded match in both directions. A planned match
 * supplies commands and a final fingerprint, and the state after each step is compared by
 * fingerprint. Damaged copies of such a record show when the player calls it broken and which
 * command it names as the first one refused.
 */
#include "replay/MatchBattle.h"
#include "tests/replay/PlannedReplay.h"

#include <gtest/gtest.h>

namespace Quorvane::Replay {
namespace {

using Core::BattleCommandExtensions::StateFingerprint;

TEST(ReplayPlayer, StepsForwardToTheRecordedEndAndBackToAnyEarlierCommand) {
    const Wire::MatchReplay replay = Testing::PlannedReplay();
    ReplayPlayer player(replay);
    ASSERT_GT(player.Count(), 10u);
    EXPECT_FALSE(player.Broken());
    EXPECT_TRUE(player.AtStart());
    EXPECT_FALSE(player.StepBack()) << "nothing before the start";

    // The fingerprint after each command, stepping forward.
    std::vector<std::string> forward{StateFingerprint(player.Battle())};
    // Entry i of forward is the state after i commands, so the list ends up one longer than
    // Count().
    while (player.StepForward()) {
        EXPECT_EQ(player.LastResult(), Core::ActionResult::Ok);
        forward.push_back(StateFingerprint(player.Battle()));
    }
    EXPECT_TRUE(player.AtEnd());
    EXPECT_FALSE(player.StepForward());
    EXPECT_EQ(forward.back(), replay.fingerprint);
    EXPECT_NE(player.Battle().Outcome(), Core::BattleOutcome::Ongoing);

    // Each step back lands on the very state the way forward passed.
    for (size_t position = player.Count(); position-- > 0;) {
        // The loop header tests and then decrements: with 12 commands, position runs from 11 down
        // to 0, which is the number of commands still applied after each step back.
        ASSERT_TRUE(player.StepBack());
        ASSERT_EQ(player.Position(), position);
        EXPECT_EQ(StateFingerprint(player.Battle()), forward[position]) << position;
    }
    // Moves off the start first, since a Rewind at position 0 would prove nothing.
    player.StepForward();
    player.StepForward();
    player.Rewind();
    EXPECT_EQ(StateFingerprint(player.Battle()), forward.front());
}

TEST(ReplayPlayer, AListThatDoesNotLeadToTheRecordedStateIsBroken) {
    const Wire::MatchReplay good = Testing::PlannedReplay(12);
    struct Case {
        const char* name;
        void (*spoil)(Wire::MatchReplay&);
        // Index of the first command the rules turn down. It stays empty when each command is
        // accepted and only the final state differs, as with the lost tail.
        std::optional<size_t> refused;
    };
    const Case cases[] = {
        {"intact", [](Wire::MatchReplay&) {}, std::nullopt},
        {"another final state", [](Wire::MatchReplay& r) { r.fingerprint += "x"; }, std::nullopt},
        {"a command the rules refuse",
         [](Wire::MatchReplay& r) {
             // Commands 0 to 2 stay as recorded, so the refusal has to be reported at index 3.
             r.commands[3] = {0, "p0_NeonRay", 9, 9, ""};
         },
         3},
        {"a unit nobody has", [](Wire::MatchReplay& r) { r.commands[0].unitId = "kimse"; }, 0},
        // EmberFang leaves the board, so its first move (the third command) finds no unit.
        {"a character the roster lacks", [](Wire::MatchReplay& r) { (*r.setup.units)[5].name = "Kimse"; }, 2},
        {"a lost tail", [](Wire::MatchReplay& r) { r.commands.resize(5); }, std::nullopt},
    };
    for (const Case& c : cases) {
        Wire::MatchReplay replay = good;
        c.spoil(replay);
        const ReplayPlayer player(replay);
        // The name of the first case decides what is expected, so renaming it would change the
        // test.
        EXPECT_EQ(player.Broken(), std::string(c.name) != "intact") << c.name;
        EXPECT_EQ(player.FirstRefused(), c.refused) << c.name;
    }
}

TEST(ReplayPlayer, AnEmptySetUpGivesAnEmptyBoardAndNoCrash) {
    Wire::MatchReplay replay;
    replay.commands = {{1, "p0_NeonRay", 0, 0, "e0_VoltEdge"}};
    ReplayPlayer player(replay);
    EXPECT_TRUE(player.Battle().Units().empty());
    // A refused command still counts as a step: StepForward returns true, and the refusal shows in
    // LastResult.
    EXPECT_TRUE(player.StepForward());
    EXPECT_NE(player.LastResult(), Core::ActionResult::Ok);
    EXPECT_TRUE(player.Broken());
}

} // namespace
} // namespace Quorvane::Replay
