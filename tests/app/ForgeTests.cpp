// The forge on the headless host against the scripted server: choosing, seating, loading, running
// and each outcome, a lost answer and its retry with the same token, inputs refused while running,
// and the edges of the recipe table (none at all, no isotope cost, more isotopes than cells, more
// kinds of gear than rows).
#include "tests/app/ForgeFixture.h"
#include "ui/UiTheme.h"

#include "host/audio/SoundFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace Quorvane::App::Testing {
namespace {

namespace UiTheme = Ui::UiTheme;

// The colour comes in by value, so replacing its alpha leaves the theme's constant as it was. The
// tests use it to expect a palette colour drawn translucent, such as Accent at 0.85 on a line that
// leads to a slot in use.
Color WithAlpha(Color colour, float alpha) {
    colour.A = alpha;
    return colour;
}

// Follows one synthesis from the picker to the upgraded item. The order matters: Run stays
// disabled until the copies are seated and the isotopes loaded, and the answer is held back so
// that the test decides when it arrives relative to the running time.
TEST_F(ForgeTest, ChoosingSeatsTheCopiesLoadingChargesAndASuccessFillsTheReactorOneLevelUp) {
    // Both items are at level 0, which asks for two copies. The first has its two, the second is
    // one short, so only the second row's count is wrapped in the red colour tag.
    Enter({{"w_plazma", 2}, {"t_neon", 1}}, 40);
    EXPECT_EQ(TextAt("ForgePage/Balance"), "40 izotop");
    EXPECT_EQ(TextAt("ForgePage/ForgeRow0/Title"), "Plazma Kesik");
    EXPECT_EQ(TextAt("ForgePage/ForgeRow0/Sub"), "2 adet  ·  2 gerekli  ·  5 izotop");
    EXPECT_EQ(TextAt("ForgePage/ForgeRow1/Sub"), "<color=#E05C5A>1 adet</color>  ·  2 gerekli  ·  5 izotop");
    EXPECT_FALSE(Shows("ForgePage/ForgeRow2"));
    EXPECT_EQ(Reactor("Cost"), "Sağdan bir item seç");
    EXPECT_EQ(TextAt("ForgePage/Preview/Hint"), "Sağdan bir item seç.");

    // Level 0 takes two copies: they drop in at 0.06 and 0.19 s, each with its cue, and the third
    // slot stays out of use.
    const int locks = Plays("f_kilit");
    Tap("ForgePage/ForgeRow0/Pick");
    EXPECT_EQ(Plays("f_sec"), 1);
    // 0.1 s lies between the two seating times, so exactly one cue has played. The 0.4 s that
    // follow bring the total to 0.5 s, past the second.
    host.StepFor(0.1f, Frame);
    EXPECT_EQ(Plays("f_kilit"), locks + 1);
    host.StepFor(0.4f, Frame);
    EXPECT_EQ(Plays("f_kilit"), locks + 2);
    EXPECT_EQ(Forge().ForgeKey(), "w_plazma");
    EXPECT_EQ(TextAt("ForgePage/ForgeRow0/Pick/Label"), "SEÇİLİ");
    // The chosen row's own button is disabled, so the same item can't be picked a second time.
    EXPECT_FALSE(Enabled("ForgePage/ForgeRow0/Pick"));
    EXPECT_EQ(Reactor("Cost"), "2 × Plazma Kesik   +   5 izotop");
    EXPECT_EQ(Reactor("Odds"), "başarı %90  ·  başarısızlıkta %50 ihtimalle 1 tanesi kurtulur");
    EXPECT_EQ(TextAt("ForgePage/Preview/InName"), "2 ×  Plazma Kesik");
    EXPECT_EQ(TextAt("ForgePage/Preview/OutName"), "Plazma Kesik +1");
    EXPECT_EQ(TextAt("ForgePage/Preview/Hint"), "Başarısızlıkta %50 ihtimalle 1 tanesi kurtulur.");
    EXPECT_FALSE(Shows("ForgePage/Reactor/Slot2")) << "two copies, two slots";
    EXPECT_FALSE(Shows("ForgePage/Reactor/Line2"));
    EXPECT_EQ(Tint("ForgePage/Reactor/Line0"), WithAlpha(UiTheme::Accent, 0.85f));
    EXPECT_EQ(Reactor("Run/Label"), "ÖNCE İZOTOP YÜKLE");
    EXPECT_FALSE(Enabled("ForgePage/Reactor/Run"));

    // Five isotopes: four inserts and one ready cue, the newest cell large until the last is in.
    Tap("ForgePage/Reactor/Load");
    EXPECT_EQ(Reactor("Load/Label"), "YÜKLENİYOR…");
    // Read straight after the tap, with no time stepped: the first isotope goes in at once, and
    // its cell is enlarged as the newest.
    EXPECT_FLOAT_EQ(Active("ForgePage/Reactor/Cell0").Scale().x, 1.35f);
    host.StepFor(0.6f, Frame);
    // The fifth insert plays the ready cue in place of the insert cue, so five isotopes give 4 + 1
    // sounds and not 5 + 1.
    EXPECT_EQ(Plays("f_izotop"), 4);
    EXPECT_EQ(Plays("f_hazir"), 1);
    EXPECT_EQ(Forge().IzotopLoaded(), 5);
    EXPECT_FLOAT_EQ(Active("ForgePage/Reactor/Cell4").Scale().x, 1.0f);
    EXPECT_EQ(Tint("ForgePage/Reactor/Cell4"), UiTheme::Gold);
    // The number of cells shown follows the cost: five isotopes use Cell0 to Cell4, and the next
    // one stays hidden.
    EXPECT_FALSE(Shows("ForgePage/Reactor/Cell5"));
    EXPECT_EQ(Reactor("Count"), "5 / 5");
    EXPECT_EQ(Reactor("Load/Label"), "HAZNE DOLU");
    EXPECT_EQ(Reactor("Run/Label"), "REAKTÖRÜ ÇALIŞTIR");
    // An assertion that ends the test here, because with a disabled button everything below would
    // wait for a run that never began.
    ASSERT_TRUE(Enabled("ForgePage/Reactor/Run"));

    // An answer that comes after one second still shows at 3.2 s, with the consumed copies.
    server.Hold("POST", SynthesizePath);
    // The route is already on hold, so this answer is only prepared; it goes out at the Release
    // below.
    server.Reply("POST", SynthesizePath, {200, ForgeAnswer("Success", "w_plazma@1")});
    Run();
    EXPECT_EQ(Plays("f_basla"), 1);
    EXPECT_EQ(Plays("f_sarj"), 1);
    EXPECT_TRUE(Forge().ForgeBusy());
    EXPECT_EQ(Reactor("Run/Label"), "SENTEZLENİYOR…");
    EXPECT_FALSE(Shows("ForgePage/Reactor/Load"));
    // Taken from the unscaled clock right after the run begins, so the difference at the end is
    // the length of the run itself.
    const float start = host.Clock().UnscaledTime();
    ASSERT_TRUE(UntilHeld(1));
    StepSettled(1.0f);
    // The new profile has to be in place before the answer is released, since the success makes
    // the app read its stock again. It holds what the synthesis leaves: both copies gone, one item
    // a level up, and 40 - 5 = 35 isotopes.
    server.Reply("GET", "/api/player/profile", {200, ProfileWith({{"w_plazma@1", 1}, {"t_neon", 1}}, 35)});
    server.Release("POST", SynthesizePath);
    SettleNetwork();
    // Roughly 1.3 s have passed with the answer already in, well short of 3.2 s, so the reactor
    // must still be busy.
    StepSettled(0.3f);
    EXPECT_TRUE(Forge().ForgeBusy()) << "the run lasts its 3.2 s whatever the server's speed";
    UntilOutcome();
    const float elapsed = host.Clock().UnscaledTime() - start;
    // The end is noticed on a frame boundary, hence two frames of tolerance on either side of the
    // fixed length.
    EXPECT_GE(elapsed, ForgePage::ForgeAnimSeconds - 2 * Frame);
    EXPECT_LT(elapsed, ForgePage::ForgeAnimSeconds + 2 * Frame);
    EXPECT_EQ(Plays("f_basari"), 1);
    EXPECT_EQ(Forge().Message(), "SENTEZ BAŞARILI\nPlazma Kesik +1 envanterine eklendi.");
    EXPECT_EQ(LabelAt("ForgePage/Reactor/Outcome").Tint, UiTheme::Good);
    EXPECT_EQ(Forge().ForgeKey(), "w_plazma@1") << "ready to take the new item one level further";
    // The charge was spent on this run. The new item needs a fresh load of its own.
    EXPECT_EQ(Forge().IzotopLoaded(), 0);
    host.StepFor(0.5f, Frame);
    EXPECT_EQ(Reactor("Cost"), "3 × Plazma Kesik +1   +   20 izotop");
    // Level 1 takes three copies and the player owns one, so 3 - 1 = 2 are missing. The 35
    // isotopes cover the cost of 20, which leaves the items as the one shortage to report.
    EXPECT_EQ(Reactor("Odds"), "2 item eksik");
    EXPECT_EQ(LabelAt("ForgePage/Reactor/Odds").Tint, UiTheme::Bad);
    EXPECT_EQ(Reactor("Run/Label"), "İTEM EKSİK");
    EXPECT_EQ(TextAt("ForgePage/Balance"), "35 izotop");
    // Both kinds now have one copy each, so the key decides the order: t_neon comes before
    // w_plazma@1, which puts the new item in the second row.
    EXPECT_EQ(TextAt("ForgePage/ForgeRow1/Title"), "Plazma Kesik +1");
}

// What the chamber and the message show after each kind of answer.
struct Outcome {
    // Becomes the suffix of the test's name, so it must be unique in the list and made of
    // characters GoogleTest accepts there.
    const char* Name;
    ScriptedReply Answer;
    // Compared as a C string, so the text must end in a null character, including the one taken
    // through data() below.
    const char* Message;
    Color Colour;
    const char* Cue;
    // Isotopes left in the chamber out of the five loaded. It also gives the expected state of the
    // run button: above zero, the button is enabled again.
    int LoadedAfter;
};

// ForgeTest is already a GoogleTest fixture, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ForgeOutcomeTest : public ForgeTest, public ::testing::WithParamInterface<Outcome> {};

// Each case starts from the same charged chamber and differs in the server's answer alone. The
// scripted reply must be set before Run, which sends the request.
TEST_P(ForgeOutcomeTest, EachAnswerShowsItsMessageAndCueAndLeavesTheChamberAsItSays) {
    const Outcome& c = GetParam();
    Enter({{"w_plazma", 2}}, 40);
    Pick(0);
    Charge();
    server.Reply("POST", SynthesizePath, c.Answer);
    Run();
    UntilOutcome();
    EXPECT_EQ(Forge().Message(), c.Message);
    EXPECT_EQ(LabelAt("ForgePage/Reactor/Outcome").Tint, c.Colour);
    EXPECT_EQ(Plays(c.Cue), 1);
    // The profile still lists two copies after the run, so the selection has an item to stay on
    // whatever the outcome.
    EXPECT_EQ(Forge().ForgeKey(), "w_plazma") << "the item stays selected";
    EXPECT_EQ(Forge().IzotopLoaded(), c.LoadedAfter);
    // Gives the page a few frames to redraw the button from the state checked above.
    host.StepFor(0.2f, Frame);
    EXPECT_EQ(Enabled("ForgePage/Reactor/Run"), c.LoadedAfter > 0) << "a charged chamber runs again";
}

// The last three cases draw a line worth keeping. A success that names an unknown item shows the
// same text as an unreadable answer, yet it empties the chamber, because its outcome could be
// read. A refusal, or an answer with a blank outcome, reports no finished synthesis and keeps the
// five isotopes.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ForgeOutcomeTest,
    ::testing::Values(
        Outcome{"Soft",
                {200, ForgeAnswer("SoftFailure")},
                "SENTEZ BAŞARISIZ\nReaktör yükseltemedi — 1 tanesi kurtarıldı.",
                UiTheme::Gold,
                "f_soft",
                0},
        Outcome{"Hard",
                {200, ForgeAnswer("Failure")},
                "SENTEZ BAŞARISIZ\nKullanılan malzeme yok oldu.",
                UiTheme::Bad,
                "f_hard",
                0},
        Outcome{"UnknownProduct",
                {200, ForgeAnswer("Success", "x_bilinmez@1")},
                Server::GameServer::UnexpectedAnswerText.data(),
                UiTheme::Bad,
                "f_hard",
                0},
        Outcome{"Refused", {409, R"({"error":"Yeterli kopya yok."})"}, "Yeterli kopya yok.", UiTheme::Bad, "f_hard", 5},
        Outcome{"Unreadable",
                {200, R"({"outcome":""})"},
                Server::GameServer::UnexpectedAnswerText.data(),
                UiTheme::Bad,
                "f_hard",
                5}),
    [](const auto& info) { return std::string(info.param.Name); });

