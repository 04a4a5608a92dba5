// The ways in and out of a match, as a player meets them: Back during a battle and a search,
// Back from the roster, what the matchmaking screen shows from its first frame, failures started
// on the roster, what a player match's board says about the opponent and writes in its move log,
// and a solo setup answer that comes late. The whole shell on the headless host, against a
// scripted game server.
#include "battle_scene/BattleView.h"
#include "tests/app/AppFixture.h"
#include "tests/app/PvpAnswers.h"
#include "tests/battle_scene/ScriptedPlayer.h"
#include "tests/support/UiTaps.h"
#include "ui/UiTheme.h"

#include <algorithm>

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;

// The opponent's IronBulk is the fastest unit: the match opens on the opponent's turn.
const std::string SetupAnswer = PvpSetupAnswer(10);
// The text holds one %s, which Solo() swaps by plain string replacement. It never goes through
// printf, so a percent sign elsewhere in the JSON would need no escaping, but a second placeholder
// would stay in the answer.
constexpr const char* SoloSetup =
    R"({"setupId":"%s","arenaId":"sutunlar","playerTeam":["NeonRay","VoltEdge","ByteHex"],)"
    R"("enemyTeam":["EmberFang","GlacierMind","SableRook"],"playerLoadoutLines":[],)"
    R"("enemyLoadoutLines":[],"opponentName":"Kor-kanat","opponentRating":1444})";

// A state answer: the commands listed (wire JSON objects), the count after them, and whether the
// match is over.
std::string StateAnswer(const std::string& commands = "", int count = 0, bool over = false) {
    // The count runs over the whole match and is not taken from the list, so the caller must keep
    // the two in step: two moves come with 2, a later poll with nothing new still says 2, and one
    // further move comes alone with 3.
    return R"({"snapshot":{"matchId":"m1","round":1,"currentUnitId":"e0","outcome":0,"commandCount":)" +
           std::to_string(count) + R"(,"fingerprint":"","yourTeam":0,"units":[]},"turnSecondsLeft":40,"commands":[)" +
           commands + R"(],"over":)" + (over ? "true" : "false") + "}";
}

// Builds a solo answer that differs from its siblings only in setupId, so a test can tell which
// answer the client kept. If the template lost its placeholder, find would give npos and replace
// would throw std::out_of_range.
std::string Solo(const char* setupId) {
    std::string text = SoloSetup;
    text.replace(text.find("%s"), 2, setupId);
    return text;
}

// The constructor scripts a server on which everything succeeds, and a test then calls Reply again
// for the one route it wants to behave otherwise. The moment matters: an answer that sign-in or
// the first poll must see has to be set before SignIn or IntoPlayerMatch runs.
class MatchFlowTest : public AppTest {
protected:
    MatchFlowTest() : AppTest(1280, 720) {
        server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
        server.Reply("POST", "/api/match/queue", ScriptedReply{200, "{}"});
        server.Reply("DELETE", "/api/match/queue", ScriptedReply{200, "{}"});
        server.Reply("GET", "/api/match/m1/setup", ScriptedReply{200, SetupAnswer});
        server.Reply("GET", "/api/match/m1", ScriptedReply{200, StateAnswer()});
        server.Reply("POST", "/api/match/m1/surrender", ScriptedReply{200, StateAnswer("", 0, true)});
        server.Reply("POST", "/api/player/setup", ScriptedReply{200, "{}"});
        server.Reply("POST", "/api/match/solo/start", ScriptedReply{200, Solo("s1")});
    }

