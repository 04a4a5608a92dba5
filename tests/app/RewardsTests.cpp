// The menu's rewards page on the headless host against the scripted server: the daily panel and
// its claim, the waiting grants and their rows, a claim and its reveal, which comes up once.
#include "app/RevealCelebration.h"
#include "core/Gear.h"
#include "host/gfx/Picture.h"
#include "tests/app/MenuFixture.h"
#include "ui/UiTheme.h"

namespace Quorvane::App::Testing {
namespace {

namespace UiTheme = Ui::UiTheme;
namespace GearCatalog = Core::GearCatalog;

constexpr const char* RewardsPath = "/api/player/rewards";
constexpr const char* DailyPath = "/api/player/daily";
// Rows follow the order of this array, so row 0 is g1 and row 5 is g6, and tests that pass a row
// and an id side by side rely on it. The entries differ so that each takes its own path to a
// title: g3 is a fragment the profile already counts, g4 carries a suffix on its item id, and g5
// has an id the gear catalogue does not know.
constexpr const char* Grants =
    R"([{"grantId":"g1","kind":"Box","sourceLabel":"Maç ödülü"},)"
    R"({"grantId":"g2","kind":"Character","characterName":"FlameNova","sourceLabel":"Sezon ödülü"},)"
    R"({"grantId":"g3","kind":"Fragment","characterName":"ByteHex","amount":2,"sourceLabel":"Maç"},)"
    R"({"grantId":"g4","kind":"Item","itemId":"w_plazma@2","sourceLabel":"Maç"},)"
    R"({"grantId":"g5","kind":"Item","itemId":"x_yok","sourceLabel":"Maç"},)"
    R"({"grantId":"g6","kind":"Credits","amount":50,"sourceLabel":"Hoş geldin"}])";

// Only the streak and today's claim vary. The fixed parts feed other expectations: ByteHex=3
// together with fragmentsNeeded 4 is what makes the fragment row read (3/4), so a change to either
// shows up in EachGrantReadsByItsKind.
std::string ProfileWith(int32_t streak, bool claimed) {
    return R"({"playerId":"p1","credits":100,"unlockedCharacters":["NeonRay"],"fragmentLines":["ByteHex=3"],)"
           R"("fragmentsNeeded":4,"dailyStreak":)" +
           std::to_string(streak) + R"(,"dailyClaimed":)" + (claimed ? "true" : "false") + "}";
}

class RewardsTest : public MenuTest {
protected:
    // The rewards answer is scripted before the sign-in, so it is in place whenever the app first
    // asks for it. By default the profile has a streak of 2 with today's daily still open. A
    // failed ASSERT in here returns from Open alone; the test that called it goes on.
    void Open(const std::string& grants = Grants, const std::string& profile = ProfileWith(2, false)) {
        server.Reply("GET", RewardsPath, ScriptedReply{200, grants});
        SignIn(profile);
        OpenMenu("oduller");
        ASSERT_TRUE(StepUntilIdle());
        host.Step(Frame);
    }
    // RowPath(5, "Sub") gives MenuPanel/RewardRow_5/Sub. Without a part the path names the row
    // itself, which is how the tests check that a row does not exist.
    static std::string RowPath(int row, std::string_view part = {}) {
        std::string path = "MenuPanel/RewardRow_" + std::to_string(row);
        return part.empty() ? path : path + "/" + std::string(part);
    }
    // Claims the row's grant, the server answering `claimed`.
    void ClaimRow(int row, const std::string& grantId, const std::string& claimed) {
        // The answer has to be scripted before the tap sends the request. The wait at the end
        // covers only the request reaching the server, not the app having handled the answer, so
        // callers go on to wait for the reveal or for idle. The row must really hold `grantId`:
        // with row 1 and "g1" the awaited request would never come.
        server.Reply("POST", "/api/player/rewards/" + grantId + "/claim", ScriptedReply{200, claimed});
        Tap(RowPath(row, "Claim"));
        const std::string claim = "POST /api/player/rewards/" + grantId + "/claim";
        ASSERT_TRUE(StepUntil([this, claim] { return Requests(claim) > 0; }));
    }
    bool RevealShown() { return Shows("MenuPanel/Reveal"); }
    void CloseReveal() {
        Settle();
        Tap("MenuPanel/Reveal/Ok");
    }
};

TEST_F(RewardsTest, EachGrantReadsByItsKind) {
    Open();
    EXPECT_EQ(TextAt("MenuPanel/Body"), "6 ödül seni bekliyor.");
    // Built from the catalogue with the same id as grant g4, so a renamed item or tier does not
    // break the test. The suffix counts for the colour too: "w_plazma@2" is expected in
    // RarityColour(0, 2), where the roster's plain "w_plazma" gets RarityColour(0, 0).
    const std::string item = GearCatalog::DisplayName("w_plazma@2") + " — " + GearCatalog::TierName("w_plazma@2");
    struct Case {
        int Row;
        std::string Title;
        Color Colour;
        const char* Claim;
    };
    // A box is the one grant whose button reads AÇ, because its content is not known until it is
    // opened; the others read AL. Row 4 shows the fallback for an unknown item: its bare id as the
    // title, in plain ink instead of a rarity colour.
    for (const Case& c :
         {Case{0, "Sandık — içinde ne var, açınca belli", UiTheme::Gold, "AÇ"},
          Case{1, "FlameNova — yeni kart", UiTheme::Accent, "AL"},
          Case{2, "ByteHex parçası ×2  (3/4)", UiTheme::Accent, "AL"}, Case{3, item, UiTheme::RarityColour(0, 2), "AL"},
          Case{4, "x_yok", UiTheme::Ink, "AL"}, Case{5, "50 elmas", UiTheme::Gold, "AL"}}) {
        // The cases share the same expectation lines, so without the trace a failure would not
        // tell which row it came from.
        SCOPED_TRACE(c.Row);
        EXPECT_EQ(TextAt(RowPath(c.Row, "Title")), c.Title);
        EXPECT_EQ(LabelAt(RowPath(c.Row, "Title")).Tint, c.Colour);
        EXPECT_EQ(TextAt(RowPath(c.Row, "Claim/Label")), c.Claim);
    }
    EXPECT_EQ(TextAt(RowPath(5, "Sub")), "Hoş geldin");
    EXPECT_FALSE(Shows(RowPath(6)));
    EXPECT_FALSE(Part<Host::Ui::Image>(RowPath(4, "Icon")).Enabled) << "an item the game does not know has no picture";
    EXPECT_EQ(Tint(RowPath(0, "Icon")), UiTheme::Gold);
}

TEST_F(RewardsTest, MoreThanThirtyGrantsListThirtyAndCountThemAll) {
    std::string grants = "[";
    // i runs from 0 to 30, which makes 31 grants, one more than the list shows. Rows 0 to 29 exist
    // and the child count of 30 rules out a row 30, while the heading still counts all 31.
    for (int i = 0; i < 31; ++i) {
        grants += (i == 0 ? "" : ",") + std::string(R"({"grantId":"g)") + std::to_string(i) +
                  R"(","kind":"Credits","amount":5})";
    }
    Open(grants + "]");
    EXPECT_EQ(TextAt("MenuPanel/Body"), "31 ödül seni bekliyor.");
    EXPECT_TRUE(Shows(RowPath(29)));
    EXPECT_EQ(Active("MenuPanel/RewardList").FindInSubtree("Content")->ChildCount(), 30u);
}

