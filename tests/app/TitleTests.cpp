// The title screen: sign-in, registration, guest play, password recovery and sign-out against a
// scripted loopback game server.
#include "tests/app/AppFixture.h"
#include "tests/support/UiTaps.h"
#include "ui/UiTheme.h"

#include <nlohmann/json.hpp>

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;
using Presentation::SignInMethod;
using ResetStep = TitleScreen::ResetStep;

// Each test starts on the title screen with empty fields, scripts the server's answers, fills the
// form, submits and then looks at the flow, the texts and the recorded requests. An answer has to
// be scripted before the submission that needs it.
class TitleTest : public AppTest {
protected:
    void SetUp() override { LaunchPastSplash(); }

    // Sets the text directly, without focus or key presses; typing has its own test. "UserName"
    // names the input itself, while "UserNameField" is the container that is shown or hidden.
    void Fill(std::string_view field, std::string text) { Field(field).Text = std::move(text); }
    // Presses the submit button and waits for every request it started.
    void Submit() {
        // Also serves entries refused on the spot: no request is started, so the wait ends at
        // once. The last frame lets the screen take up the outcome.
        Click("Submit");
        ASSERT_TRUE(StepUntilIdle());
        host.Step(Frame);
    }
    // The fields of other modes stay in the tree while hidden, so being found proves nothing; the
    // element and its parents must be active.
    bool Shown(std::string_view name) { return Find(name).ActiveInHierarchy(); }
    // The element called Error carries good news too, such as a code being sent. Only its colour
    // tells the two apart.
    std::string InfoLine() { return Text("Error"); }
    Color InfoColour() { return Find("Error").Get<Host::Ui::TextLabel>()->Tint; }
    std::vector<std::string> Paths() { return server.Paths(); }
    // Requests are indexed in the order they reached the server. Asking for one that never came
    // throws, which fails the test.
    nlohmann::json Body(size_t index) { return nlohmann::json::parse(server.Requests().at(index).body); }
};

TEST_F(TitleTest, SignInLoadsTheProfileRestoresTheSetupAndOpensTheRoster) {
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    server.Reply("GET", "/api/player/profile", ScriptedReply{200, ProfileAnswer});
    Fill("UserName", "deniz");
    Fill("Password", "gizli123");
    // One submission sets off a chain of requests, each started by the one before, and the wait
    // covers them all.
    Submit();
    // On the roster, the shell asks once whether a match of this player still runs.
    EXPECT_EQ(Paths(),
              (std::vector<std::string>{"POST /api/auth/login", "GET /api/player/profile", "GET /api/match/active"}));
    // Compared as parsed JSON, so the order of the keys does not matter.
    EXPECT_EQ(Body(0), nlohmann::json({{"userName", "deniz"}, {"password", "gizli123"}}));
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(view->Flow().SignedInWith(), SignInMethod::Credentials);
    // The team and the equipment come from the scripted profile, which shows that the saved setup
    // was put back.
    EXPECT_EQ(view->Flow().Team(), (std::vector<std::string>{"NeonRay", "IronBulk", "VoltEdge"}));
    EXPECT_FALSE(view->Flow().Loadout().EquippedOn("NeonRay").empty());
}

TEST_F(TitleTest, FailedProfileFetchIsShownButTheRosterStillOpens) {
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    // With an empty body there is no server text to show, so the message is built from the status
    // code. It goes to the shared notices because the title screen has already been left.
    server.Reply("GET", "/api/player/profile", ScriptedReply{500, ""});
    Fill("UserName", "deniz");
    Fill("Password", "gizli123");
    Submit();
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(view->Parts().Notices.ServerError, "Sunucu hatasi (500).");
    EXPECT_TRUE(view->Flow().Team().empty());
}

