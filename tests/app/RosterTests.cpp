// The roster, the matchmaking screen of a solo search, the modal panels and the delayed setup
// save, on the headless host against a scripted loopback game server.
#include "app/AppView.h"
#include "app/ShellParts.h"
#include "audio/UiSound.h"
#include "host/audio/SoundFile.h"
#include "tests/app/AppFixture.h"
#include "tests/support/UiTaps.h"
#include "ui/UiTheme.h"
#include <algorithm>

#include <fstream>
#include <nlohmann/json.hpp>
#include <tuple>

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;
namespace UiTheme = Ui::UiTheme;

// The five unlocked characters leave FlameNova as a locked card, and the empty selectedTeam lets
// tests pick from nothing. The loadout line is what raises NeonRay's attack and colours its first
// dot.
constexpr const char* RichProfile =
    R"({"playerId":"p1","displayName":"Deniz","league":"Gümüş Lig","credits":1250,"rating":1432,"izotop":75,)"
    R"("wins":5,"losses":3,"unlockedCharacters":["NeonRay","VoltEdge","LyraStormblade","IronBulk","ByteHex"],)"
    R"("selectedTeam":[],"loadoutLines":["NeonRay=w_plazma"]})";

class RosterTest : public AppTest {
protected:
    // Scripts no answers, because a guest's session is expected to send nothing;
    // AGuestsChangesAreNeverSent checks that the server saw no request at all.
    void EnterAsGuest() {
        LaunchPastSplash();
        Click("Guest");
        ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    }
    // Both answers are scripted before the launch, since the profile is asked for as part of
    // signing in. Replies that a test needs to hold or change must be set before this call, or
    // else after it has run idle. The last frame draws the profile that came.
    void SignIn(const std::string& profile) {
        server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
        server.Reply("GET", "/api/player/profile", ScriptedReply{200, profile});
        LaunchPastSplash();
        SubmitSignIn();
        ASSERT_TRUE(StepUntilIdle());
        host.Step(Frame);
        ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    }

    // A wallet box's value ("Wallet" + its icon's path, which holds a slash).
    std::string Wallet(std::string_view icon) {
        // Looks for one element by its whole name, for example "WalletIcons/kupa"; read as a path,
        // that name would split into two steps. A missing box gives "(none)", so the comparison
        // fails with readable text and no null is followed.
        Element* box = view->Canvas().Root().FindInSubtree("Wallet" + std::string(icon));
        return box != nullptr ? box->FindChild("Value")->Get<Host::Ui::TextLabel>()->Text : "(none)";
    }