TEST_F(RewardsTest, NoGrantsSaySoAndTheTabAsksAgain) {
    Open("[]");
    EXPECT_EQ(TextAt("MenuPanel/Body"), "Bekleyen ödül yok. Maç oyna, sandık düşebilir.");
    EXPECT_FALSE(Shows(RowPath(0)));
    // Requests are compared with this count, not with a fixed number, so whatever the sign-in and
    // the opening asked is left out. Half a second of frames must add none, and tapping the tab
    // that is already open must add exactly one.
    const int asked = Requests(std::string("GET ") + RewardsPath);
    StepSettled(0.5f);
    EXPECT_EQ(Requests(std::string("GET ") + RewardsPath), asked) << "asked once per opening";
    Tap("MenuPanel/Tab_oduller");
    ASSERT_TRUE(StepUntil([&] { return Requests(std::string("GET ") + RewardsPath) == asked + 1; }));
}

struct DailyCase {
    int32_t Streak;
    bool Claimed;
    const char* Title;
    const char* Sub;
    const char* Label;
};

// WithParamInterface adds only GetParam(). TestWithParam would bring in ::testing::Test a second
// time, next to the one RewardsTest already derives from.
class DailyPanelTest : public RewardsTest, public ::testing::WithParamInterface<DailyCase> {};

