// The match against another player against a scripted game server: the paths a live server seldom
// takes on cue — nobody to meet, a match the server forgot, a match decided but not scored, a
// board that drifted, a running match after a restart, a friendly match without a full team, and
// a tap while a poll is under way.
#include "battle_scene/BattleView.h"
#include "tests/app/AppFixture.h"
#include "tests/app/PvpAnswers.h"
#include "tests/battle_scene/ScriptedPlayer.h"
#include "tests/support/UiTaps.h"

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;

// The local side is faster: it acts first.
const std::string SetupAnswer = PvpSetupAnswer(3);

// A poll answer with no new command; `outcome` and `fingerprint` as given, the rest as a match in
// its first round.
std::string StateAnswer(int outcome, const std::string& fingerprint, bool over = false) {
    return R"({"snapshot":{"matchId":"m1","round":1,"currentUnitId":"p0","outcome":)" + std::to_string(outcome) +
           R"(,"commandCount":0,"fingerprint":")" + fingerprint + R"(","yourTeam":0,"units":[]},)" +
           R"("turnSecondsLeft":40,"commands":[],"over":)" + (over ? "true" : "false") + "}";
}

class PvpFlowTest : public AppTest {
protected:
    // The server's answers every test starts from; a test replaces some before it signs in.
    PvpFlowTest() : AppTest(1280, 720) {
        server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
        server.Reply("POST", "/api/match/queue", ScriptedReply{200, "{}"});
        server.Reply("DELETE", "/api/match/queue", ScriptedReply{200, "{}"});
        server.Reply("GET", "/api/match/m1/setup", ScriptedReply{200, SetupAnswer});
        server.Reply("POST", "/api/player/setup", ScriptedReply{200, "{}"});
    }

    // Signs in with a full team; the server knows of a running match or not.
    void SignIn(const char* activeMatch, const char* profile = TeamProfile) {
        server.Reply("GET", "/api/player/profile", ScriptedReply{200, profile});
        server.Reply("GET", "/api/match/active", ScriptedReply{200, activeMatch});
        LaunchPastSplash();
        SubmitSignIn();
        // A running match may take the player on from the roster before this looks.
        ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() != AppScreen::Title; }));
        StepGameSeconds(0.3f);
    }
    // Game time at 20 frames a second; every answer the server gives freely lands in the frame
    // that asked for it.
    void StepGameSeconds(float seconds) { StepSettled(seconds, 0.05f); }
    // The match on `m1` is announced and its battle has its first board.
    void UntilBattle() {
        ASSERT_TRUE(StepUntil(
            [this] { return view->Parts().Stage.Battle() != nullptr && view->Parts().Stage.Battle()->Model(); }));
        EXPECT_TRUE(view->Parts().Stage.Battle()->IsPvp());
    }
    bool ResultShown() { return Host::Testing::FindElement(view->Interface(), "ResultScreen") != nullptr; }
};

TEST_F(PvpFlowTest, ASearchThatFindsNobodyTurnsIntoABotMatchAfterTwelveSeconds) {
    SignIn(NoMatch);
    ASSERT_TRUE(Host::Testing::TapElement(host, view->Interface(), "Pvp", Frame));
    ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Matchmaking; }));
    StepGameSeconds(PvpMatch::PvpBotaDusmeSaniyesi - 0.6f);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    EXPECT_EQ(Requests("DELETE /api/match/queue"), 0);
    EXPECT_GE(Requests("GET /api/match/active"), 3) << "the search polls while it waits";

    ASSERT_TRUE(StepUntil([this] { return Requests("DELETE /api/match/queue") == 1; }))
        << "the queue is left for the bot";
    EXPECT_FALSE(view->Flow().IsPvpSearch()) << "the search became a match against a bot";
    EXPECT_FALSE(view->Parts().Pvp.PvpMatchId());
}