// The relay lets the request through and drops the answer, so the server has seen a synthesis
// whose result the client doesn't know. Sending the same token again lets both runs stand for one
// synthesis.
TEST_F(ForgeTest, ALostAnswerKeepsTheChamberChargedAndTheRetrySendsTheSameToken) {
    Enter({{"w_plazma", 2}}, 40);
    Pick(0);
    Charge();
    // The same scripted answer serves both runs: it is lost on the first and shown on the second.
    server.Reply("POST", SynthesizePath, {200, ForgeAnswer("SoftFailure")});
    relay.SetAnswersLost(true);
    Run();
    UntilOutcome();
    // Switched back after the outcome and before the second run; otherwise the retry's answer
    // would be lost as well.
    relay.SetAnswersLost(false);
    EXPECT_EQ(Forge().Message(), std::string(Server::GameServer::PostUnreachableText));
    EXPECT_EQ(Plays("f_hard"), 1);
    EXPECT_EQ(Forge().IzotopLoaded(), 5) << "the chamber stays charged";
    host.StepFor(0.2f, Frame);
    ASSERT_TRUE(Enabled("ForgePage/Reactor/Run"));
    // A copy taken before the retry, so the later, longer list can be compared with it. It may
    // hold more than one entry for the first run; the checks ask that the tokens be equal, not
    // that the request went out once.
    const std::vector<std::string> lost = Tokens();
    ASSERT_FALSE(lost.empty()) << "the request reached the server";

    Run();
    UntilOutcome();
    EXPECT_EQ(Forge().Message(), "SENTEZ BAŞARISIZ\nReaktör yükseltemedi — 1 tanesi kurtarıldı.");
    const std::vector<std::string> retried = Tokens();
    ASSERT_GT(retried.size(), lost.size());
    for (const std::string& token : retried) {
        EXPECT_EQ(token, lost.front()) << "the retry asks for the same synthesis";
    }
    // The token is 32 lowercase hexadecimal digits, which is 128 bits written out.
    EXPECT_EQ(lost.front().size(), 32u);
    EXPECT_EQ(lost.front().find_first_not_of("0123456789abcdef"), std::string::npos) << lost.front();

    // Once an outcome has come, the next run is a new synthesis.
    Charge();
    // The soft failure shown above emptied the chamber, so it was charged again before this run.
    Run();
    UntilOutcome();
    // The last token received belongs to the newest run, and it must differ from the one shared by
    // the lost run and its retry.
    EXPECT_NE(Tokens().back(), lost.front());
}