TEST_P(DailyPanelTest, TheDailyPanelCountsTheStreak) {
    const DailyCase& c = GetParam();
    Open("[]", ProfileWith(c.Streak, c.Claimed));
    EXPECT_EQ(TextAt("MenuPanel/Daily/Title"), c.Title);
    EXPECT_EQ(TextAt("MenuPanel/Daily/Sub"), c.Sub);
    EXPECT_EQ(TextAt("MenuPanel/Daily/Claim/Label"), c.Label);
    // One flag drives both: once today's daily is claimed the button no longer takes taps and the
    // panel drops from the raised surface to the plain one.
    EXPECT_EQ(Part<Host::Ui::Button>("MenuPanel/Daily/Claim").Interactable, !c.Claimed);
    EXPECT_EQ(Tint("MenuPanel/Daily"), c.Claimed ? UiTheme::Surface : UiTheme::SurfaceRaised);
}

// An open day shows the streak plus one, a claimed day the streak itself: streak 2 reads day 3
// while open, streak 3 reads day 3 once claimed. The gems are 50 on day 1 and 10 more each day up
// to 110 on day 7, so day 3 gives 70. After a claim the text speaks of tomorrow: streak 3 promises
// day 4's 80, and streak 9 stays at the cap of 110. From day 7 the open text changes to the one
// for the highest reward.
INSTANTIATE_TEST_SUITE_P(
    Streaks, DailyPanelTest,
    ::testing::Values(DailyCase{0, false, "GÜNLÜK GİRİŞ  ·  1. gün",
                                "Bugün 50 elmas. Seri sürerse her gün artar; 7. günden sonra her gün 110.", "AL"},
                      DailyCase{2, false, "GÜNLÜK GİRİŞ  ·  3. gün",
                                "Bugün 70 elmas. Seri sürerse her gün artar; 7. günden sonra her gün 110.", "AL"},
                      DailyCase{6, false, "GÜNLÜK GİRİŞ  ·  7. gün",
                                "Bugün 110 elmas. En yüksek günlük ödül: seri sürdükçe her gün 110.", "AL"},
                      DailyCase{11, false, "GÜNLÜK GİRİŞ  ·  12. gün",
                                "Bugün 110 elmas. En yüksek günlük ödül: seri sürdükçe her gün 110.", "AL"},
                      DailyCase{3, true, "GÜNLÜK GİRİŞ  ·  3. gün alındı",
                                "Yarın 80 elmas. Bir gün atlarsan seri 50 elmastan yeniden başlar.", "ALINDI"},
                      DailyCase{9, true, "GÜNLÜK GİRİŞ  ·  9. gün alındı",
                                "Yarın 110 elmas. Bir gün atlarsan seri 50 elmastan yeniden başlar.", "ALINDI"}));