    // Take is a toggle: tapping it on a card already in the team removes that card. The names must
    // therefore not be picked yet.
    void PickTeam(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            Tap("Card_" + std::string(name) + "/Take");
        }
    }
    int VoicePlays() const {
        // The channel can be absent as long as nothing has played on it, which counts as zero
        // plays.
        const auto* voice = audio.Channel("voice");
        return voice != nullptr ? int(voice->Plays.size()) : 0;
    }
    void PackageVoice(const std::string& name) {
        std::filesystem::create_directories(assets.Path() / "Audio");
        // 441 samples at 22050 Hz make 20 ms of mono sound, enough to count as a play. Binary mode
        // keeps the bytes as encoded, and the temporary stream closes at the end of its statement,
        // so the file is complete on return.
        const auto wav = Host::EncodeWav16(std::vector<float>(441, 0.2f), 22050, 1);
        std::ofstream(assets.Path() / "Audio" / ("QVR_VOICE_" + name + "_01.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
};

TEST_F(RosterTest, AGuestSeesNoWalletAndAnOfflinePlayerMatch) {
    EnterAsGuest();
    EXPECT_EQ(TextAt("TopBar/Name"), "Misafir");
    EXPECT_EQ(TextAt("TopBar/Meta"), "çevrimdışı");
    for (const char* icon : {"Icons/kupa", "izotop", "Icons/elmas", "kilic"}) {
        EXPECT_EQ(Wallet(icon), "—") << icon;
    }
    EXPECT_EQ(TextAt("TeamCount"), "0/3 seçildi");
    EXPECT_EQ(TextAt("RosterScreen/Hint"), "Takımını kur. DETAY: kartı tanı ve kuşan. Kilitli kartlar oynanamaz.");
    EXPECT_EQ(Caption("Start"), "BOTA KARŞI OYNA\n3 KARAKTER SEÇ");
    EXPECT_FALSE(Enabled("Start"));
    EXPECT_EQ(Caption("Pvp"), "ÇEVRİMDIŞI");
    EXPECT_FALSE(Enabled("Pvp"));
    EXPECT_FALSE(Active("Card_NeonRay").FindChild("Lock")->Active()) << "offline, every card is playable";
    EXPECT_EQ(Active("GridScroll").FindInSubtree("Content")->ChildCount(), 16u);
}

// The bar's name, wallet and team count never overlap: side by side on a landscape screen, the
// wallet on a row of its own in a portrait window, with the hint and the cards under the bar.
TEST_F(RosterTest, TheTopBarKeepsItsPartsApartInEveryShape) {
    // The name's box reaches 4 units under the wallet's on the reference screen, past its text.
    const auto apart = [](const Host::Ui::UiRect& a, const Host::Ui::UiRect& b) {
        // Two boxes are apart when, on either axis, one ends before the other begins, give or take
        // the slack. With a ending at x = 100, a b starting at 93 still passes because 100 <= 101,
        // and one starting at 91 fails on that axis.
        constexpr float Slack = 8;
        return a.Max.x <= b.Min.x + Slack || b.Max.x <= a.Min.x + Slack || a.Max.y <= b.Min.y + Slack ||
               b.Max.y <= a.Min.y + Slack;
    };
    EnterAsGuest();
    for (const auto& [width, height, density] : {std::tuple{1920, 1080, 1.0f}, std::tuple{720, 1280, 1.0f},
                                                 std::tuple{2400, 1080, 2.625f}, std::tuple{2048, 1536, 2.0f}}) {
        // Size and density are changed in one running app, so this also covers the layout adapting
        // to a resize; the frames after it give it time to do so. 720x1280 is the portrait shape
        // that puts the wallet on its own row.
        host.Resize(width, height);
        host.App().SetDensity(density);
        host.StepFor(0.2f, Frame);
        // The wallet as drawn, shrunk about its centre where it is.
        const Element& walletElement = Active("TopBar/Wallet");
        // Rect() is the layout box before scaling, so the drawn box is rebuilt from its centre and
        // the scaled half size. A box from 300 to 700 at scale 0.5 is drawn from 400 to 600;
        // comparing the unscaled one would report overlaps nobody sees.
        const glm::vec2 centre = (walletElement.Rect().Min + walletElement.Rect().Max) * 0.5f;
        const glm::vec2 half = walletElement.Rect().Size() * walletElement.Scale() * 0.5f;
        const Host::Ui::UiRect wallet{centre - half, centre + half};
        for (const char* part : {"TopBar/Name", "TopBar/Meta", "TeamCount", "TopBar/Menu", "TopBar/Settings"}) {
            EXPECT_TRUE(apart(wallet, Active(part).Rect())) << part << " at " << width << "x" << height;
        }
        // y grows upwards here, so the bar's lower edge must lie at or above the hint's upper
        // edge, and the hint's above the cards'. The half unit allows for rounding.
        EXPECT_GE(Active("TopBar").Rect().Min.y, Active("RosterScreen/Hint").Rect().Max.y - 0.5f);
        EXPECT_GE(Active("RosterScreen/Hint").Rect().Min.y, Active("GridScroll").Rect().Max.y - 0.5f);
    }
}

TEST_F(RosterTest, PickingATeamOfThreeReadiesTheBotMatchAndAFourthChangesNothing) {
    // Only ByteHex gets a voice file, written before the launch, so three additions are expected
    // to play exactly one voice.
    PackageVoice("ByteHex");
    EnterAsGuest();
    PickTeam({"NeonRay", "VoltEdge", "ByteHex"});
    EXPECT_EQ(view->Flow().Team(), (std::vector<std::string>{"NeonRay", "VoltEdge", "ByteHex"}));
    EXPECT_EQ(VoicePlays(), 1) << "adding plays the character's voice";
    EXPECT_EQ(TextAt("TeamCount"), "3/3 seçildi");
    EXPECT_EQ(Caption("Card_NeonRay/Take"), "ÇIKAR");
    EXPECT_EQ(Tint("Card_NeonRay"), UiTheme::AccentDim);
    EXPECT_EQ(Tint("Card_IronBulk"), UiTheme::Surface);
    EXPECT_TRUE(Enabled("Start"));
    EXPECT_EQ(Caption("Start"), "BOTA KARŞI OYNA");
    EXPECT_FALSE(Enabled("Pvp")) << "still offline";

    // The refused fourth card must stay silent as well as leave the team alone, so both the
    // selection cue and the voice are compared with their counts from before the tap.
    const int select = Plays("select");
    Tap("Card_IronBulk/Take");
    EXPECT_EQ(view->Flow().Team().size(), 3u);
    EXPECT_EQ(Caption("Card_IronBulk/Take"), "AL");
    EXPECT_EQ(Plays("select"), select);
    EXPECT_EQ(VoicePlays(), 1);

    Tap("Card_ByteHex/Take");
    EXPECT_EQ(Plays("select"), select + 1) << "removing plays the selection cue";
    EXPECT_EQ(VoicePlays(), 1) << "and not the voice";
    EXPECT_EQ(Caption("Start"), "BOTA KARŞI OYNA\n3 KARAKTER SEÇ");
}

TEST_F(RosterTest, TheProfileFillsTheBarAndLocksCardsTheAccountLacks) {
    SignIn(RichProfile);
    EXPECT_EQ(TextAt("TopBar/Name"), "Deniz");
    EXPECT_EQ(TextAt("TopBar/Meta"), "Gümüş Lig");
    // The wallet boxes are found by their icons: kupa shows the rating, izotop its own count,
    // elmas the credits and kilic the wins and losses, 5 and 3 in the profile.
    EXPECT_EQ(Wallet("Icons/kupa"), "1432");
    EXPECT_EQ(Wallet("izotop"), "75");
    EXPECT_EQ(Wallet("Icons/elmas"), "1250");
    EXPECT_EQ(Wallet("kilic"), "5G / 3M");
    EXPECT_EQ(Caption("Pvp"), "OYUNCUYA KARŞI\n3 KARAKTER SEÇ") << "the two buttons never read the same";
    EXPECT_NE(Caption("Start"), Caption("Pvp"));

    Element& locked = Active("Card_FlameNova");
    EXPECT_TRUE(locked.FindChild("Lock")->Active());
    EXPECT_FALSE(Enabled("Card_FlameNova/Take"));
    EXPECT_EQ(Tint("Card_FlameNova/Portrait"), (Color{0.34f, 0.34f, 0.38f, 1}));
    EXPECT_FALSE(Active("Card_NeonRay").FindChild("Lock")->Active());
    EXPECT_NE(Tint("Card_NeonRay/Portrait"), Tint("Card_FlameNova/Portrait"));
    Tap("Card_FlameNova/Detail");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Loadout) << "a locked card can still be looked at";
    EXPECT_EQ(view->Flow().Inspected(), "FlameNova");
}

// Signed in without a profile, nothing is owned: every card is locked, the hint says why, and the
// profile is asked again until it comes, bringing the saved team with it.
TEST_F(RosterTest, WithoutAProfileNothingIsOpenUntilItIsAskedAgainAndComes) {
    // SignIn is not used here because it scripts a good profile. The login succeeds and only the
    // profile fails, so the roster must open all the same.
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    server.Reply("GET", "/api/player/profile", ScriptedReply{503, R"({"error":"Sunucu meşgul."})"});
    LaunchPastSplash();
    SubmitSignIn();
    ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Roster; }));
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    for (const char* name : {"NeonRay", "IronBulk", "FlameNova"}) {
        EXPECT_TRUE(Active(std::string("Card_") + name).FindChild("Lock")->Active()) << name;
        EXPECT_FALSE(Enabled(std::string("Card_") + name + "/Take")) << name;
    }
    EXPECT_FALSE(view->GameServer()->OwnsItem("w_plazma"));
    EXPECT_EQ(TextAt("RosterScreen/Hint"),
              "Profilin gelmedi: kartların ve eşyaların gelene dek kilitli, yeniden soruluyor. Sunucu meşgul.");
    EXPECT_EQ(LabelAt("RosterScreen/Hint").Tint, UiTheme::Bad);

    // Counts the profile requests so far. The number after the first failure depends on the app's
    // retry timing, so only its change matters: a second of frames must add none.
    const auto asked = [this] {
        const auto paths = server.Paths();
        return std::count(paths.begin(), paths.end(), std::string("GET /api/player/profile"));
    };
    const auto before = asked();
    StepSettled(1.0f);
    EXPECT_EQ(asked(), before) << "not asked every frame";
    // Swapped in while the app is still retrying. Nothing here triggers the next request; the wait
    // passes only if the app asks again by itself. FlameNova is not in the new profile and stays
    // locked.
    server.Reply("GET", "/api/player/profile",
                 ScriptedReply{200, R"({"playerId":"p1","unlockedCharacters":["NeonRay","IronBulk","ByteHex"],)"
                                    R"("selectedTeam":["NeonRay","IronBulk","ByteHex"]})"});
    ASSERT_TRUE(StepUntil([this] { return view->GameServer()->Player().has_value(); }));
    host.Step(Frame);
    EXPECT_FALSE(Active("Card_NeonRay").FindChild("Lock")->Active());
    EXPECT_TRUE(Active("Card_FlameNova").FindChild("Lock")->Active());
    EXPECT_EQ(view->Flow().Team().size(), 3u) << "the saved team came with the profile";
    EXPECT_EQ(TextAt("RosterScreen/Hint"), "Takımını kur. DETAY: kartı tanı ve kuşan. Kilitli kartlar oynanamaz.");
}