TEST_F(PvpFlowTest, ARunningMatchIsAnnouncedAndEnteredAgainAfterARestart) {
    // The set-up is held until the sign-in is done, so the announcement starts after it.
    server.Hold("GET", "/api/match/m1/setup");
    SignIn(RunningMatch);
    ASSERT_TRUE(UntilHeld(1));
    server.Release("GET", "/api/match/m1/setup");
    ASSERT_TRUE(StepUntil([this] { return view->Parts().Pvp.PvpRakipAdi().has_value(); }));
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    host.Step(Frame);
    EXPECT_EQ(TextAt("MatchScreen/Column/Found"), "RAKİP BULUNDU: Bora");
    StepGameSeconds(PvpMatch::PvpTanitimSaniyesi - 0.3f);
    EXPECT_EQ(view->Parts().Stage.Battle(), nullptr) << "the announcement lasts its 1.4 s";
    UntilBattle();
    EXPECT_EQ(Requests("POST /api/match/queue"), 0) << "no new search";
}

// What a poll answer does to the match: the answer, whether polling goes on, the screen after it,
// the text given to the board and the roster's notice.
struct PollCase {
    const char* name;
    int status;
    std::string body;
    bool polling;
    AppScreen screen;
    std::optional<std::string> boardText;
    std::optional<std::string> rosterNotice;
};