    // Scripts the profile and active-match routes itself, so an answer a test gave for either of
    // them beforehand is lost; set those after this call. The ASSERTs inside end only this helper,
    // not the test that called it.
    void SignIn(const char* activeMatch = NoMatch) {
        server.Reply("GET", "/api/player/profile", ScriptedReply{200, TeamProfile});
        server.Reply("GET", "/api/match/active", ScriptedReply{200, activeMatch});
        LaunchPastSplash();
        SubmitSignIn();
        ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() != AppScreen::Title; }));
        // Leaving the title is not enough: requests may still be running. Waiting for them to
        // finish keeps sign-in traffic out of whatever the test counts or holds next.
        ASSERT_TRUE(StepUntil([this] { return !view->Parts().Pvp.PvpBusy() && view->Http().InFlight() == 0; }));
        Settle();
    }
    // Signs in into the running match `m1` and waits for its first board.
    void IntoPlayerMatch() {
        // With a running match in the active answer, sign-in leads straight to the board and the
        // test never has to tap through a search.
        SignIn(RunningMatch);
        // The battle view can exist before it has a model, so both are waited for, the pointer
        // first because the model is read through it.
        ASSERT_TRUE(StepUntil(
            [this] { return view->Parts().Stage.Battle() != nullptr && view->Parts().Stage.Battle()->Model(); }));
        host.Step(Frame); // the overlay has drawn once
    }
    // Back is the Escape key here. It returns after two frames without waiting for a fade, so a
    // test that goes on to tap the panel calls Asks first, which settles.
    void PressBack() {
        host.Input().PressKey(Host::Key::Escape);
        host.Step(Frame);
        host.Step(Frame);
    }
    // The confirm panel's question is up and has faded in, so its buttons take taps.
    bool Asks(std::string_view title) {
        // Settling comes before the look, so a true result also means the buttons can be tapped.
        // The title is read only when the panel is shown.
        Settle();
        return Shows("ConfirmScreen") && TextAt("ConfirmScreen/Title") == title;
    }
    // Needs a board, since Battle() is dereferenced. The callback turns each pixel the player
    // picks into a real tap and steps two frames after it, so consecutive taps do not fall into
    // the same frame.
    BattleScene::Testing::ScriptedPlayer Player() {
        return BattleScene::Testing::ScriptedPlayer(*view->Parts().Stage.Battle(), host, [this](glm::vec2 pixel) {
            host.Input().Tap(pixel.x, pixel.y);
            host.Step(Frame);
            host.Step(Frame);
        });
    }
    // Matches any part of an overlay text, so a test can look for a few telling words instead of a
    // whole sentence. It reads through Battle() and so must not be called after the board has
    // gone.
    bool OverlayShows(std::string_view part) {
        const auto& items = view->Parts().Stage.Battle()->OverlayItems();
        return std::any_of(items.begin(), items.end(), [part](const BattleScene::OverlayItem& item) {
            return item.Text.find(part) != std::string::npos;
        });
    }
};

// --- Leaving a player match ----------------------------------------------------------------------

TEST_F(MatchFlowTest, BackDuringAPlayerMatchAsksAndSurrendersOnlyWhenConfirmed) {
    // Three rounds on one match: the question is cancelled by its button, then closed by a second
    // Back, then confirmed. Each of the first two must leave the match so intact that the next
    // Back asks again.
    IntoPlayerMatch();
    PressBack();
    ASSERT_TRUE(Asks("TESLİM OL"));
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Battle);
    Tap("ConfirmScreen/Cancel");
    EXPECT_FALSE(Shows("ConfirmScreen"));
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Battle) << "İPTAL keeps the match";
    EXPECT_TRUE(view->Parts().Pvp.PvpMatchId());

    PressBack();
    ASSERT_TRUE(Asks("TESLİM OL"));
    PressBack();
    EXPECT_FALSE(Shows("ConfirmScreen")) << "Back closes the question first";
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Battle);
    // Checked after both refusals, so this one zero covers the Cancel button as well as the second
    // Back.
    EXPECT_EQ(Requests("POST /api/match/m1/surrender"), 0);

    PressBack();
    ASSERT_TRUE(Asks("TESLİM OL"));
    Tap("ConfirmScreen/Ok");
    // The screen, the message and the match id are checked right after the tap, before waiting for
    // the surrender request: leaving does not hang on the server's answer.
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(view->Parts().Stage.SonucMesaji(), "Teslim oldun — mağlubiyet kaydedildi, ödül yok.");
    EXPECT_FALSE(view->Parts().Pvp.PvpMatchId());
    ASSERT_TRUE(StepUntil([this] { return Requests("POST /api/match/m1/surrender") == 1; }));
    host.Step(Frame);
    EXPECT_EQ(view->Parts().Stage.Battle(), nullptr) << "the board went with the match";
}