TEST_F(RosterTest, GearThatRaisesAStatShowsItInGoodAndColoursTheFirstDot) {
    SignIn(RichProfile);
    // The first stat of a card is its attack.
    const Host::Ui::TextLabel& attack = *Active("Card_NeonRay").FindInSubtree("Value")->Get<Host::Ui::TextLabel>();
    // The label shows the sum, 10 + 3 = 13, and the colour marks that gear raised it. VoltEdge has
    // no loadout line and keeps the plain ink, and the second dot keeps the colour of an empty
    // place.
    EXPECT_EQ(attack.Text, "13") << "10 and the plasma blade's 3";
    EXPECT_EQ(attack.Tint, UiTheme::Good);
    EXPECT_EQ(LabelAt("Card_VoltEdge/Value").Tint, UiTheme::Ink) << "no gear, base value";
    EXPECT_EQ(Tint("Card_NeonRay/Dot0"), UiTheme::RarityColour(0, 0));
    EXPECT_EQ(Tint("Card_NeonRay/Dot1"), UiTheme::Line);
}

TEST_F(RosterTest, ThreeChangesWithinASecondAreSavedOnceAfterTheLastOneHasRested) {
    server.Reply("POST", "/api/player/setup", ScriptedReply{200, "{}"});
    SignIn(RichProfile);
    // Each tap takes two frames; three of them and the gaps take well under a second.
    Tap("Card_NeonRay/Take");
    host.StepFor(0.2f, Frame);
    Tap("Card_VoltEdge/Take");
    host.StepFor(0.2f, Frame);
    Tap("Card_IronBulk/Take");
    // By the check below at least 0.2 + 0.2 + 1.1 = 1.5 s have passed since the first change but
    // only about 1.1 s since the last. A timer that started at the first change would have sent
    // already, so the setup still being dirty shows that each change starts the wait anew. The
    // next 0.12 s bring the save.
    host.StepFor(1.1f, Frame);
    EXPECT_TRUE(view->Parts().Setup.KurulumKirli()) << "1.1 s after the last change nothing is sent yet";
    EXPECT_EQ(view->Http().InFlight(), 0u);
    host.StepFor(0.12f, Frame);
    EXPECT_FALSE(view->Parts().Setup.KurulumKirli());
    ASSERT_TRUE(StepUntilIdle());
    // Two more seconds go by, longer than a full rest, so that a second save would have had time
    // to show in the count.
    host.StepFor(2.0f, Frame);
    EXPECT_EQ(Requests("POST /api/player/setup"), 1);
    // The save re-arms the running-match check, whose request may follow it.
    const auto& requests = server.Requests();
    // Searched from the back, because the save need not be the last request. The team in the body
    // keeps the order of the taps.
    const auto save = std::find_if(requests.rbegin(), requests.rend(),
                                   [](const auto& request) { return request.path == "/api/player/setup"; });
    ASSERT_NE(save, requests.rend());
    const auto body = nlohmann::json::parse(save->body);
    EXPECT_EQ(body["team"], (std::vector<std::string>{"NeonRay", "VoltEdge", "IronBulk"}));
    EXPECT_EQ(body["loadoutLines"], (std::vector<std::string>{"NeonRay=w_plazma"}));
}