// The reactor is kept busy by a held answer while the slot, another row and the run button are
// tapped. Selection, charge and the number of runs must come through unchanged.
TEST_F(ForgeTest, WhileRunningEveryInputIsRefused) {
    // The second item has the two copies its level asks for, so its row could be picked at any
    // other time. Its disabled button is therefore due to the run and not to a shortage.
    Enter({{"w_plazma", 3}, {"t_neon", 2}}, 40);
    Pick(0);
    Charge();
    server.Hold("POST", SynthesizePath);
    server.Reply("POST", SynthesizePath, {200, ForgeAnswer("Failure")});
    Run();
    ASSERT_TRUE(UntilHeld(1));
    // Counted once the run is under way, so just the three taps below could raise it.
    const int taps = Plays("tap2");
    for (const char* path : {"ForgePage/Reactor/Slot0", "ForgePage/ForgeRow1/Pick", "ForgePage/Reactor/Run"}) {
        Tap(path);
    }
    EXPECT_FALSE(Enabled("ForgePage/ForgeRow1/Pick"));
    EXPECT_FALSE(Enabled("ForgePage/Reactor/Slot0"));
    EXPECT_EQ(Plays("tap2"), taps) << "disabled buttons play nothing";
    EXPECT_EQ(Forge().ForgeKey(), "w_plazma");
    EXPECT_EQ(Forge().IzotopLoaded(), 5);
    EXPECT_EQ(Plays("f_basla"), 1) << "no second run";
    // Leaving the page does not stop the run: its steps go on, and its outcome arrives.
    Tap("MenuPanel/Tab_kartlar");
    server.Open("POST", SynthesizePath);
    // Steps until the run ends by itself, with the menu on another page all the while.
    StepUntil([this] { return !Forge().ForgeBusy(); });
    EXPECT_EQ(Plays("f_hard"), 1);
    // One token at the server means that one synthesis was asked for, in spite of the extra tap on
    // the run button.
    EXPECT_EQ(Tokens().size(), 1u);
}