TEST_F(TitleTest, RefusedSignInShowsTheServersTextAndSoundsOncePerSubmission) {
    server.Reply("POST", "/api/auth/login", ScriptedReply{401, R"({"error":"Şifre yanlış."})"});
    Fill("UserName", "deniz");
    Fill("Password", "yanlis99");
    // The sound is checked as a difference from this count, so earlier plays do not matter.
    const int before = Plays("error");
    Submit();
    EXPECT_EQ(InfoLine(), "Şifre yanlış.");
    EXPECT_EQ(InfoColour(), Ui::UiTheme::Bad);
    EXPECT_EQ(Plays("error"), before + 1);
    // Half a second of frames with the same error still on screen must not play the cue again.
    host.StepFor(0.5f);
    EXPECT_EQ(Plays("error"), before + 1) << "an error that stays sounds once";
    // Every submission clears the error first, so the same refusal sounds again.
    Submit();
    EXPECT_EQ(Plays("error"), before + 2);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Title);
}

TEST_F(TitleTest, SubmitWaitsWhileARequestIsUnderWay) {
    // The answer is held until every press below has come.
    server.Reply("POST", "/api/auth/login", ScriptedReply{401, R"({"error":"Yok."})"});
    // Without the hold the answer could arrive between two presses, and a second request would
    // then be allowed.
    server.Hold("POST", "/api/auth/login");
    // The fields are still empty: signing in sends whatever is there and leaves the first verdict
    // to the server.
    Click("Submit");
    ASSERT_TRUE(view->GameServer()->Busy());
    EXPECT_FALSE(Find("Submit").Get<Host::Ui::Button>()->Interactable);
    // Both ways to submit are tried while the first request is open, the button and the Enter key.
    Click("Submit");
    host.Input().PressKey(Host::Key::Enter);
    host.StepFor(0.1f, Frame);
    // Waits until the server really has the request, since a release before that would have
    // nothing to let go.
    ASSERT_TRUE(UntilHeld(1));
    server.Release("POST", "/api/auth/login");
    ASSERT_TRUE(StepUntilIdle());
    // Counted only after everything is idle, so a second request sent late would show up too.
    EXPECT_EQ(server.Requests().size(), 1u);
    host.Step(Frame);
    EXPECT_TRUE(Find("Submit").Get<Host::Ui::Button>()->Interactable);
}

TEST_F(TitleTest, ServerAcceptedNameStillMeetsTheLocalRules) {
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    server.Reply("GET", "/api/player/profile", ScriptedReply{200, ProfileAnswer});
    Fill("UserName", "deniz");
    // Five characters, one short of the local minimum. The server accepts them, yet the game stays
    // on the title: the local rules are applied after the answer, not before the request.
    Fill("Password", "12345");
    Submit();
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Title);
    EXPECT_EQ(InfoLine(), "Şifre en az 6 karakter olmalı.");
}

TEST_F(TitleTest, RegistrationWithDifferingPasswordsSendsNothing) {
    Click("Switch");
    ASSERT_TRUE(Shown("EmailField"));
    ASSERT_TRUE(Shown("PasswordAgainField"));
    EXPECT_EQ(Text("PanelTitle"), "HESAP OLUŞTUR");
    Fill("UserName", "deniz");
    Fill("Email", "deniz@example.com");
    Fill("Password", "gizli123");
    // Differs from the first password in the last character only.
    Fill("PasswordAgain", "gizli124");
    const int before = Plays("error");
    Submit();
    EXPECT_EQ(InfoLine(), "Şifreler aynı değil.");
    // A refusal made by the form itself sounds just like one from the server.
    EXPECT_EQ(Plays("error"), before + 1);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TitleTest, RegistrationSendsTheAccountAndSignsIn) {
    server.Reply("POST", "/api/auth/register", ScriptedReply{200, AuthAnswer});
    server.Reply("GET", "/api/player/profile", ScriptedReply{200, ProfileAnswer});
    Click("Switch");
    Fill("UserName", "deniz");
    Fill("Email", "deniz@example.com");
    Fill("Password", "gizli123");
    Fill("PasswordAgain", "gizli123");
    Submit();
    // Checked with an ASSERT because the body read next belongs to this request. The repeated
    // password is compared in the form and is not sent.
    ASSERT_EQ(Paths().at(0), "POST /api/auth/register");
    EXPECT_EQ(Body(0),
              nlohmann::json({{"userName", "deniz"}, {"email", "deniz@example.com"}, {"password", "gizli123"}}));
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
}