TEST_F(RosterTest, SigningOutCancelsAPendingSave) {
    SignIn(RichProfile);
    Tap("Card_NeonRay/Take");
    view->Parts().Title.Cikis();
    // Longer than the rest before a save, so a timer that had survived the sign-out would have
    // fired by now.
    host.StepFor(2.0f, Frame);
    EXPECT_FALSE(view->Parts().Setup.KurulumKirli());
    EXPECT_EQ(Requests("POST /api/player/setup"), 0);
}

TEST_F(RosterTest, AGuestsChangesAreNeverSent) {
    EnterAsGuest();
    PickTeam({"NeonRay"});
    host.StepFor(2.0f, Frame);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RosterTest, SettingsToggleTheSoundAndTheMotionAndStoreTheSwitches) {
    EnterAsGuest();
    Tap("TopBar/Settings");
    Settle();
    ASSERT_TRUE(Active("SettingsScreen").Active());
    EXPECT_NE(TextAt("SettingsScreen/Credits").find("game-icons.net"), std::string::npos) << "CC BY asks for credit";
    EXPECT_EQ(Caption("SettingsScreen/Sound"), "SES: AÇIK");
    Tap("SettingsScreen/Sound");
    EXPECT_EQ(Caption("SettingsScreen/Sound"), "SES: KAPALI");
    EXPECT_TRUE(view->Parts().Sound.Muted());
    Tap("SettingsScreen/Sound");
    EXPECT_EQ(Caption("SettingsScreen/Sound"), "SES: AÇIK");
    // The default of -1 tells a stored 0 from a key that was never written, so this shows that
    // switching the sound back on is stored as well.
    EXPECT_EQ(store.GetInt("ses_kapali", -1), 0);
    // The battle's reduced motion, stored for the boards that open later.
    EXPECT_EQ(Caption("SettingsScreen/Motion"), "AZ HAREKET: KAPALI");
    Tap("SettingsScreen/Motion");
    EXPECT_EQ(Caption("SettingsScreen/Motion"), "AZ HAREKET: AÇIK");
    EXPECT_EQ(store.GetInt("reduced_motion", -1), 1);
    Tap("SettingsScreen/Close");
    EXPECT_EQ(Host::Testing::FindElement(view->Interface(), "SettingsScreen"), nullptr);
}