// The counterpart of the early answer: once the answer is later than the 3.2 s, the run lasts
// until it comes, and then ends without further delay.
TEST_F(ForgeTest, AnAnswerAfterFiveSecondsShowsAtFiveSecondsWithTheReactorSpinningFast) {
    Enter({{"w_plazma", 2}}, 40);
    Pick(0);
    Charge();
    server.Hold("POST", SynthesizePath);
    server.Reply("POST", SynthesizePath, {200, ForgeAnswer("Failure")});
    Run();
    ASSERT_TRUE(UntilHeld(1));
    // The angle is read once the request is held at the server, so the turn measured below covers
    // just the 5 s stepped next.
    const float spin = Active("ForgePage/Reactor/Core").Rotation();
    StepSettled(5.0f);
    EXPECT_TRUE(Forge().ForgeBusy());
    // 5 s at 18 + 6 x 5 + 220 degrees a second, less whole turns: far more than the idle rate gives.
    const float turned = std::fmod(spin - Active("ForgePage/Reactor/Core").Rotation() + 720.0f, 360.0f);
    // 268 degrees a second for 5 s make 1340, which is three whole turns and 260 degrees. The
    // angle falls as the core turns, so the old value minus the new one is the way turned; the
    // added 720 keeps fmod's argument positive, as its result takes the sign of that argument. Six
    // degrees allow for about 0.02 s of difference.
    EXPECT_NEAR(turned, std::fmod(5.0f * (18 + 6 * 5 + 220), 360.0f), 6.0f);
    // The 3.2 s are long over, but without an answer there is no outcome to sound.
    EXPECT_EQ(Plays("f_hard"), 0);
    server.Open("POST", SynthesizePath);
    // This moves the network on without stepping the host, so the answer has arrived while no
    // frame has seen it yet. The single step after it must then be enough to show the outcome.
    ASSERT_TRUE(Quorvane::Testing::PumpUntil(
        view->Http(), [this] { return view->Http().InFlight() == 0; }, &server));
    host.Step(Frame);
    EXPECT_FALSE(Forge().ForgeBusy()) << "shown in the first frame after it came";
    EXPECT_EQ(Plays("f_hard"), 1);
}