TEST_F(RewardsTest, TheDailyClaimRevealsItsGemsOnce) {
    Open("[]");
    // The answer grants 40 although the panel offers 70 for day 3, so the +40 on the card can only
    // come from the server's answer and not from the panel's own sum. The profile scripted next
    // already has the day claimed, so a profile fetched after the claim agrees with it.
    server.Reply("POST", DailyPath, ScriptedReply{200, R"({"granted":true,"streak":3,"credits":40})"});
    server.Reply("GET", "/api/player/profile", ScriptedReply{200, ProfileWith(3, true)});
    const int cues = Plays("reward");
    Tap("MenuPanel/Daily/Claim");
    ASSERT_TRUE(StepUntil([this] { return RevealShown(); }));
    EXPECT_EQ(TextAt("MenuPanel/Reveal/Card/Title"), "GÜNLÜK GİRİŞ");
    EXPECT_EQ(TextAt("MenuPanel/Reveal/Card/Text"), "+40 elmas");
    EXPECT_EQ(Tint("MenuPanel/Reveal/Card/Icon"), UiTheme::Gem);
    ASSERT_TRUE(StepUntil([this] { return TextAt("MenuPanel/Daily/Claim/Label") == "ALINDI"; }));
    StepSettled(0.5f);
    EXPECT_EQ(Plays("reward"), cues + 1) << "the cue plays once for the reveal";

    // Counted before the card is closed, because closing it is what asks for the profile again.
    // That fresh profile still describes the same claimed day, and it must not bring the card
    // back.
    const int profiles = Requests("GET /api/player/profile");
    CloseReveal();
    EXPECT_FALSE(RevealShown());
    ASSERT_TRUE(StepUntil([&] { return Requests("GET /api/player/profile") == profiles + 1; }));
    StepSettled(0.5f);
    EXPECT_FALSE(RevealShown()) << "the same daily never comes up twice";
    EXPECT_EQ(Requests(std::string("POST ") + DailyPath), 1);
}

TEST_F(RewardsTest, ADailyAlreadyClaimedRevealsNothing) {
    Open("[]");
    // With granted false there is nothing to celebrate, yet the panel must still end up claimed.
    // The title then reads day 2, the streak itself, where an open day with the same streak would
    // read day 3.
    server.Reply("POST", DailyPath, ScriptedReply{200, R"({"granted":false,"alreadyClaimed":true,"streak":2})"});
    server.Reply("GET", "/api/player/profile", ScriptedReply{200, ProfileWith(2, true)});
    Tap("MenuPanel/Daily/Claim");
    ASSERT_TRUE(StepUntil([this] { return TextAt("MenuPanel/Daily/Claim/Label") == "ALINDI"; }));
    StepSettled(0.3f);
    EXPECT_FALSE(RevealShown());
    EXPECT_EQ(TextAt("MenuPanel/Daily/Title"), "GÜNLÜK GİRİŞ  ·  2. gün alındı");
}

TEST_F(RewardsTest, AFailedDailyOrClaimShowsTheServersWordsUnderTheCount) {
    Open();
    server.Reply("POST", DailyPath, ScriptedReply{409, R"({"error":"Bugün alındı."})"});
    Tap("MenuPanel/Daily/Claim");
    // The wait watches the stored message, which can be set before the page has drawn it; the
    // extra frame lets the body text catch up. The count stays at 6, since a refused request takes
    // no grant away.
    ASSERT_TRUE(StepUntil([this] { return view->Parts().Notices.RewardMessage == "Bugün alındı."; }));
    host.Step(Frame);
    EXPECT_EQ(TextAt("MenuPanel/Body"), "6 ödül seni bekliyor.\n<color=#E05C5A>Bugün alındı.</color>");

    // The second failure replaces the first message instead of adding a line, so the body never
    // holds more than the count and the latest error.
    server.Reply("POST", "/api/player/rewards/g2/claim", ScriptedReply{404, R"({"error":"Ödül bulunamadı."})"});
    Tap(RowPath(1, "Claim"));
    ASSERT_TRUE(StepUntil([this] { return view->Parts().Notices.RewardMessage == "Ödül bulunamadı."; }));
    host.Step(Frame);
    EXPECT_EQ(TextAt("MenuPanel/Body"), "6 ödül seni bekliyor.\n<color=#E05C5A>Ödül bulunamadı.</color>");
    EXPECT_FALSE(RevealShown());
}