TEST_F(MatchFlowTest, TheNextBotBattleNeverPollsTheLeftPlayerMatch) {
    IntoPlayerMatch();
    PressBack();
    ASSERT_TRUE(Asks("TESLİM OL"));
    Tap("ConfirmScreen/Ok");
    ASSERT_TRUE(StepUntil([this] { return view->Http().InFlight() == 0; }));
    // Taken once nothing is in flight, so a poll already under way cannot be blamed on the bot
    // battle. The later check compares with this number rather than zero, because the player match
    // may have polled while it ran.
    const int polls = Requests("GET /api/match/m1");

    Settle();
    Tap("Start");
    ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Battle; }))
        << "the bot battle starts after its search";
    // Sixty steps of 0.05 s give a leftover poll time to show itself; comparing at once would
    // prove nothing.
    host.StepFor(3.0f, 0.05f);
    EXPECT_FALSE(view->Parts().Pvp.PvpMatchId());
    EXPECT_EQ(Requests("GET /api/match/m1"), polls) << "the bot battle polls no player match";
}

// --- Leaving the player search -------------------------------------------------------------------

enum class WayOut { CancelButton, BackKey, FailedSetUp };

// One test body runs once for each way out, so all of them must meet the same end: the roster, one
// DELETE to the queue and no match id.
class SearchExitTest : public MatchFlowTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(SearchExitTest, LeavesTheServersQueue) {
    // Only matters for FailedSetUp, the one case in which the active answer names m1 and its setup
    // is asked for. The other two leave while the search has found nobody.
    server.Reply("GET", "/api/match/m1/setup", ScriptedReply{500, R"({"error":"Kurulum okunamadı."})"});
    SignIn();
    // Must come after SignIn, which scripts this route itself and would otherwise take the player
    // straight into m1 without any search.
    if (GetParam() == WayOut::FailedSetUp) {
        server.Reply("GET", "/api/match/active", ScriptedReply{200, RunningMatch});
    }
    Tap("Pvp");
    ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Matchmaking; }));
    Settle();
    switch (GetParam()) {
    case WayOut::CancelButton: Tap("MatchScreen/Cancel"); break;
    case WayOut::BackKey: PressBack(); break;
    // Nothing is tapped here: the refused setup alone has to bring the player back, with the
    // server's own error text as the notice.
    case WayOut::FailedSetUp:
        ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Roster; }));
        EXPECT_EQ(view->Parts().Notices.RosterNoticeText(), "Kurulum okunamadı.");
        break;
    }
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_TRUE(StepUntil([this] { return Requests("DELETE /api/match/queue") == 1; }));
    EXPECT_FALSE(view->Parts().Pvp.PvpMatchId());
}

INSTANTIATE_TEST_SUITE_P(Ways, SearchExitTest,
                         ::testing::Values(WayOut::CancelButton, WayOut::BackKey, WayOut::FailedSetUp),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                             // The lambda's return type is deduced, so each branch has to return
                             // the same type. A bare literal in one of them would clash with the
                             // std::string() at the end and not compile.
                             switch (info.param) {
                             case WayOut::CancelButton: return std::string("CancelButton");
                             case WayOut::BackKey: return std::string("BackKey");
                             case WayOut::FailedSetUp: return std::string("FailedSetUp");
                             }
                             // None of the listed values gets here; it gives the lambda a result
                             // on the path after the switch.
                             return std::string();
                         });