TEST_F(RosterTest, CancelDropsThePendingActionAndOkRunsItOnce) {
    EnterAsGuest();
    int runs = 0;
    view->Parts().Confirm.OnayIste("SATIN AL", "Sandık 200 elmas.", [&runs] { ++runs; });
    Settle();
    EXPECT_EQ(TextAt("ConfirmScreen/Title"), "SATIN AL");
    EXPECT_EQ(TextAt("ConfirmScreen/Body"), "Sandık 200 elmas.");
    Tap("ConfirmScreen/Cancel");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Host::Testing::FindElement(view->Interface(), "ConfirmScreen"), nullptr);

    // The two actions add different amounts so that the sum tells what ran: 1 is the second alone
    // and once, 10 would be the first, 11 both, and 2 the second twice.
    view->Parts().Confirm.OnayIste("SATIN AL", "İlki", [&runs] { runs += 10; });
    view->Parts().Confirm.OnayIste("SATIN AL", "İkincisi", [&runs] { ++runs; }); // replaces the first
    Settle();
    Tap("ConfirmScreen/Ok");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Host::Testing::FindElement(view->Interface(), "ConfirmScreen"), nullptr);
}

TEST_F(RosterTest, TheResultPanelSpellsOutEveryChange) {
    EnterAsGuest();
    view->Parts().Result.SonucEkraniniAc(false, -15, "Bu sefer olmadı.", -12);
    Settle();
    EXPECT_EQ(TextAt("ResultScreen/Title"), "KAYBETTİN");
    EXPECT_EQ(LabelAt("ResultScreen/Title").Tint, UiTheme::Bad);
    EXPECT_EQ(Tint("ResultScreen/Card/Border"), UiTheme::Bad);
    // The sign is U+2212, a true minus and not a hyphen, so text typed with "-15" would not match.
    EXPECT_EQ(TextAt("ResultScreen/Credits"), "\u221215 elmas");
    EXPECT_EQ(LabelAt("ResultScreen/Credits").Tint, UiTheme::Bad);
    EXPECT_EQ(TextAt("ResultScreen/Rating"), "\u221212 sinyal");
    EXPECT_EQ(LabelAt("ResultScreen/Rating").Tint, UiTheme::Bad);
    EXPECT_EQ(TextAt("ResultScreen/Detail"), "Bu sefer olmadı.");
    EXPECT_EQ(Host::Testing::FindElement(view->Interface(), "ResultScreen/Box"), nullptr);
    // The defeat sound can play under either of two names; the sum requires exactly one play,
    // whichever name it was.
    EXPECT_EQ(Plays("QVR_BATTLE_DEFEAT_01") + Plays("defeat"), 1);

    // Opened over the defeat that is still showing, so every line must be written anew: without a
    // detail the old sentence has to go, and a change of 0 gets its own wording in the gem colour,
    // not "+0". The izotop line turns empty but keeps its height, so the lines below do not move.
    view->Parts().Result.SonucEkraniniAc(true, 0, std::nullopt, 18, true, 0);
    host.Step(Frame);
    EXPECT_EQ(TextAt("ResultScreen/Title"), "KAZANDIN");
    EXPECT_EQ(Tint("ResultScreen/Card/Border"), UiTheme::Accent);
    EXPECT_EQ(TextAt("ResultScreen/Credits"), "elmas değişmedi");
    EXPECT_EQ(LabelAt("ResultScreen/Credits").Tint, UiTheme::Gem);
    EXPECT_EQ(TextAt("ResultScreen/Rating"), "+18 sinyal");
    EXPECT_EQ(TextAt("ResultScreen/Izotop"), "");
    EXPECT_FLOAT_EQ(Active("ResultScreen/Izotop").Rect().Size().y, 40) << "an empty line keeps its room";
    EXPECT_TRUE(Active("ResultScreen/Box").Active());
    EXPECT_EQ(TextAt("ResultScreen/Detail"), "");

    Tap("ResultScreen/Ok");
    EXPECT_EQ(Host::Testing::FindElement(view->Interface(), "ResultScreen"), nullptr);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
}