TEST_F(RewardsTest, AnOpenedBoxIsRevealedOnceAndTheSameGrantNeverAgain) {
    Open();
    const int cues = Plays("reward");
    ClaimRow(0, "g1", R"({"grantId":"g1","kind":"Box","opened":"VoltEdge parçası ×3"})");
    ASSERT_TRUE(StepUntil([this] { return RevealShown(); }));
    EXPECT_EQ(TextAt("MenuPanel/Reveal/Card/Title"), "SANDIKTAN ÇIKTI");
    EXPECT_EQ(TextAt("MenuPanel/Reveal/Card/Text"), "VoltEdge parçası ×3");
    // Everything the claim set off has to be answered before the cue is counted. Had a later
    // answer shown the reveal again, the cue would have played a second time.
    ASSERT_TRUE(StepUntilIdle());
    StepSettled(0.3f);
    EXPECT_EQ(Plays("reward"), cues + 1);
    CloseReveal();
    // The scripted list still holds all six grants after the claim, so a list that is asked for
    // again leaves g2 in row 1 for the next claim.
    ASSERT_TRUE(StepUntilIdle());

    // A claim answered with the grant already revealed brings no second card.
    ClaimRow(1, "g2", R"({"grantId":"g1","kind":"Box","opened":"VoltEdge parçası ×3"})");
    ASSERT_TRUE(StepUntilIdle());
    StepSettled(0.3f);
    EXPECT_FALSE(RevealShown());
    EXPECT_EQ(Plays("reward"), cues + 1);
}

struct RevealCase {
    const char* Claimed;
    const char* Title;
    // A std::string, unlike its neighbours, because one case takes its text from a GearCatalog
    // call and not from a literal.
    std::string Text;
};

