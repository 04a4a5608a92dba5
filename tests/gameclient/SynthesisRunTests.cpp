/*
 * Drives a SynthesisRun by hand, with neither a server nor a real clock. Start hands out a ticket,
 * Answer delivers a result or an error under the ticket's run number, and Advance moves time on
 * and gives the outcome back once. The tests pin the order of these calls, the token that outlives
 * a failed run, and the dropping of an answer that carries an old run number. Each test builds its
 * own run, so no state passes between them.
 */
#include "gameclient/SynthesisRun.h"

#include <gtest/gtest.h>

namespace Quorvane::Server {
namespace {

Wire::ForgeResult Result(const char* outcome) {
    Wire::ForgeResult result;
    result.outcome = outcome;
    return result;
}

struct TimingCase {
    const char* Name;
    float AnswerAfter; // seconds into the run when the answer comes
    float EndsAfter;   // seconds into the run of the step that gives the outcome
};

TEST(SynthesisRunTest, TheOutcomeComesOnceAfterBothTheMinimumTimeAndTheAnswer) {
    constexpr float Step = 0.1f;
    const TimingCase cases[] = {
        {"a quick server", 0.2f, SynthesisRun::MinSeconds},
        {"a slow server", 5.0f, 5.0f},
    };
    // A quick answer waits for the minimum time, while a late one sets the end by itself.
    for (const TimingCase& c : cases) {
        SynthesisRun run;
        const SynthesisRun::Ticket ticket = run.Start();
        float elapsed = 0;
        std::optional<SynthesisRun::Outcome> outcome;
        bool answered = false;
        while (!outcome && elapsed < 10) {
            // The tolerance absorbs the rounding of repeated 0.1f additions, so the answer due at
            // 5.0 is not handed over a step late.
            if (!answered && elapsed + 1e-4f >= c.AnswerAfter) {
                run.Answer(ticket.Run, Result("Success"), "");
                answered = true;
            }
            elapsed += Step;
            EXPECT_TRUE(run.Busy()) << c.Name;
            outcome = run.Advance(Step);
        }
        ASSERT_TRUE(outcome) << c.Name;
        // One step of slack is needed: an answer given at about 5.0 is first seen by the Advance
        // that ends at 5.1.
        EXPECT_NEAR(elapsed, c.EndsAfter, Step + 1e-3f) << c.Name;
        EXPECT_FALSE(run.Busy()) << c.Name;
        EXPECT_EQ(run.Progress(), 0) << c.Name;
        EXPECT_FALSE(run.Advance(Step)) << c.Name << ": once only";
    }
}

TEST(SynthesisRunTest, ProgressRisesToOneAtTheMinimumTime) {
    SynthesisRun run;
    EXPECT_EQ(run.Progress(), 0);
    run.Start();
    EXPECT_EQ(run.Progress(), 0);
    run.Advance(SynthesisRun::MinSeconds / 2);
    EXPECT_FLOAT_EQ(run.Progress(), 0.5f);
    // One and a half times the minimum has now passed, so an exact 1 shows that progress is
    // clamped.
    run.Advance(SynthesisRun::MinSeconds);
    EXPECT_EQ(run.Progress(), 1) << "still waiting for the server";
}

TEST(SynthesisRunTest, AnErrorKeepsTheTokenForTheRetryAndAnOutcomeDropsIt) {
    SynthesisRun run;
    const SynthesisRun::Ticket first = run.Start();
    EXPECT_FALSE(first.Token.empty());
    run.Answer(first.Run, std::nullopt, "Sunucuya ulaşılamadı.");
    const auto failed = run.Advance(SynthesisRun::MinSeconds);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->Result);
    EXPECT_EQ(failed->Error, "Sunucuya ulaşılamadı.");
    EXPECT_EQ(run.PendingToken(), first.Token);

    // The token stands for the synthesis and the run number for the attempt, so a retry keeps the
    // first and changes the second.
    const SynthesisRun::Ticket retry = run.Start();
    EXPECT_EQ(retry.Token, first.Token) << "the server applies one synthesis per token";
    EXPECT_NE(retry.Run, first.Run);
    run.Answer(retry.Run, Result("SoftFailure"), "");
    const auto done = run.Advance(SynthesisRun::MinSeconds);
    ASSERT_TRUE(done && done->Result);
    EXPECT_EQ(done->Result->outcome, "SoftFailure");
    EXPECT_FALSE(run.PendingToken());
    EXPECT_NE(run.Start().Token, first.Token);
}

TEST(SynthesisRunTest, ANewChargeStartsANewSynthesis) {
    SynthesisRun run;
    const SynthesisRun::Ticket first = run.Start();
    run.Answer(first.Run, std::nullopt, "hata");
    run.Advance(SynthesisRun::MinSeconds);
    run.NewCharge();
    EXPECT_FALSE(run.PendingToken());
    EXPECT_NE(run.Start().Token, first.Token);
}

TEST(SynthesisRunTest, AnAnswerToAForgottenRunChangesNothing) {
    SynthesisRun run;
    const SynthesisRun::Ticket forgotten = run.Start();
    run.Reset();
    EXPECT_FALSE(run.Busy());
    EXPECT_FALSE(run.PendingToken());
    const SynthesisRun::Ticket current = run.Start();
    run.Answer(forgotten.Run, Result("Success"), "");
    EXPECT_FALSE(run.Advance(SynthesisRun::MinSeconds)) << "the old answer is not this run's";
    run.Answer(current.Run, Result("HardFailure"), "");
    // The minimum time passed in the step above, so zero seconds are enough to deliver the
    // outcome.
    const auto outcome = run.Advance(0);
    ASSERT_TRUE(outcome && outcome->Result);
    EXPECT_EQ(outcome->Result->outcome, "HardFailure");
}

} // namespace
} // namespace Quorvane::Server