// --- The solo search ------------------------------------------------------------------------------

TEST_F(RosterTest, TheBotMatchNeedsThreeAndShowsTheBotFromSixTenthsOfTheSearch) {
    EnterAsGuest();
    PickTeam({"NeonRay", "VoltEdge"});
    // Called directly because the Start button is disabled with two members; the method has to
    // refuse a short team by itself.
    view->Parts().Solo.StartBattle();
    host.Step(Frame);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster) << "two members start nothing";

    PickTeam({"ByteHex"});
    Tap("Start");
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    // Read from the flow and not fixed here, so the waits below follow whatever length this search
    // has. With 5 s, for example, the bot would appear from 3 s on.
    const float search = view->Flow().SearchSeconds();
    EXPECT_EQ(TextAt("MatchScreen/Title"), "RAKİP ARANIYOR");
    const std::string info = TextAt("MatchScreen/Info");
    // rfind with position 0 matches only at the start of the text, so a result of 0 means that the
    // info begins with this prefix. The arena's flavour text depends on the flow's arena and is
    // checked apart.
    EXPECT_EQ(info.rfind("Senin sinyalin 0 — rakip aranıyor  (0 sn)\n<color=#8E96A6>SAHA — ", 0), 0u) << info;
    EXPECT_NE(info.find(view->Flow().Arena().Flavour() + "</color>"), std::string::npos);
    EXPECT_EQ(TextAt("MatchScreen/Found"), "");

    // Steps as long as one more frame still stays within six tenths, so the empty text is checked
    // at the last possible frame. Two frames more are past the mark, and the loop further down
    // comes up to the end of the search in the same way.
    while (view->Parts().Stage.SearchElapsed() + Frame <= 0.6f * search) {
        host.Step(Frame);
    }
    EXPECT_EQ(TextAt("MatchScreen/Found"), "");
    host.StepFor(2 * Frame, Frame);
    const auto& bot = *view->Flow().Opponent();
    EXPECT_EQ(TextAt("MatchScreen/Found"),
              "BULUNDU: " + bot.Name() + "  (" + std::to_string(bot.Rating()) + " sinyal)");
    while (view->Parts().Stage.SearchElapsed() + Frame < search) {
        host.Step(Frame);
        ASSERT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    }
    host.StepFor(2 * Frame, Frame);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Battle);
    EXPECT_NE(view->Parts().Stage.Battle(), nullptr);
}