TEST_F(TitleTest, ModeSwitchChangesEveryTextAndClearsTheError) {
    struct Texts {
        const char* Title;
        const char* Intro;
        const char* Submit;
        const char* SwitchText;
        const char* Switch;
    };
    const Texts signIn{"GİRİŞ YAP", "Kaldığın yerden devam et.", "GİRİŞ YAP", "Hesabın yok mu?", "KAYIT OL"};
    const Texts registering{"HESAP OLUŞTUR", "Kadron ve kuşamın hesabına yazılır.", "HESAP AÇ", "Hesabın var mı?",
                            "GİRİŞ YAP"};
    // The button captions are children named Label, and both buttons have one, so they are reached
    // through their button and not by name alone.
    const auto expect = [this](const Texts& texts) {
        EXPECT_EQ(Text("PanelTitle"), texts.Title);
        EXPECT_EQ(Text("PanelIntro"), texts.Intro);
        EXPECT_EQ(Find("Submit").FindChild("Label")->Get<Host::Ui::TextLabel>()->Text, texts.Submit);
        EXPECT_EQ(Text("SwitchText"), texts.SwitchText);
        EXPECT_EQ(Find("Switch").FindChild("Label")->Get<Host::Ui::TextLabel>()->Text, texts.Switch);
    };
    expect(signIn);
    EXPECT_FALSE(Shown("EmailField"));
    server.Reply("POST", "/api/auth/login", ScriptedReply{401, R"({"error":"Yok."})"});
    Submit();
    // An error has to be on screen before the switch, or the empty line afterwards would prove
    // nothing.
    ASSERT_EQ(InfoLine(), "Yok.");
    Click("Switch");
    expect(registering);
    EXPECT_EQ(InfoLine(), "");
    // Switching back must restore every sign-in text, not just change the texts once.
    Click("Switch");
    expect(signIn);
}

TEST_F(TitleTest, TabMovesBetweenTheFieldsAndEnterSubmits) {
    server.Reply("POST", "/api/auth/login", ScriptedReply{401, R"({"error":"Yok."})"});
    // Nothing has focus yet, so the first Tab enters the user name and the second goes on to the
    // password. Each key or text gets a frame of its own to take effect before the next.
    host.Input().PressKey(Host::Key::Tab);
    host.Step(Frame);
    host.Input().Type("deniz");
    host.Step(Frame);
    host.Input().PressKey(Host::Key::Tab);
    host.Step(Frame);
    host.Input().Type("gizli123");
    host.Step(Frame);
    EXPECT_EQ(Field("UserName").Text, "deniz");
    EXPECT_EQ(Field("Password").Text, "gizli123");
    host.Input().PressKey(Host::Key::Enter);
    // Enter replaces the click here, so Submit() cannot be used. The wait asks for both
    // conditions, because nothing is in flight before the request has started either.
    ASSERT_TRUE(StepUntil([this] { return server.Requests().size() == 1 && view->Http().InFlight() == 0; }));
    EXPECT_EQ(Body(0)["userName"], "deniz");
}

// --- Guest play and sign-out --------------------------------------------------------------------

TEST_F(TitleTest, GuestPlaysWithoutAnAccountAndSignsOutToAnEmptyTeam) {
    Click("Guest");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(view->Flow().SignedInWith(), SignInMethod::Guest);
    // A guest is past the title without being signed in: the flow says Guest while the client
    // holds no session.
    EXPECT_FALSE(view->GameServer()->IsSignedIn());
    EXPECT_TRUE(server.Requests().empty());

    // Signing out is called directly on the title part; the frame after it lets the screen follow.
    view->Parts().Title.Cikis();
    host.Step(Frame);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Title);
    EXPECT_EQ(view->Flow().SignedInWith(), SignInMethod::None);
    EXPECT_TRUE(view->Flow().Team().empty());
    EXPECT_TRUE(Shown("TitleScreen"));
}

