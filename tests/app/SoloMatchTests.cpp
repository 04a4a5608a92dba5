// A whole solo match on the headless host, from the team choice to the roster again: signed in
// against the reference game server running in this process, and offline as a guest. The battle
// is played only by tapping the board and the overlay's buttons.
#include <algorithm>

#include "battle_scene/BattleView.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ReferenceServer.h"
#include "tests/battle_scene/ScriptedPlayer.h"
#include "tests/support/UiTaps.h"

namespace Quorvane::App::Testing {
namespace {

using BattleScene::BattleView;
using Presentation::AppScreen;

// Goes both into the registration request and into the title form, so the two must stay equal. Its
// 8 characters also pass the title screen's own rule of at least 6.
constexpr const char* Password = "gizli123";

// The helpers build on each other: LaunchAgainst sets the view that the rest read,
// PickTeamAndStart needs the roster on screen, and the battle helpers need the scene that
// PickTeamAndStart leaves running. An ASSERT that fails inside a helper ends only that helper, not
// the test calling it.
class SoloMatchTest : public AppTest {
protected:
    // The origin decides who answers: a ReferenceServer with real game rules, or the fixture's
    // scripted server, which records what it is sent.
    void LaunchAgainst(const std::string& origin) {
        view = &AddAppView(host, AppServices{audio, store, origin, false});
        // Passes the splash in short frames, with 0.1 s to spare, because the splash does not take
        // the whole of one long frame.
        host.StepFor(SplashScreen::SplashSeconds + 0.1f, 0.05f);
    }
    // Empties the team the account brought along, picks three and starts the bot match.
    void PickTeamAndStart() {
        // A copy, because the taps in the loop change the team while it is being walked.
        const std::vector<std::string> brought = view->Flow().Team();
        for (const std::string& name : brought) {
            // The same button takes a card into the team and puts it back, so tapping a card
            // already in the team removes it.
            Tap("Card_" + name + "/Take", FadeSeconds);
        }
        // Works only from an empty team. With NeonRay, IronBulk and VoltEdge still in it, these
        // taps would drop NeonRay and VoltEdge and add ByteHex, leaving two cards.
        for (const char* name : {"NeonRay", "VoltEdge", "ByteHex"}) {
            Tap("Card_" + std::string(name) + "/Take", FadeSeconds);
        }
        Tap("Start", FadeSeconds);
        // Matchmaking comes first even against a bot or offline; the battle screen follows some
        // frames later, hence the wait.
        ASSERT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
        ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Battle; }));
        // The flow reaches the battle screen before the stage has its scene, so one more frame
        // must run before the scene may be dereferenced.
        host.Step(Frame); // the battle scene starts
        ASSERT_NE(view->Parts().Stage.Battle(), nullptr);
        ASSERT_NE(view->Parts().Stage.Battle()->GetBattle(), nullptr);
    }
    // Plays the local side until the battle is decided.
    void PlayToTheEnd() {
        // The reference stays good for the whole loop because the scene lives as long as the
        // battle screen, and playing does not leave that screen.
        BattleView& battle = *view->Parts().Stage.Battle();
        // After each tap come two single frames and then five of 0.05 s, so the scene has reacted
        // before the player looks for its next tap.
        BattleScene::Testing::ScriptedPlayer player(battle, host, [this](glm::vec2 pixel) {
            host.Input().Tap(pixel.x, pixel.y);
            host.Step(Frame);
            host.Step(Frame);
            host.StepFor(0.25f, 0.05f);
        });
        // The bound turns a battle that never ends into a failed test instead of a hang. If every
        // step were a waiting one, it would allow 5000 x 0.05 = 250 s of game time.
        for (int step = 0; step < 5000 && !battle.FinishReported(); ++step) {
            if (BattleScene::Testing::LocalSideToAct(battle)) {
                player.PlayTurn();
            } else {
                // While the other side acts or something is still playing out, only time is
                // needed.
                host.Step(0.05f);
            }
        }
        // The loop also ends when its steps run out, so the finish has to be checked here.
        ASSERT_TRUE(battle.FinishReported());
    }
    // The overlay is not part of the interface tree, so TextAt cannot see its texts. The match is
    // on the whole string, and the battle scene must still exist.
    bool OverlayShows(const std::string& text) const {
        for (const BattleScene::OverlayItem& item : view->Parts().Stage.Battle()->OverlayItems()) {
            if (item.Text == text) {
                return true;
            }
        }
        return false;
    }
    // Makes the account on the server, then signs in with it on the title screen.
    void SignInAt(const ReferenceServer& reference, const std::string& user) {
        {
            // A client of its own makes the account, so the game's client starts signed out and
            // has to go through the title form. The block ends this client before the game is
            // launched.
            Host::HttpClient http;
            Server::GameServer signUp(http, reference.Origin());
            int done = 0;
            // The callback runs later, while PumpUntil steps the client, and writes to the local
            // counter; the wait must therefore finish inside this block.
            signUp.Register(user, "", Password, [&done](bool ok, const std::string& error) {
                EXPECT_TRUE(ok) << error;
                ++done;
            });
            ASSERT_TRUE(Quorvane::Testing::PumpUntil(http, [&done] { return done > 0; }));
        }
        LaunchAgainst(reference.Origin());
        SubmitSignIn(user, Password);
        ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Roster; }));
        host.StepFor(0.3f, Frame);
    }
    // Needs a running battle scene. A button that is not on the overlay gives no pixel, and the
    // test then fails with the button's text instead of dereferencing nothing.
    void PressOverlayButton(const std::string& text) {
        const auto pixel = BattleScene::Testing::ButtonPixel(*view->Parts().Stage.Battle(), host, text);
        ASSERT_TRUE(pixel) << text;
        host.Input().Tap(pixel->x, pixel->y);
        host.StepFor(0.1f, Frame);
    }
    // Tests for existence, not visibility: the panel is in the tree only while a result is open.
    bool ResultShown() { return Host::Testing::FindElement(view->Interface(), "ResultScreen") != nullptr; }
};