TEST_F(RosterTest, CancellingTheSearchReturnsToTheRosterWithoutAnOpponent) {
    EnterAsGuest();
    PickTeam({"NeonRay", "VoltEdge", "ByteHex"});
    Tap("Start");
    Settle();
    Tap("MatchScreen/Cancel");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_FALSE(view->Flow().Opponent().has_value());
}

TEST_F(RosterTest, TheFallBackFromAPlayerSearchShowsTheBotAtOnce) {
    EnterAsGuest();
    PickTeam({"NeonRay", "VoltEdge", "ByteHex"});
    view->Parts().Solo.BotaDus();
    host.Step(Frame);
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    const float search = view->Flow().SearchSeconds();
    EXPECT_NE(TextAt("MatchScreen/Found"), "");
    // The battle must start about 0.35 of a search after the fall back. For a search of 6 s that
    // is 2.1 s: still matchmaking at about 2.0 s, in battle by about 2.2 s.
    host.StepFor(0.35f * search - 0.1f, Frame);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    host.StepFor(0.2f, Frame);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Battle);
}

// Signed in with a full team already: no change of the team, so no setup save, is under way.
constexpr const char* ReadyProfile =
    R"({"playerId":"p1","displayName":"Deniz","rating":1432,"selectedTeam":["NeonRay","VoltEdge","ByteHex"]})";