// The queue's answer comes after the player went to a card's detail: nobody is left to match.
TEST_F(MatchFlowTest, AQueueAnswerAfterThePlayerLeftTheRosterLeavesTheQueue) {
    server.Reply("POST", "/api/match/queue", ScriptedReply{200, "{}"});
    // The answer stays at the server until Release, which leaves a gap between the request and its
    // answer for the player to walk away in.
    server.Hold("POST", "/api/match/queue");
    SignIn();
    Tap("Pvp");
    // Makes sure the request has reached the server before the player leaves. Without this wait
    // the test might leave the roster before there was anything to answer.
    ASSERT_TRUE(UntilHeld(1));
    Tap("Card_NeonRay/Detail");
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Loadout);
    server.Release("POST", "/api/match/queue");
    ASSERT_TRUE(StepUntil([this] { return Requests("DELETE /api/match/queue") == 1; }));
    // The late answer must not pull the player into a search: the card's detail stays up and the
    // queue place is given back in the background.
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Loadout);
    EXPECT_FALSE(view->Flow().IsPvpSearch());
}

// --- Leaving the roster --------------------------------------------------------------------------

TEST_F(MatchFlowTest, BackFromTheRosterAsksAndThenSignsOut) {
    SignIn();
    PressBack();
    ASSERT_TRUE(Asks("ÇIKIŞ YAP"));
    Tap("ConfirmScreen/Cancel");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_TRUE(view->GameServer()->IsSignedIn());

    PressBack();
    ASSERT_TRUE(Asks("ÇIKIŞ YAP"));
    Tap("ConfirmScreen/Ok");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Title);
    EXPECT_FALSE(view->GameServer()->IsSignedIn());
    EXPECT_FALSE(view->GameServer()->Player());

    // A guest after the signed-out player plays on no account.
    Settle();
    Click("Guest");
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    // The guest's name and the empty team show that neither was carried over from the account that
    // has just signed out.
    EXPECT_EQ(TextAt("RosterScreen/TopBar/Name"), "Misafir");
    EXPECT_TRUE(view->Flow().Team().empty());
}

// --- What the matchmaking screen shows -----------------------------------------------------------

TEST_F(MatchFlowTest, ABotSearchAfterAPlayerMatchStartsWithNoOpponentShown) {
    // Set before the match is entered, so the first state answer already says it is over and the
    // result panel comes without a move being played.
    server.Reply("GET", "/api/match/m1", ScriptedReply{200, StateAnswer("", 0, true)});
    IntoPlayerMatch();
    ASSERT_TRUE(StepUntil([this] { return Shows("ResultScreen"); })) << "the match is over";
    // The old opponent's name is still kept at this point. That makes the empty label below
    // meaningful: the new search must hide a name that is there to be shown.
    ASSERT_EQ(view->Parts().Pvp.PvpRakipAdi(), "Bora");
    Settle();
    Tap("ResultScreen/Ok");
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    Settle();
    Tap("Start");
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    EXPECT_EQ(TextAt("MatchScreen/Column/Found"), "") << "from the search's first frames";
}

TEST_F(MatchFlowTest, AFailedSoloSetupIsAnnouncedBeforeTheBattle) {
    server.Reply("POST", "/api/match/solo/start", ScriptedReply{500, R"({"error":"Sunucu meşgul."})"});
    SignIn();
    Tap("Start");
    // Once nothing is in flight the refusal has arrived, while the search is still on screen. The
    // frame after it lets the notice reach its label.
    ASSERT_TRUE(StepUntil([this] { return view->Http().InFlight() == 0; }));
    host.Step(Frame);
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    EXPECT_EQ(TextAt("MatchScreen/Column/Notice"), "Çevrimdışı maç — ödül verilmeyecek.");
}

// --- Failures started on the roster --------------------------------------------------------------

enum class RosterRequest { Queue, SetUp, SetupSave };

// Runs the same checks for three requests that fail in different places, so the notice text, its
// colour and the sound cannot drift apart between them.
class RosterFailureTest : public MatchFlowTest, public ::testing::WithParamInterface<RosterRequest> {};