TEST_F(TitleTest, SignOutForgetsTheTokenTheTeamTheLoadoutAndThePasswords) {
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    server.Reply("GET", "/api/player/profile", ScriptedReply{200, ProfileAnswer});
    Fill("UserName", "deniz");
    Fill("Password", "gizli123");
    Submit();
    // These two checks make sure there is a session to forget before signing out.
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    ASSERT_TRUE(view->GameServer()->IsSignedIn());

    view->Parts().Title.Cikis();
    host.Step(Frame);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Title);
    EXPECT_FALSE(view->GameServer()->IsSignedIn());
    EXPECT_TRUE(view->Flow().Team().empty());
    EXPECT_TRUE(view->Flow().Loadout().EquippedOn("NeonRay").empty());
    // The password is wiped but the user name stays, so the same player can sign in again quickly.
    EXPECT_EQ(Field("Password").Text, "");
    EXPECT_EQ(Field("UserName").Text, "deniz");
}

TEST_F(TitleTest, EscapeFromTheRosterAsksBeforeReturningToTheTitle) {
    Click("Guest");
    host.Input().PressKey(Host::Key::Escape);
    // Gives the question time to open. The roster must still be there, since Escape alone leaves
    // nothing; only the Ok button does.
    host.StepFor(0.4f);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    ASSERT_TRUE(Host::Testing::TapElement(host, view->Interface(), "ConfirmScreen/Ok", Frame));
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Title);
}

// --- Password recovery --------------------------------------------------------------------------

class RecoveryTest : public TitleTest {
protected:
    // Can be called from any step, because pressing Forgot starts the recovery over at the
    // account. It adds one request, to /api/auth/forgot, with the spaces around the account
    // trimmed off.
    void ToCodeStep() {
        server.Reply("POST", "/api/auth/forgot", ScriptedReply{200, ""});
        Click("Forgot");
        Fill("UserName", "  deniz@example.com ");
        Submit();
        ASSERT_EQ(view->Parts().Title.CurrentResetStep(), ResetStep::Code);
    }
    std::string SubmitText() { return Find("Submit").FindChild("Label")->Get<Host::Ui::TextLabel>()->Text; }
    // Takes the container's name, such as "PasswordField", since the caption belongs to the
    // container and not to the input.
    std::string FieldLabel(std::string_view container) {
        return Find(container).FindChild("Label")->Get<Host::Ui::TextLabel>()->Text;
    }
};