// Compares what the screen shows with what the game's client got from the server, so the test
// holds whether the scripted player wins or loses.
TEST_F(SoloMatchTest, ASignedInPlayerPlaysTheServersMatchAndSeesItsResult) {
    ReferenceServer reference;
    SignInAt(reference, "deniz");
    PickTeamAndStart();
    // Signed in, the arena and the opponent come from the server's answer to the start request,
    // not from the game's own choice.
    const Server::SoloSetup& setup = *view->GameServer()->Setup();
    EXPECT_EQ(view->Parts().Stage.Battle()->Arena().Id(), setup.arenaId);
    EXPECT_EQ(view->Flow().Opponent()->Name(), setup.opponentName);

    PlayToTheEnd();
    // The panel opens only once the server has answered the report, so LastResult may be read
    // after this wait but not before it.
    ASSERT_TRUE(StepUntil([this] { return ResultShown(); }));
    host.StepFor(0.3f, Frame);
    const Server::SoloResult& result = *view->GameServer()->LastResult();
    EXPECT_EQ(TextAt("ResultScreen/Title"), result.won ? "KAZANDIN" : "KAYBETTİN");
    // Three wordings by sign: 25 gives "+25 elmas", 0 gives "elmas değişmedi", and -10 gives "10
    // elmas" behind the true minus sign U+2212, not a hyphen. Negating the number keeps to_string
    // from adding a hyphen of its own.
    const std::string credits = result.credits == 0  ? "elmas değişmedi"
                                : result.credits > 0 ? "+" + std::to_string(result.credits) + " elmas"
                                                     : "\u2212" + std::to_string(-result.credits) + " elmas";
    EXPECT_EQ(TextAt("ResultScreen/Credits"), credits);
    const int32_t change = result.ratingAfter - result.ratingBefore;
    // Only the size of the change is looked for: from 1000 to 984 the text must contain "16
    // sinyal". An unchanged rating is left unchecked.
    if (change != 0) {
        EXPECT_NE(TextAt("ResultScreen/Rating").find(std::to_string(std::abs(change)) + " sinyal"), std::string::npos);
    }
    EXPECT_EQ(TextAt("ResultScreen/Detail"), result.won ? "Rakibini yendin." : "Bu sefer olmadı.");
    EXPECT_EQ(view->Parts().Stage.SonucMesaji(), TextAt("ResultScreen/Detail"));

    Tap("ResultScreen/Ok", FadeSeconds);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(view->Parts().Stage.Battle(), nullptr) << "the battle scene goes with the battle screen";
    // The profile is read once no request is running and a frame has passed. The account is new on
    // this server, so its wins and losses add up to exactly this match.
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    const Server::Profile& profile = *view->GameServer()->Player();
    EXPECT_EQ(profile.wins + profile.losses, 1) << "the server recorded the match";
}

TEST_F(SoloMatchTest, AGuestPlaysOfflineAndIsToldNoRewardWasGiven) {
    // The guest is launched against the scripted server on purpose: it records requests, so its
    // empty list shows further down that the match stayed offline.
    LaunchAgainst(server.Origin());
    Tap("Guest", FadeSeconds);
    PickTeamAndStart();
    // Without a server setup, the arena the flow picked is the one that must be on stage.
    EXPECT_EQ(view->Parts().Stage.Battle()->Arena().Id(), view->Flow().Arena().Id());
    PlayToTheEnd();
    host.StepFor(0.2f, Frame);
    EXPECT_EQ(view->Parts().Stage.SonucMesaji(), "Çevrimdışı maç — ödül verilmedi.");
    // Offline the outcome is told on the battle's overlay, and the player leaves by the overlay's
    // button, since no result panel opens.
    EXPECT_TRUE(OverlayShows("Çevrimdışı maç — ödül verilmedi."));
    EXPECT_FALSE(ResultShown()) << "no result panel offline";
    EXPECT_TRUE(server.Requests().empty()) << "nothing is sent offline";

    PressOverlayButton("< KADRO");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(view->Parts().Stage.Battle(), nullptr);
}