class RevealTest : public RewardsTest, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(RevealTest, TheRevealNamesWhatCameOut) {
    Open();
    // Every case claims the same row, listed as a character, and only the answer differs. A card
    // reading "+75 elmas" for that row shows that the reveal goes by the claim's answer and not by
    // the listed grant. An item's card has the name alone, without the tier its row adds.
    ClaimRow(1, "g2", GetParam().Claimed);
    ASSERT_TRUE(StepUntil([this] { return RevealShown(); }));
    EXPECT_EQ(TextAt("MenuPanel/Reveal/Card/Title"), GetParam().Title);
    EXPECT_EQ(TextAt("MenuPanel/Reveal/Card/Text"), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RevealTest,
    ::testing::Values(RevealCase{R"({"grantId":"g2","kind":"Character","characterName":"FlameNova"})", "KAZANDIN",
                                 "FlameNova — yeni kart"},
                      RevealCase{R"({"grantId":"g2","kind":"Item","itemId":"w_plazma@2"})", "KAZANDIN",
                                 GearCatalog::DisplayName("w_plazma@2")},
                      RevealCase{R"({"grantId":"g2","kind":"Credits","amount":75})", "KAZANDIN", "+75 elmas"}));

// What came out of a box, as the server names it, picks the reveal's packaged picture (told apart
// here by their widths), its colour and the celebration's size; an older server's answer without
// the name shows the gem. A packaged picture shows its own colours; an icon takes the kind's.
struct PictureCase {
    // Spliced into the claim's answer as raw JSON, without quotes around it, so the text null
    // becomes a JSON null and stands for an answer that does not name the content.
    const char* Granted;
    const char* Item; // the gear id granted, if any
    int32_t Width;
    RevealTier Tier;
    Color Tint;
};

class RevealPictureTest : public RewardsTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(RevealPictureTest, TheRevealShowsThePictureOfWhatCameOut) {
    // Widths 11 to 17 occur once each, so the width of the picture shown tells which file was
    // loaded. They are written before the claim, so that the reveal finds them when it looks for
    // its picture.
    const std::pair<const char*, int32_t> pictures[] = {
        {"Items/w_golge", 11},       {"Items/w_ark", 12},  {"Items/w_nabiz", 13}, {"Portraits/ByteHex", 14},
        {"Portraits/FlameNova", 15}, {"Icons/izotop", 16}, {"Icons/elmas", 17}};
    for (const auto& [path, width] : pictures) {
        const std::filesystem::path file = assets.Path() / (std::string(path) + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(Host::WritePng(file, Host::Image(width, 4)));
    }
    Open();
    // The `opened` text is the same in every case, which leaves `granted` as the only thing that
    // can decide the picture, the tint and the tier.
    ClaimRow(0, "g1",
             std::string(R"({"grantId":"g1","kind":"Box","opened":"bir şey","granted":)") + GetParam().Granted + "}");
    ASSERT_TRUE(StepUntil([this] { return RevealShown(); }));
    const std::string icon = "MenuPanel/Reveal/Card/Icon";
    const Host::Ui::Image& picture = Part<Host::Ui::Image>(icon);
    ASSERT_NE(picture.Picture, nullptr);
    EXPECT_EQ(picture.Picture->Rect.Width, GetParam().Width);
    EXPECT_EQ(picture.Tint, GetParam().Tint);
    EXPECT_EQ(Active(icon).GetBehaviour<RevealCelebration>()->Tier(), GetParam().Tier);
    // Only gear has a rarity to frame the card in. Where ById finds nothing the border goes
    // unchecked, so a new gear case must spell its id exactly as the catalogue does.
    if (const Core::GearDefinition* gear = GearCatalog::ById(GetParam().Item)) {
        EXPECT_EQ(Tint("MenuPanel/Reveal/Card/Border"), UiTheme::RarityColour(gear->Rarity)) << "framed in its rarity";
    }
}

// White multiplies a picture's pixels by one and leaves them unchanged.
constexpr Color AsItIs{1, 1, 1, 1};
INSTANTIATE_TEST_SUITE_P(
    Kinds, RevealPictureTest,
    ::testing::Values(
        PictureCase{R"({"kind":"Item","key":"w_golge","amount":1})", "w_golge", 11, RevealTier::Grand, AsItIs},
        PictureCase{R"({"kind":"Item","key":"w_ark","amount":1})", "w_ark", 12, RevealTier::Rare, AsItIs},
        PictureCase{R"({"kind":"Item","key":"w_nabiz","amount":1})", "w_nabiz", 13, RevealTier::Small, AsItIs},
        PictureCase{R"({"kind":"Fragment","key":"ByteHex","amount":3})", "", 14, RevealTier::Rare, AsItIs},
        PictureCase{R"({"kind":"Character","key":"FlameNova","amount":1})", "", 15, RevealTier::Grand, AsItIs},
        PictureCase{R"({"kind":"Izotop","key":"","amount":20})", "", 16, RevealTier::Small, UiTheme::Gold},
        PictureCase{R"({"kind":"Credits","key":"","amount":75})", "", 17, RevealTier::Small, UiTheme::Gem},
        PictureCase{"null", "", 17, RevealTier::Small, UiTheme::Gem}));

// The celebration lands within its time whatever the tier: the picture ends at its full size.
TEST_F(RewardsTest, TheCelebrationSettlesAtFullSize) {
    Open();
    ClaimRow(
        3, "g4",
        R"({"grantId":"g4","kind":"Item","itemId":"w_kiyam","granted":{"kind":"Item","key":"w_kiyam","amount":1}})");
    ASSERT_TRUE(StepUntil([this] { return RevealShown(); }));
    // The reference is kept while the animation runs, so both scale checks read the same element:
    // below 1 after the first frame, exactly 1 at the end.
    const Element& picture = Active("MenuPanel/Reveal/Card/Icon");
    host.Step(Frame);
    EXPECT_LT(picture.Scale().x, 1.0f) << "it starts small";
    // Runs a tenth of a second past the celebration's length, so that rounding in the frame steps
    // cannot leave the last bit of growth undone before the exact comparison.
    for (float t = 0; t < RevealCelebration::Seconds + 0.1f; t += Frame) {
        host.Step(Frame);
    }
    EXPECT_FLOAT_EQ(picture.Scale().x, 1.0f);
    EXPECT_GT(Part<Host::Ui::Image>("MenuPanel/Reveal/Card/Glow").Tint.A, 0.4f) << "a legendary glow stays";
}

TEST_F(RewardsTest, TheToursClaimGoesThroughThePage) {
    Open();
    server.Reply("POST", "/api/player/rewards/g1/claim",
                 ScriptedReply{200, R"({"grantId":"g1","kind":"Box","opened":"+120 elmas"})"});
    // Called directly, without a tap on a row. It has to pick the first grant of the list, g1, and
    // send its claim exactly once.
    view->Parts().Menu.Rewards().ClaimFirstReward();
    ASSERT_TRUE(StepUntil([this] { return RevealShown(); }));
    EXPECT_EQ(TextAt("MenuPanel/Reveal/Card/Title"), "SANDIKTAN ÇIKTI");
    EXPECT_EQ(TextAt("MenuPanel/Reveal/Card/Text"), "+120 elmas");
    EXPECT_EQ(Requests("POST /api/player/rewards/g1/claim"), 1);
}

TEST_F(RewardsTest, TheResultsBoxLineLeadsToTheRewards) {
    Open();
    // Open left the menu on the rewards page, so it is closed first; otherwise the checks below
    // would hold without the tap doing anything. The last argument of the next call is what gives
    // the result panel its box line.
    view->Parts().Menu.Close();
    view->Parts().Result.SonucEkraniniAc(true, 12, std::nullopt, 0, true);
    Settle();
    const int asked = Requests(std::string("GET ") + RewardsPath);
    Tap("ResultScreen/Box");
    EXPECT_FALSE(Shows("ResultScreen"));
    EXPECT_TRUE(view->Parts().Navigation.MenuOpen());
    EXPECT_EQ(view->Parts().Navigation.MenuPage(), "oduller");
    ASSERT_TRUE(StepUntil([&] { return Requests(std::string("GET ") + RewardsPath) == asked + 1; }))
        << "the box the match dropped is fetched";
}

TEST_F(RewardsTest, SigningOutForgetsTheGrantsTheRevealAndTheMessage) {
    Open();
    ClaimRow(1, "g2", R"({"grantId":"g2","kind":"Character","characterName":"FlameNova"})");
    ASSERT_TRUE(StepUntil([this] { return RevealShown(); }));
    // With no answer of the first session outstanding, what the next checks find empty was emptied
    // by the sign-out itself.
    ASSERT_TRUE(StepUntilIdle());
    view->Parts().Title.Cikis();
    EXPECT_TRUE(view->GameServer()->Rewards().empty());
    EXPECT_FALSE(view->GameServer()->LastClaimed().has_value());

    // The second session gets an error in place of a list. Grants left over from the first player
    // would therefore still be counted in the body, which must instead say that none are waiting.
    server.Reply("GET", RewardsPath, ScriptedReply{503, R"({"error":"Ödüller kapalı."})"});
    const int asked = Requests(std::string("GET ") + RewardsPath);
    SignInAgain("deniz");
    view->Parts().Navigation.ShowMenuPage("oduller");
    ASSERT_TRUE(StepUntil([&] { return Requests(std::string("GET ") + RewardsPath) == asked + 1; }));
    ASSERT_TRUE(StepUntil([this] { return view->Parts().Notices.RewardMessage.has_value(); }));
    host.Step(Frame);
    EXPECT_FALSE(RevealShown()) << "the card of the player before is gone";
    EXPECT_EQ(TextAt("MenuPanel/Body"),
              "Bekleyen ödül yok. Maç oyna, sandık düşebilir.\n<color=#E05C5A>Ödüller kapalı.</color>");
    view->Parts().Title.Cikis();
    EXPECT_FALSE(view->Parts().Notices.RewardMessage.has_value());
}

} // namespace
} // namespace Quorvane::App::Testing