// Walks the three steps in order: the account gets a code, the code gets a token, and the token
// allows a new password. One input, Password, serves for both the code and the new password and
// changes its caption and rules between them.
TEST_F(RecoveryTest, FullPathFromAccountToNewPassword) {
    Click("Forgot");
    EXPECT_EQ(view->Parts().Title.CurrentResetStep(), ResetStep::Account);
    EXPECT_EQ(Text("PanelTitle"), "ŞİFREMİ UNUTTUM");
    EXPECT_EQ(Text("PanelIntro"), "Kullanıcı adını ya da e-postanı yaz; kod gönderelim.");
    EXPECT_EQ(SubmitText(), "KOD GÖNDER");
    EXPECT_TRUE(Shown("UserNameField"));
    EXPECT_FALSE(Shown("PasswordField"));
    EXPECT_FALSE(Shown("EmailField"));
    EXPECT_FALSE(Shown("Guest"));
    EXPECT_TRUE(Shown("ForgotRow"));
    EXPECT_EQ(Text("SwitchText"), "Vazgeçtin mi?");

    ToCodeStep();
    EXPECT_EQ(Body(0), nlohmann::json({{"account", "deniz@example.com"}}));
    // The wording does not say whether the account exists.
    EXPECT_EQ(InfoLine(), "Hesap kayıtlıysa koda posta gitti. Spam klasörünü de kontrol et.");
    EXPECT_EQ(InfoColour(), Ui::UiTheme::InkSoft);
    EXPECT_EQ(SubmitText(), "DOĞRULA");
    EXPECT_EQ(FieldLabel("PasswordField"), "DOĞRULAMA KODU");
    // As a code field it takes digits only and shows them openly; the next step turns it back into
    // a hidden password field.
    EXPECT_TRUE(Field("Password").DigitsOnly);
    EXPECT_EQ(Field("Password").Content, Host::Ui::ContentType::Standard);
    EXPECT_FALSE(Shown("UserNameField"));

    server.Reply("POST", "/api/auth/verify-code", ScriptedReply{200, R"({"resetToken":"r-77"})"});
    // The spaces are there to be trimmed: the request must carry "123456".
    Fill("Password", " 123456 ");
    Submit();
    EXPECT_EQ(Body(1), nlohmann::json({{"account", "deniz@example.com"}, {"code", "123456"}}));
    ASSERT_EQ(view->Parts().Title.CurrentResetStep(), ResetStep::Password);
    EXPECT_EQ(InfoLine(), "Kod doğrulandı. Yeni şifreni belirle.");
    EXPECT_EQ(Text("PanelIntro"), "Yeni şifreni belirle.");
    EXPECT_EQ(SubmitText(), "ŞİFREYİ DEĞİŞTİR");
    EXPECT_EQ(FieldLabel("PasswordField"), "YENİ ŞİFRE");
    EXPECT_EQ(FieldLabel("PasswordAgainField"), "YENİ ŞİFRE (TEKRAR)");
    EXPECT_EQ(Field("Password").Content, Host::Ui::ContentType::Password);
    // The code must not stay behind as the start of the new password.
    EXPECT_EQ(Field("Password").Text, "");

    Fill("Password", "yepyeni1");
    Fill("PasswordAgain", "yepyeni2");
    Submit();
    EXPECT_EQ(InfoLine(), "Şifreler aynı değil.");
    // Still the account and code requests only: differing passwords are caught before anything is
    // sent.
    EXPECT_EQ(server.Requests().size(), 2u);

    server.Reply("POST", "/api/auth/reset-password", ScriptedReply{200, ""});
    // Only the second field is filled again, as the first keeps "yepyeni1" after the refusal.
    Fill("PasswordAgain", "yepyeni1");
    Submit();
    // The token from the code step stands for the account, which is not sent again.
    EXPECT_EQ(Body(2), nlohmann::json({{"resetToken", "r-77"}, {"newPassword", "yepyeni1"}}));
    EXPECT_EQ(view->Parts().Title.CurrentResetStep(), ResetStep::None);
    EXPECT_EQ(InfoLine(), "Şifren değişti. Yeni şifrenle giriş yap.");
    // The trimmed account is carried over to the sign-in form, and only the new password is left
    // to type.
    EXPECT_EQ(Field("UserName").Text, "deniz@example.com");
    EXPECT_EQ(Field("Password").Text, "");
    EXPECT_EQ(Text("PanelTitle"), "GİRİŞ YAP");
}

TEST_F(RecoveryTest, BlankEntriesAreRefusedWithoutARequest) {
    Click("Forgot");
    // Three spaces trim to nothing and count as blank.
    Fill("UserName", "   ");
    Submit();
    EXPECT_EQ(InfoLine(), "Kullanıcı adını ya da e-postanı yaz.");
    EXPECT_EQ(InfoColour(), Ui::UiTheme::Bad);
    ToCodeStep();
    Fill("Password", "  ");
    Submit();
    EXPECT_EQ(InfoLine(), "Kodu yaz.");
    // The single request is the one ToCodeStep made; neither blank entry reached the server.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(RecoveryTest, FailedStepsShowTheErrorAndSound) {
    ToCodeStep();
    server.Reply("POST", "/api/auth/verify-code", ScriptedReply{400, R"({"error":"Kod yanlış."})"});
    Fill("Password", "111111");
    const int before = Plays("error");
    Submit();
    EXPECT_EQ(view->Parts().Title.CurrentResetStep(), ResetStep::Code);
    EXPECT_EQ(InfoLine(), "Kod yanlış.");
    EXPECT_EQ(Plays("error"), before + 1);

    // A success status is not enough: without a resetToken the answer is treated as a failure,
    // with a text of the game's own.
    server.Reply("POST", "/api/auth/verify-code", ScriptedReply{200, R"({"other":1})"});
    host.StepFor(0.1f); // past the cue's cooldown
    // The code is not typed again, because a failed attempt leaves it in the field.
    Submit();
    EXPECT_EQ(InfoLine(), "Sunucudan beklenmeyen cevap geldi.");
    EXPECT_EQ(Plays("error"), before + 2);
}