// The player's team differs from ReadyProfile's, IronBulk in place of ByteHex and another order,
// so comparing the flow's team tells whether this answer was applied.
constexpr const char* SoloSetupAnswer =
    R"({"setupId":"s1","arenaId":"sutunlar","playerTeam":["IronBulk","NeonRay","VoltEdge"],)"
    R"("enemyTeam":["EmberFang","GlacierMind","SableRook"],"playerLoadoutLines":["NeonRay=w_plazma"],)"
    R"("enemyLoadoutLines":[],"opponentName":"Kor-kanat","opponentRating":1444})";

TEST_F(RosterTest, TheBattleWaitsForTheServersSetupAndTakesItOver) {
    server.Reply("POST", "/api/match/solo/start", ScriptedReply{200, SoloSetupAnswer});
    // Held before the sign-in, so the answer cannot slip out before the test releases it. The
    // search then has to outlast its own length while that request is in flight.
    server.Hold("POST", "/api/match/solo/start");
    SignIn(ReadyProfile);
    Tap("Start");
    ASSERT_TRUE(UntilHeld(1));
    // Far past the longest search in a few long frames, while the answer is still held.
    host.StepFor(16, 0.5f);
    EXPECT_EQ(view->Http().InFlight(), 1u);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    server.Release("POST", "/api/match/solo/start");
    ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Battle; }));
    EXPECT_EQ(view->Flow().Arena().Id(), "sutunlar");
    EXPECT_EQ(view->Flow().Opponent()->Name(), "Kor-kanat");
    EXPECT_EQ(view->Flow().Team(), (std::vector<std::string>{"IronBulk", "NeonRay", "VoltEdge"}));
}

// The server holds the answers below until the search they belong to is cancelled.
TEST_F(RosterTest, ASetupThatArrivesAfterTheCancelChangesNothing) {
    server.Reply("POST", "/api/match/solo/start", ScriptedReply{200, SoloSetupAnswer});
    server.Hold("POST", "/api/match/solo/start");
    SignIn(ReadyProfile);
    Tap("Start");
    Settle();
    Tap("MatchScreen/Cancel");
    // Released only when the request has reached the server, which may be after the cancel.
    // Waiting for idle then makes sure the late answer has come in before the checks that nothing
    // changed.
    ASSERT_TRUE(UntilHeld(1));
    server.Release("POST", "/api/match/solo/start");
    ASSERT_TRUE(StepUntilIdle());
    host.StepFor(0.5f, Frame);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_FALSE(view->Flow().Opponent().has_value());
    EXPECT_EQ(view->Flow().Team(), (std::vector<std::string>{"NeonRay", "VoltEdge", "ByteHex"}));
}

TEST_F(RosterTest, AnAnswerForACancelledSearchDoesNotStartTheNextOne) {
    server.Reply("POST", "/api/match/solo/start", ScriptedReply{200, SoloSetupAnswer});
    server.Hold("POST", "/api/match/solo/start");
    SignIn(ReadyProfile);
    Tap("Start");
    Settle();
    // The held answers go out in the order their requests reached the server: the first search's
    // request must be there before the second is sent, or a busy machine may let the second one
    // arrive first and be the one released below.
    ASSERT_TRUE(UntilHeld(1));
    Tap("MatchScreen/Cancel");
    Settle();
    Tap("Start"); // a second search while the first answer is still held
    // Both requests are now waiting at the server. The release that follows lets out one answer,
    // the first search's, which is why one request stays in flight.
    ASSERT_TRUE(UntilHeld(2));
    server.Release("POST", "/api/match/solo/start");
    ASSERT_TRUE(StepUntil([this] { return view->Http().InFlight() == 1; }));
    // The first answer has landed; the second is still held, so the search goes on. Long frames
    // take the search far past its longest time.
    host.StepFor(16, 0.5f);
    EXPECT_EQ(view->Http().InFlight(), 1u);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    server.Release("POST", "/api/match/solo/start");
    ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Battle; }));
}

} // namespace
} // namespace Quorvane::App::Testing