// A tap on a filled slot takes out everything at once: the selection, the seated copies and the
// loaded isotopes. Slot1 is tapped to show that it need not be the first one.
TEST_F(ForgeTest, EmptyingTheReactorFromASlot) {
    Enter({{"w_plazma", 2}}, 40);
    Pick(0);
    Charge();
    const int taps = Plays("tap2");
    Tap("ForgePage/Reactor/Slot1");
    EXPECT_FALSE(Forge().ForgeKey().has_value());
    EXPECT_EQ(Forge().IzotopLoaded(), 0);
    EXPECT_EQ(Plays("tap2"), taps + 1);
    EXPECT_EQ(Reactor("Cost"), "Sağdan bir item seç");
    EXPECT_FALSE(Shows("ForgePage/Reactor/Cell0"));
}

// The copies suffice here and the isotopes don't: 5 - 3 = 2 are missing. A load that can't be
// completed is refused as a whole, so the three at hand stay out of the chamber.
TEST_F(ForgeTest, TooFewIsotopesLoadNothing) {
    Enter({{"w_plazma", 2}}, 3);
    Pick(0);
    EXPECT_EQ(Reactor("Odds"), "2 izotop eksik");
    const int errors = Plays("error");
    Tap("ForgePage/Reactor/Load");
    EXPECT_EQ(Forge().Message(), "2 izotop eksik.");
    EXPECT_EQ(LabelAt("ForgePage/Reactor/Outcome").Tint, UiTheme::Bad);
    EXPECT_EQ(Plays("error"), errors + 1);
    // Loading puts its first isotope in at the tap, so 0.3 s would be ample for one to show up.
    host.StepFor(0.3f, Frame);
    EXPECT_EQ(Forge().IzotopLoaded(), 0);
}