TEST_F(RecoveryTest, BackToSignInForgetsTheAccountAndToken) {
    ToCodeStep();
    // During recovery the Switch button leads back to signing in instead of to registration.
    Click("Switch");
    EXPECT_EQ(view->Parts().Title.CurrentResetStep(), ResetStep::None);
    EXPECT_EQ(Text("PanelTitle"), "GİRİŞ YAP");
    EXPECT_EQ(InfoLine(), "");
    EXPECT_TRUE(Shown("Guest"));
    // Starting over asks for the account again; a code on its own goes nowhere.
    Click("Forgot");
    EXPECT_EQ(view->Parts().Title.CurrentResetStep(), ResetStep::Account);
    EXPECT_TRUE(Shown("UserNameField"));
}

TEST_F(RecoveryTest, ForgotAgainRestartsAtTheAccountStep) {
    ToCodeStep();
    // Pressed in the middle of the code step, Forgot drops that step and also clears the line
    // saying that the code was sent.
    Click("Forgot");
    EXPECT_EQ(view->Parts().Title.CurrentResetStep(), ResetStep::Account);
    EXPECT_EQ(InfoLine(), "");
}

// The time left may be zero or negative, which stands for a code that has run out.
struct CountdownCase {
    float SecondsLeft;
    const char* Intro;
};

// The fixture already derives from the test class, so the parameter comes in through
// WithParamInterface and not through TestWithParam.
class CountdownTest : public RecoveryTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, CodeStepShowsMinutesAndSecondsRoundedUp) {
    ToCodeStep();
    const CountdownCase& c = GetParam();
    // One long frame brings the countdown to the wanted time; it is not capped like the splash.
    host.Step(view->Parts().Title.ResetSeconds() - c.SecondsLeft);
    // A frame of zero length refreshes the text without using up any of the remaining time.
    host.Step(0.0f);
    EXPECT_EQ(Text("PanelIntro"), c.Intro) << "with " << view->Parts().Title.ResetSeconds() << " s left";
}

// Seconds are rounded up before they are split: 299.5 becomes 300 and shows 5:00, 60.5 becomes 61
// and shows 1:01, and 0.2 still shows 0:01. At exactly 0 the text changes to expired, so 0:00 is
// not shown.
INSTANTIATE_TEST_SUITE_P(Texts, CountdownTest,
                         ::testing::Values(CountdownCase{299.5f, "Postana gelen 6 haneli kodu yaz.  (5:00)"},
                                           CountdownCase{60.5f, "Postana gelen 6 haneli kodu yaz.  (1:01)"},
                                           CountdownCase{0.2f, "Postana gelen 6 haneli kodu yaz.  (0:01)"},
                                           CountdownCase{0.0f, "Kodun süresi doldu. Yeni kod iste."},
                                           CountdownCase{-3.0f, "Kodun süresi doldu. Yeni kod iste."}));

TEST_F(RecoveryTest, ExpiredCodeCanStillBeSent) {
    ToCodeStep();
    // Takes the countdown past its end in frames of one second.
    host.StepFor(301.0f, 1.0f);
    server.Reply("POST", "/api/auth/verify-code", ScriptedReply{200, R"({"resetToken":"r-1"})"});
    Fill("Password", "123456");
    Submit();
    // The countdown only informs the player; whether a late code still counts is up to the
    // server's answer.
    EXPECT_EQ(view->Parts().Title.CurrentResetStep(), ResetStep::Password);
}

} // namespace
} // namespace Quorvane::App::Testing
