/*
 * Drives the recovery by hand, with no server: the tests call Submit with what the user typed,
 * then CodeSent, CodeVerified or PasswordChanged in place of the server's answer. Submit only says
 * what to send or why it refuses, while the answers move the step from Account to Code to Password
 * and back to None. A helper brings a fresh recovery to a chosen step, so the tests share no
 * state.
 */
#include "presentation/PasswordRecovery.h"

#include "presentation/AppFlow.h"

#include <gtest/gtest.h>

namespace Quorvane::Presentation {
namespace {

using Step = PasswordRecovery::Step;
using Kind = PasswordRecovery::Submission::Kind;

// A recovery brought to `step` through the server's successful answers.
PasswordRecovery At(Step step) {
    PasswordRecovery recovery;
    if (step == Step::None) {
        return recovery;
    }
    recovery.Begin();
    if (step == Step::Account) {
        return recovery;
    }
    // Submit has to come before CodeSent: it stores the trimmed account, so a recovery returned at
    // a later step already holds "ayla", which the retry test checks.
    EXPECT_EQ(recovery.Submit(" ayla ", "").What, Kind::SendCode);
    recovery.CodeSent();
    if (step == Step::Code) {
        return recovery;
    }
    recovery.CodeVerified("token-1");
    return recovery;
}

// Text is the value to send when What is a request, and the message to show when it is Refused.
struct SubmitCase {
    Step At;
    std::string Typed;
    std::string TypedAgain;
    Kind What;
    std::string Text;
};

// Account and code lose the blanks around them: " 123456 " goes out as "123456", and a no-break
// space between blanks counts as nothing typed. A password keeps its spaces, and its repeat must
// match exactly: "yenisifre" and "yenisifrE" differ in one letter's case and are refused.
TEST(PasswordRecoveryTest, SubmissionNamesTheStepsRequestOrRefusesTheTypedText) {
    const SubmitCase cases[] = {
        {Step::Account, "  ayla\t", "", Kind::SendCode, "ayla"},
        {Step::Account, " \u00a0 ", "", Kind::Refused, PasswordRecovery::AccountMissingText},
        {Step::Code, " 123456 ", "", Kind::VerifyCode, "123456"},
        {Step::Code, "   ", "", Kind::Refused, PasswordRecovery::CodeMissingText},
        {Step::Password, " yeni şifre ", " yeni şifre ", Kind::ChangePassword, " yeni şifre "},
        {Step::Password, "yenisifre", "yenisifrE", Kind::Refused, std::string(AppFlow::PasswordsDifferText)},
    };
    for (const SubmitCase& c : cases) {
        PasswordRecovery recovery = At(c.At);
        const auto submission = recovery.Submit(c.Typed, c.TypedAgain);
        EXPECT_EQ(submission.What, c.What) << "'" << c.Typed << "' at step " << int(c.At);
        EXPECT_EQ(submission.Text, c.Text) << "'" << c.Typed << "' at step " << int(c.At);
        EXPECT_EQ(recovery.CurrentStep(), c.At) << "a submission alone never changes the step";
    }
}

TEST(PasswordRecoveryTest, AnswersWalkTheStepsAndKeepTheAccountAndToken) {
    PasswordRecovery recovery;
    EXPECT_FALSE(recovery.Active());
    recovery.Begin();
    EXPECT_EQ(recovery.CurrentStep(), Step::Account);
    recovery.Submit(" ayla ", "");
    EXPECT_EQ(recovery.Account(), "ayla");

    recovery.CodeSent();
    EXPECT_EQ(recovery.CurrentStep(), Step::Code);
    EXPECT_EQ(recovery.SecondsLeft(), PasswordRecovery::CodeSeconds);
    EXPECT_EQ(recovery.Info(), PasswordRecovery::CodeSentInfo);

    recovery.CodeVerified("token-1");
    EXPECT_EQ(recovery.CurrentStep(), Step::Password);
    EXPECT_EQ(recovery.Token(), "token-1");
    EXPECT_EQ(recovery.Account(), "ayla");
    EXPECT_EQ(recovery.Info(), PasswordRecovery::CodeVerifiedInfo);

    // Finishing clears the secrets but keeps the note, so an inactive recovery can still have an
    // Info; Cancel drops both.
    recovery.PasswordChanged();
    EXPECT_FALSE(recovery.Active());
    EXPECT_EQ(recovery.Token(), "");
    EXPECT_EQ(recovery.Account(), "");
    EXPECT_EQ(recovery.Info(), PasswordRecovery::PasswordChangedInfo) << "the sign-in panel still says so";
}

TEST(PasswordRecoveryTest, StartingOverOrCancellingForgetsTheNoteAndTheSecrets) {
    for (const bool cancel : {false, true}) {
        PasswordRecovery recovery = At(Step::Password);
        // Begin is called here in the middle of a run, so it must also work as a restart without a
        // Cancel first.
        cancel ? recovery.Cancel() : recovery.Begin();
        EXPECT_EQ(recovery.CurrentStep(), cancel ? Step::None : Step::Account);
        EXPECT_FALSE(recovery.Info());
        if (cancel) {
            EXPECT_EQ(recovery.Token(), "");
            EXPECT_EQ(recovery.Account(), "");
        }
    }
}

TEST(PasswordRecoveryTest, CountdownRunsOnlyOnTheCodeStepAndAnExpiredCodeIsStillSent) {
    PasswordRecovery recovery = At(Step::Code);
    recovery.Advance(100);
    EXPECT_FLOAT_EQ(recovery.SecondsLeft(), PasswordRecovery::CodeSeconds - 100);
    // 100 seconds are already gone, so this step overshoots the end by 100. The value is read back
    // because the test accepts zero or below, as long as it then stays put.
    recovery.Advance(PasswordRecovery::CodeSeconds);
    const float expired = recovery.SecondsLeft();
    EXPECT_LE(expired, 0);
    recovery.Advance(10);
    EXPECT_EQ(recovery.SecondsLeft(), expired) << "an expired countdown stops";
    EXPECT_EQ(recovery.Submit("123456", "").What, Kind::VerifyCode) << "the server has the last word";

    PasswordRecovery password = At(Step::Password);
    const float left = password.SecondsLeft();
    password.Advance(50);
    EXPECT_EQ(password.SecondsLeft(), left);
}

TEST(PasswordRecoveryTest, ARefusedRequestCanBeSentAgain) {
    PasswordRecovery recovery = At(Step::Code);
    EXPECT_EQ(recovery.Submit("111111", "").What, Kind::VerifyCode);
    // The server refused: no answer reaches the machine, the step stays and a retry goes out.
    EXPECT_EQ(recovery.CurrentStep(), Step::Code);
    EXPECT_EQ(recovery.Submit("222222", "").Text, "222222");
    EXPECT_EQ(recovery.Account(), "ayla");
}

} // namespace
} // namespace Quorvane::Presentation