// The battle draws its controls through the overlay, outside the interface tree: the window's
// report must still hold them, or the battle's sizes would go unchecked.
TEST_F(SoloMatchTest, TheBattlesLayoutReportHoldsTheOverlaysButtonsAndTexts) {
    LaunchAgainst(server.Origin());
    Tap("Guest", FadeSeconds);
    PickTeamAndStart();
    host.StepFor(0.5f, Frame);
    const Host::Ui::LayoutReport report = view->Interface().Report();
    // The button's area and its text are in separate lists of the report, so the same string is
    // looked up in both. Each iterator is checked against the end before use.
    const auto surrender = std::find_if(report.Targets.begin(), report.Targets.end(),
                                        [](const auto& target) { return target.Name == "TESLİM OL"; });
    ASSERT_NE(surrender, report.Targets.end());
    EXPECT_GT(surrender->Rect.Width, 0);
    const auto label = std::find_if(report.Texts.begin(), report.Texts.end(),
                                    [](const auto& text) { return text.Text == "TESLİM OL"; });
    ASSERT_NE(label, report.Texts.end());
    EXPECT_GT(label->CapPixels, 0);
    // Checks the width only: the label must start no further left than the button and end no
    // further right.
    EXPECT_GE(label->Rect.X, surrender->Rect.X) << "the button's text lies inside it";
    EXPECT_LE(label->Rect.X + label->Rect.Width, surrender->Rect.X + surrender->Rect.Width);

    // Off the battle the overlay draws nothing, and what it drew last is no longer reported.
    PressOverlayButton("TESLİM OL");
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    // The first report is a copy taken during the battle, so a new one is needed to see that the
    // button is gone.
    const Host::Ui::LayoutReport roster = view->Interface().Report();
    EXPECT_TRUE(std::none_of(roster.Targets.begin(), roster.Targets.end(),
                             [](const auto& target) { return target.Name == "TESLİM OL"; }));
}

TEST_F(SoloMatchTest, ASurrenderIsReportedAndConfirmedOverTheRoster) {
    ReferenceServer reference;
    SignInAt(reference, "ilkay");
    PickTeamAndStart();
    PressOverlayButton("TESLİM OL");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster) << "surrendering leaves the battle at once";
    // The roster is already on screen while the report is on its way; the panel opens over it when
    // the answer comes.
    ASSERT_TRUE(StepUntil([this] { return ResultShown(); }));
    host.StepFor(0.3f, Frame);
    EXPECT_TRUE(view->GameServer()->LastResult()->surrendered);
    EXPECT_EQ(TextAt("ResultScreen/Title"), "KAYBETTİN");
    EXPECT_EQ(TextAt("ResultScreen/Detail"), "Teslim oldun — mağlubiyet kaydedildi.");
    Tap("ResultScreen/Ok", FadeSeconds);
    EXPECT_FALSE(ResultShown());
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
}

TEST_F(SoloMatchTest, AReportTheServerRefusesClosesTheMatchAsALossWithItsText) {
    // The answers are scripted before the launch so that each is in place when the game asks for
    // it. The profile's empty team leaves PickTeamAndStart nothing to remove.
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    server.Reply("GET", "/api/player/profile", ScriptedReply{200, R"({"displayName":"Deniz","selectedTeam":[]})"});
    server.Reply("POST", "/api/match/solo/start",
                 ScriptedReply{200, R"({"setupId":"s1","arenaId":"acik_saha","playerTeam":[],)"
                                    R"("enemyTeam":["EmberFang","GlacierMind","SableRook"],"opponentName":"Kor"})"});
    // The error text in the body is what the result panel and the stage must show.
    server.Reply("POST", "/api/match/solo/report", ScriptedReply{500, R"({"error":"Kayıt bozuk."})"});
    LaunchAgainst(server.Origin());
    SubmitSignIn("deniz", Password);
    ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Roster; }));
    host.StepFor(0.3f, Frame);
    PickTeamAndStart();
    PlayToTheEnd();
    ASSERT_TRUE(StepUntil([this] { return ResultShown(); }));
    host.StepFor(0.3f, Frame);
    // A refused report counts as a loss even if the scripted player won the battle, so the title
    // does not depend on how the fight went. Gems stay unchanged and the rating line stays empty.
    EXPECT_EQ(TextAt("ResultScreen/Title"), "KAYBETTİN");
    EXPECT_EQ(TextAt("ResultScreen/Credits"), "elmas değişmedi");
    EXPECT_EQ(TextAt("ResultScreen/Rating"), "");
    EXPECT_EQ(TextAt("ResultScreen/Detail"), "Kayıt bozuk.");
    EXPECT_EQ(view->Parts().Stage.SonucMesaji(), "Kayıt bozuk.");
}

} // namespace
} // namespace Quorvane::App::Testing