class PollAnswerTest : public PvpFlowTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(PollAnswerTest, DecidesWhetherTheMatchGoesOn) {
    const PollCase& c = GetParam();
    server.Reply("GET", "/api/match/m1", ScriptedReply{c.status, c.body});
    SignIn(RunningMatch);
    UntilBattle();
    ASSERT_TRUE(StepUntil([this] { return Requests("GET /api/match/m1") >= 1 && !view->Parts().Pvp.PvpBusy(); }));
    if (c.polling) {
        EXPECT_TRUE(StepUntil([this] { return Requests("GET /api/match/m1") >= 2; })) << "the poll goes on";
    } else {
        StepGameSeconds(3.0f);
        EXPECT_EQ(Requests("GET /api/match/m1"), 1) << "the poll stopped";
    }
    EXPECT_EQ(view->Parts().Pvp.PvpMatchId().has_value(), c.polling);
    EXPECT_EQ(view->Flow().Screen(), c.screen);
    EXPECT_EQ(view->Parts().Stage.SonucMesaji(), c.boardText);
    EXPECT_FALSE(ResultShown());
    EXPECT_EQ(view->Parts().Notices.RosterNoticeText(), c.rosterNotice);
    if (c.rosterNotice) {
        EXPECT_EQ(TextAt("RosterScreen/Hint"), *c.rosterNotice);
        ASSERT_TRUE(Host::Testing::TapElement(host, view->Interface(), "Pvp", Frame));
        EXPECT_FALSE(view->Parts().Notices.RosterNoticeText()) << "a new search clears the notice";
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, PollAnswerTest,
    ::testing::Values(PollCase{"Ongoing", 200, StateAnswer(0, ""), true, AppScreen::Battle, std::nullopt, std::nullopt},
                      PollCase{"DecidedButNotScored", 200, StateAnswer(1, ""), false, AppScreen::Battle, std::nullopt,
                               std::nullopt},
                      PollCase{"Drifted", 200, StateAnswer(0, "r9|tx|"), false, AppScreen::Battle,
                               "Sunucuyla ayrışma oluştu — maç bırakıldı.", std::nullopt},
                      PollCase{"Unknown", 404, R"({"error":"Maç bulunamadı."})", false, AppScreen::Roster,
                               "Maç sunucuda bulunamadı — sonucu geçmişten görebilirsin.",
                               "Maç sunucuda bulunamadı — sonucu geçmişten görebilirsin."},
                      PollCase{"ServerTrouble", 500, R"({"error":"Sunucu hatası."})", true, AppScreen::Battle,
                               std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<PollCase>& info) { return std::string(info.param.name); });

TEST_F(PvpFlowTest, ATapWhileAPollIsUnderWayMovesNothing) {
    server.Reply("GET", "/api/match/m1", ScriptedReply{200, StateAnswer(0, "")});
    server.Hold("GET", "/api/match/m1");
    SignIn(RunningMatch);
    UntilBattle();
    ASSERT_TRUE(StepUntil([this] { return view->Parts().Pvp.PvpBusy(); })) << "the first poll is under way";
    ASSERT_TRUE(UntilHeld(1));
    BattleScene::BattleView& battle = *view->Parts().Stage.Battle();
    ASSERT_TRUE(battle.GetPresenter()->IsPlayerTurn());
    const Core::GridPosition before = battle.GetBattle()->UnitById("p0")->Position();
    BattleScene::Testing::ScriptedPlayer player(battle, host, [this](glm::vec2 pixel) {
        host.Input().Tap(pixel.x, pixel.y);
        host.Step(Frame);
        host.Step(Frame);
    });
    player.TapTile({before.X, before.Y + 1});
    EXPECT_TRUE(view->Parts().Pvp.PvpBusy());
    EXPECT_EQ(battle.GetBattle()->UnitById("p0")->Position(), before);
    server.Open("GET", "/api/match/m1");
    ASSERT_TRUE(StepUntil([this] { return !view->Parts().Pvp.PvpBusy(); }));
    EXPECT_EQ(Requests("POST /api/match/m1/commands"), 0) << "the dropped move was never sent";
    EXPECT_EQ(battle.GetBattle()->UnitById("p0")->Position(), before);

    server.Reply("POST", "/api/match/m1/commands", ScriptedReply{200, StateAnswer(0, "")});
    player.TapTile({before.X, before.Y + 1});
    ASSERT_TRUE(StepUntil([this] { return Requests("POST /api/match/m1/commands") == 1; }))
        << "the same tap with nothing under way sends the move";
}

TEST_F(PvpFlowTest, SurrenderingIsReportedAndLeavesTheBattle) {
    server.Reply("GET", "/api/match/m1", ScriptedReply{200, StateAnswer(0, "")});
    server.Reply("POST", "/api/match/m1/surrender", ScriptedReply{200, StateAnswer(2, "", true)});
    SignIn(RunningMatch);
    UntilBattle();
    host.Step(Frame); // the overlay has drawn its button
    BattleScene::Testing::ScriptedPlayer player(*view->Parts().Stage.Battle(), host, [this](glm::vec2 pixel) {
        host.Input().Tap(pixel.x, pixel.y);
        host.Step(Frame);
        host.Step(Frame);
    });
    player.PressButton("TESLİM OL");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(view->Parts().Stage.SonucMesaji(), "Teslim oldun — mağlubiyet kaydedildi, ödül yok.");
    EXPECT_FALSE(view->Parts().Pvp.PvpMatchId());
    ASSERT_TRUE(StepUntil([this] { return Requests("POST /api/match/m1/surrender") == 1; }));
}

TEST_F(PvpFlowTest, AFriendlyMatchNeedsAFullTeam) {
    SignIn(NoMatch, R"({"playerId":"p1","displayName":"Deniz","selectedTeam":[]})");
    view->Parts().Pvp.DostlukMaciniBaslat("m1");
    EXPECT_EQ(view->Parts().Notices.ArkadasMesaji, "Önce takımını kur.");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_FALSE(view->Parts().Pvp.PvpMatchId());
    StepGameSeconds(0.5f);
    EXPECT_EQ(Requests("GET /api/match/m1/setup"), 0);
}

TEST_F(PvpFlowTest, AnAcceptedChallengeSetsUpItsMatch) {
    SignIn(NoMatch);
    view->Parts().Pvp.DostlukMaciniBaslat("m1");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    UntilBattle();
    EXPECT_EQ(Requests("POST /api/match/queue"), 0) << "a friendly match does not queue";
}

} // namespace
} // namespace Quorvane::App::Testing