TEST_P(RosterFailureTest, ShowsOnTheNoticeLineWithTheErrorCue) {
    constexpr const char* Refusal = R"({"error":"Sunucu şu an cevap veremiyor."})";
    // Only one route refuses in each run. In the SetUp run the queue still accepts and the search
    // finds m1, so the failure comes one step later than in the Queue run.
    switch (GetParam()) {
    case RosterRequest::Queue: server.Reply("POST", "/api/match/queue", ScriptedReply{503, Refusal}); break;
    case RosterRequest::SetUp: server.Reply("GET", "/api/match/m1/setup", ScriptedReply{503, Refusal}); break;
    case RosterRequest::SetupSave: server.Reply("POST", "/api/player/setup", ScriptedReply{503, Refusal}); break;
    }
    SignIn();
    // Counted after sign-in, so only a cue played by the failure itself can make the difference of
    // one checked at the end.
    const int errorsBefore = Plays("error");
    if (GetParam() == RosterRequest::SetupSave) {
        Tap("Card_NeonRay/Take"); // a change of the team is saved 1.2 s later
    } else {
        server.Reply("GET", "/api/match/active", ScriptedReply{200, RunningMatch}); // the search finds m1
        Tap("Pvp");
    }
    // Waits on the stored notice rather than the screen, since the save run fails only after its
    // delay. The next frame then brings the text to the hint line.
    ASSERT_TRUE(StepUntil([this] { return view->Parts().Notices.RosterNoticeText().has_value(); }));
    host.Step(Frame);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(TextAt("RosterScreen/Hint"), "Sunucu şu an cevap veremiyor.");
    EXPECT_TRUE(view->Parts().Notices.RosterNotice->IsError);
    const Element* hint = Host::Testing::FindElement(view->Interface(), "RosterScreen/Hint");
    EXPECT_EQ(hint->Get<Host::Ui::TextLabel>()->Tint, Ui::UiTheme::Bad);
    EXPECT_EQ(Plays("error"), errorsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Requests, RosterFailureTest,
                         ::testing::Values(RosterRequest::Queue, RosterRequest::SetUp, RosterRequest::SetupSave),
                         [](const ::testing::TestParamInfo<RosterRequest>& info) {
                             switch (info.param) {
                             case RosterRequest::Queue: return std::string("Queue");
                             case RosterRequest::SetUp: return std::string("SetUp");
                             case RosterRequest::SetupSave: return std::string("SetupSave");
                             }
                             return std::string();
                         });

// --- The board of a player match -----------------------------------------------------------------

TEST_F(MatchFlowTest, TheOpponentsTurnShowsThinkingAndNoPlan) {
    IntoPlayerMatch();
    const BattleScene::BattleView& battle = *view->Parts().Stage.Battle();
    // A precondition, not the point of the test: were it the player's turn, the missing plan and
    // markers below would say nothing.
    ASSERT_FALSE(battle.GetPresenter()->IsPlayerTurn()) << "the opponent's IronBulk acts first";
    EXPECT_FALSE(battle.Model()->Telegraph);
    for (const Presentation::TileView& tile : battle.Model()->Tiles) {
        EXPECT_NE(tile.Marker, Presentation::TileMarker::Threatened);
    }
    EXPECT_TRUE(OverlayShows("Rakip sırası — Bora düşünüyor…"));
    EXPECT_FALSE(OverlayShows("ne yapacağını"));
}

TEST_F(MatchFlowTest, TheMoveLogShowsBothSidesAsTheBoardAppliesThem) {
    // Kind 0 is a move and kind 2 a wait. The x and y count from zero, and the log writes x as a
    // letter and y plus one, so x 2, y 6 reads C7.
    const std::string opponentMoves =
        R"({"kind":0,"unitId":"e0","x":2,"y":6,"targetId":""},{"kind":2,"unitId":"e0","x":0,"y":0,"targetId":""})";
    server.Reply("GET", "/api/match/m1", ScriptedReply{200, StateAnswer(opponentMoves, 2)});
    IntoPlayerMatch();
    BattleScene::BattleView& battle = *view->Parts().Stage.Battle();
    ASSERT_TRUE(StepUntil([&battle] { return battle.GetPresenter()->IsPlayerTurn(); }));
    // Both moves are on the board now, so later polls list none and keep the count at 2 instead of
    // handing out the same moves again.
    server.Reply("GET", "/api/match/m1", ScriptedReply{200, StateAnswer("", 2)});
    // The log puts the newest line first: the wait was sent second and stands at the front.
    EXPECT_EQ(battle.Log(), (std::deque<std::string>{"T1  IronBulk: bekledi", "T1  IronBulk → C7"}));

    // The server refuses the move: nothing moved, nothing is written.
    server.Reply("POST", "/api/match/m1/commands", ScriptedReply{409, R"({"error":"Sıra sende değil."})"});
    // A poll may still be running. The taps wait for it, so that the busy check after them speaks
    // of the refused command.
    ASSERT_TRUE(StepUntil([this] { return !view->Parts().Pvp.PvpBusy(); }));
    BattleScene::Testing::ScriptedPlayer player = Player();
    // A move takes two taps on the same tile, and the pair must lead to exactly one command
    // request.
    player.TapTile({2, 1});
    player.TapTile({2, 1});
    ASSERT_TRUE(
        StepUntil([this] { return Requests("POST /api/match/m1/commands") == 1 && !view->Parts().Pvp.PvpBusy(); }));
    EXPECT_EQ(battle.Log().size(), 2u);

    // Taken: the board applies it and writes it.
    server.Reply("POST", "/api/match/m1/commands",
                 ScriptedReply{200, StateAnswer(R"({"kind":0,"unitId":"p0","x":2,"y":1,"targetId":""})", 3)});
    // The same tile is tapped again on purpose: it can only work if the refusal left NeonRay where
    // it stood. The answer now carries the move with count 3, two earlier ones plus this.
    player.TapTile({2, 1});
    player.TapTile({2, 1});
    ASSERT_TRUE(StepUntil([&battle] { return battle.Log().size() == 3; }));
    EXPECT_EQ(battle.Log().front(), "T1  NeonRay → C2");
}

// --- A late solo setup ---------------------------------------------------------------------------

// The first search's answer is held until the second one's has landed; once both have landed,
// the client holds the second.
TEST_F(MatchFlowTest, TheNewestSoloSetupAnswerWins) {
    server.Reply("POST", "/api/match/solo/start", ScriptedReply{200, Solo("old")});
    // Both searches' answers stay at the server, so the test and not the network decides which
    // lands first.
    server.Hold("POST", "/api/match/solo/start");
    SignIn();
    Tap("Start");
    ASSERT_TRUE(UntilHeld(1));
    Settle();
    Tap("MatchScreen/Cancel");
    // Swapped while the first request is already held, so the second search is the one that gets
    // the setup named new.
    server.Reply("POST", "/api/match/solo/start", ScriptedReply{200, Solo("new")});
    Settle();
    Tap("Start");
    ASSERT_TRUE(UntilHeld(2));
    // The index counts from zero, so 1 is the second search's answer. It overtakes the first,
    // which cancelling the search did not take back.
    server.ReleaseOutOfTurn("POST", "/api/match/solo/start", 1);
    // One answer still held and at most one request open means the second has landed. Opening the
    // route any earlier could let the old one in first and miss the case.
    ASSERT_TRUE(StepUntil([this] { return server.Held() == 1 && view->Http().InFlight() <= 1; }));
    server.Open("POST", "/api/match/solo/start");
    ASSERT_TRUE(StepUntil([this] { return view->Http().InFlight() == 0; }));
    ASSERT_TRUE(view->GameServer()->Setup());
    // The old answer arrived last, so a client that simply kept the latest arrival would hold old
    // here.
    EXPECT_EQ(view->GameServer()->Setup()->setupId, "new");
}

} // namespace
} // namespace Quorvane::App::Testing