// The reactor draws a slot for every copy the recipe burns, two to four, centred over the pool,
// and the cost line names the same count.
TEST_F(ForgeTest, TheReactorDrawsAsManySlotsAsTheRecipeBurnsCopies) {
    // Set before Enter, because the app asks for the recipes on its way in. The isotope cost is
    // the same at each level, so the copies are what changes between the cases.
    server.Reply("GET", "/api/forge/recipes",
                 ScriptedReply{200, R"({"maxLevel":4,"recipes":[)"
                                    R"({"fromLevel":0,"items":2,"izotop":5,"successPercent":90},)"
                                    R"({"fromLevel":1,"items":3,"izotop":5,"successPercent":90},)"
                                    R"({"fromLevel":2,"items":4,"izotop":5,"successPercent":90}]})"});
    // The picker sorts by copies, so 4, 3 and 2 of them put the highest level in row 0 and level 0
    // in row 2.
    Enter({{"w_plazma@2", 4}, {"w_plazma@1", 3}, {"w_plazma", 2}}, 40);
    const struct {
        int row;
        size_t slots;
        const char* cost;
    } cases[] = {{0, 4, "4 × Plazma Kesik +2   +   5 izotop"},
                 {1, 3, "3 × Plazma Kesik +1   +   5 izotop"},
                 {2, 2, "2 × Plazma Kesik   +   5 izotop"}};
    for (const auto& c : cases) {
        // The picks go from four slots down to two on one page, so slots left from the previous
        // item have to disappear.
        Pick(c.row);
        EXPECT_EQ(Reactor("Cost"), c.cost);
        float left = 0;
        float right = 0;
        // Runs over the full set of slots and not just those in use, to check that the rest are
        // hidden.
        for (size_t i = 0; i < ReactorCard::MaxCopies; ++i) {
            const std::string slot = "ForgePage/Reactor/Slot" + std::to_string(i);
            EXPECT_EQ(Shows(slot), i < c.slots) << c.row << " slot " << i;
            if (i < c.slots) {
                EXPECT_TRUE(Part<Host::Ui::Image>(slot + "/Item").Enabled) << c.row << " slot " << i;
                const float x = Active(slot).AnchoredPosition().x;
                // Both extremes start at zero, which lies inside a centred row. If the slots all
                // sat on one side, one extreme would stay at zero and the comparison below would
                // fail.
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        EXPECT_FLOAT_EQ(left, -right) << "centred, row " << c.row;
    }
}

// Level 1 asks for three copies and two are owned. The seating still plays out for all three
// slots, but none of them shows an item: a set is drawn complete or not at all.
TEST_F(ForgeTest, TwoCopiesOfThreeLeaveEverySlotEmpty) {
    Enter({{"w_plazma@1", 2}}, 40);
    const int locks = Plays("f_kilit");
    Pick(0);
    EXPECT_EQ(Plays("f_kilit"), locks + 3) << "three copies seat, owned or not";
    for (int i = 0; i < 3; ++i) {
        const std::string slot = "ForgePage/Reactor/Slot" + std::to_string(i);
        EXPECT_EQ(Tint(slot + "/Neon"), WithAlpha(UiTheme::Line, 0.9f)) << i;
        EXPECT_FALSE(Part<Host::Ui::Image>(slot + "/Item").Enabled) << i;
        // An empty slot has nothing to take out, so it isn't a button either.
        EXPECT_FALSE(Enabled(slot)) << i;
    }
    EXPECT_EQ(Reactor("Odds"), "1 item eksik");
    EXPECT_EQ(Reactor("Run/Label"), "İTEM EKSİK");
}

TEST_F(ForgeTest, ACostOfNoIsotopeNeverChargesAndACostAboveTheCellsShowsSixteen) {
    // Three copies sort before two, so row 0 is the level 2 item and row 1 the level 3 item.
    Enter({{"w_plazma@2", 3}, {"t_neon@3", 2}}, 40);
    Pick(0); // level 2: no isotope
    EXPECT_FALSE(Shows("ForgePage/Reactor/Cell0"));
    EXPECT_EQ(Reactor("Count"), "");
    EXPECT_EQ(Reactor("Run/Label"), "ÖNCE İZOTOP YÜKLE");
    EXPECT_FALSE(Enabled("ForgePage/Reactor/Run"));
    // The load button stays enabled at a cost of zero, while the run button goes on asking for
    // isotopes that this recipe doesn't take.
    EXPECT_TRUE(Enabled("ForgePage/Reactor/Load"));
    Charge();
    EXPECT_FALSE(Enabled("ForgePage/Reactor/Run")) << "a cost of nothing never fills the chamber";

    Pick(1); // level 3: 20 isotopes, 16 cells
    EXPECT_EQ(Forge().IzotopLoaded(), 0) << "another item starts with an empty chamber";
    // Cells are numbered from zero, so Cell15 is the sixteenth.
    EXPECT_TRUE(Shows("ForgePage/Reactor/Cell15"));
    EXPECT_EQ(Reactor("Count"), "0 / 20");
    Charge();
    // The label counts isotopes and not cells, so it reaches 20 although 16 are drawn. The balance
    // of 40 covers the cost.
    EXPECT_EQ(Reactor("Count"), "20 / 20");
    EXPECT_EQ(Reactor("Load/Label"), "HAZNE DOLU");
    EXPECT_TRUE(Enabled("ForgePage/Reactor/Run"));
}

// Level 4 has no recipe after it. The page must keep the new item selected and still have
// something to say where the cost, the hint and the load button would be.
TEST_F(ForgeTest, ASuccessAtTheTopLeavesTheItemThereWithoutTheLoadButton) {
    Enter({{"t_neon@3", 2}}, 40);
    Pick(0);
    Charge();
    // Again scripted before the run, for the reading that follows a success: one item at the top
    // level and 40 - 20 = 20 isotopes.
    server.Reply("GET", "/api/player/profile", {200, ProfileWith({{"t_neon@4", 1}}, 20)});
    server.Reply("POST", SynthesizePath, {200, ForgeAnswer("Success", "t_neon@4")});
    Run();
    UntilOutcome();
    host.StepFor(0.5f, Frame);
    EXPECT_EQ(Forge().ForgeKey(), "t_neon@4");
    EXPECT_EQ(Reactor("Cost"), "Bu item en üst seviyede");
    EXPECT_FALSE(Shows("ForgePage/Reactor/Load"));
    EXPECT_EQ(TextAt("ForgePage/Preview/Hint"), "Bu item en üst seviyede.");
    EXPECT_EQ(TextAt("ForgePage/ForgeRow0/Sub"), "1 adet  ·  en üst seviye");
}

TEST_F(ForgeTest, WithoutRecipesEveryItemReadsAsTopLevelAndTheFetchIsAskedAgainAtTheNextOpening) {
    // Has to come before Enter, or the first fetch would get the fixture's working table.
    server.Reply("GET", "/api/forge/recipes", {500, R"({"error":"Tarifler okunamadı."})"});
    Enter({{"w_plazma", 2}}, 40);
    // Long enough for many frames, so a page that asked again in each one would show in the count.
    host.StepFor(0.5f, Frame);
    EXPECT_EQ(Requests("GET /api/forge/recipes"), 1) << "a failure is not asked again every frame";
    EXPECT_EQ(TextAt("ForgePage/ForgeRow0/Sub"), "2 adet  ·  en üst seviye");
    // With no recipe known there is no step up to offer, so the row reads like an item at the top
    // level and can't be chosen.
    EXPECT_FALSE(Enabled("ForgePage/ForgeRow0/Pick"));
    EXPECT_EQ(Reactor("Outcome"), "Tarifler okunamadı.");

    server.Reply("GET", "/api/forge/recipes", {200, RecipeTable});
    // Leaving for another page and coming back is what counts as a new opening.
    Tap("MenuPanel/Tab_kartlar");
    Tap("MenuPanel/Tab_reaktor");
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    EXPECT_EQ(Requests("GET /api/forge/recipes"), 2);
    EXPECT_EQ(TextAt("ForgePage/ForgeRow0/Sub"), "2 adet  ·  2 gerekli  ·  5 izotop");
    // The earlier error text is cleared once the recipes are in.
    EXPECT_EQ(Reactor("Outcome"), "");
}

TEST_F(ForgeTest, MoreKindsThanRowsListTheFortyWithTheMostCopies) {
    Items items;
    // Each catalog item is owned in two kinds, one copy at level 0 and two at level 1, so the
    // level 1 kinds fill the top of the list.
    for (const Core::GearDefinition& item : Core::GearCatalog::Items()) {
        items.push_back({item.Id, 1});
        items.push_back({item.Id + "@1", 2});
    }
    items.push_back({"x_bilinmez", 9}); // unknown to the catalog: never listed
    // One of the entries is unknown and drops out, hence the + 1: more known kinds than rows must
    // still remain.
    ASSERT_GT(items.size(), ForgePage::RowCount + 1);
    Enter(items, 40);
    EXPECT_TRUE(Shows("ForgePage/ForgeRow39"));
    // The kinds beyond the limit get no row at all, not even a hidden one.
    EXPECT_EQ(Active("ForgePage/PickerList/Content").ChildCount(), ForgePage::RowCount);
    EXPECT_EQ(TextAt("ForgePage/ForgeRow0/Title"), "Akış Örtüsü +1") << "most copies first, then by key";
    // Rows 0 to 26 hold the 27 level 1 kinds, and row 27 starts over with the single copies. That
    // leaves 13 rows, 27 to 39, for the latter.
    EXPECT_EQ(TextAt("ForgePage/ForgeRow26/Title"), "Sıfır Nokta +1");
    EXPECT_EQ(TextAt("ForgePage/ForgeRow27/Title"), "Akış Örtüsü");
    EXPECT_EQ(TextAt("ForgePage/ForgeRow39/Title"), "Kara Delik") << "a_*, then t_* in key order";
}

// On the reference screen the reactor's contents fill its card; on a phone held sideways the card
// is shorter and they scroll inside it, the run button still under the cost and the odds, while
// the picker's wider column keeps each row's count clear of its button.
TEST_F(ForgeTest, OnAShortScreenTheReactorScrollsInsteadOfCuttingItsLowerHalf) {
    Enter({{"w_plazma", 2}}, 40);
    struct Window {
        int32_t Width, Height;
        float Density;
        bool Scrolls;
    };
    // The second window has more pixels but a higher density: 1080 / 2.625 is about 411 units of
    // height, against 1080 on the first.
    for (const Window w : {Window{1920, 1080, 1, false}, Window{2400, 1080, 2.625f, true}}) {
        SCOPED_TRACE(std::to_string(w.Width) + "x" + std::to_string(w.Height));
        host.Resize(w.Width, w.Height);
        host.App().SetDensity(w.Density);
        Settle();
        const Host::Ui::UiRect card = Active("ForgePage/Reactor").Rect();
        const Host::Ui::UiRect stage = Active("ForgePage/Reactor/Stage").FindInSubtree("Content")->Rect();
        // One unit of slack keeps rounding from passing for overflow.
        EXPECT_EQ(stage.Size().y > card.Size().y + 1, w.Scrolls);
        // Rect's y grows upwards, so the lower edge of the odds lying at or above the button's
        // upper edge means that the button is underneath.
        EXPECT_GE(Active("ForgePage/Reactor/Odds").Rect().Min.y, Active("ForgePage/Reactor/Run").Rect().Max.y);
        Element& sub = Active("ForgePage/ForgeRow0/Sub");
        Host::Ui::TextLabel& line = *sub.Get<Host::Ui::TextLabel>();
        // Compares the width the text wants at its shown size with the width its box has, so a
        // line that spilled over would be caught; half a unit is left for rounding.
        EXPECT_LE(line.Block.NaturalWidth(line.ShownSize, line.CharacterSpacing), sub.Rect().Size().x + 0.5f)
            << "the count line stays before the button: " << line.Text;
    }
}

TEST_F(ForgeTest, TheForgeHasItsAmbienceWhileItsPageShows) {
    // The clips are written before Enter, so they exist by the time the app looks for them.
    std::filesystem::create_directories(assets.Path() / "Audio");
    // 441 samples at 22050 a second are 0.02 s of mono sound: enough for a loop to play.
    const auto wav = Host::EncodeWav16(std::vector<float>(441, 0.2f), 22050, 1);
    for (const char* clip : {"QVR_FORGE_AMBIENCE_LOOP_01.wav", "QVR_AMB_HANGAR_LOOP_01.wav"}) {
        // The stream is a temporary that closes at the end of this statement, so each file is
        // complete before the app starts.
        std::ofstream(assets.Path() / "Audio" / clip, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    Enter({{"w_plazma", 2}}, 40);
    // Gives the name of the clip that is playing, without its extension, or an empty text if the
    // channel is absent, silent or has no clip.
    const auto ambience = [this] {
        const auto* channel = audio.Channel("ambience");
        return channel != nullptr && channel->Playing && channel->Clip != nullptr ? channel->Clip->Name() : "";
    };
    EXPECT_EQ(ambience(), "QVR_FORGE_AMBIENCE_LOOP_01");
    Tap("MenuPanel/Tab_kartlar");
    EXPECT_EQ(ambience(), "QVR_AMB_HANGAR_LOOP_01");
}

TEST_F(ForgeTest, ASignOutEmptiesTheReactor) {
    Enter({{"w_plazma", 2}}, 40);
    Pick(0);
    Charge();
    // Signs out with an item selected and the chamber full, the state in which the most could be
    // left behind for the next player.
    view->Parts().Title.Cikis();
    host.StepFor(0.5f, Frame);
    EXPECT_FALSE(Forge().ForgeKey().has_value());
    EXPECT_EQ(Forge().IzotopLoaded(), 0);
}

} // namespace
} // namespace Quorvane::App::Testing
