// The menu over the roster and its collection of cards, on the headless host: the tabs and what
// each page shows, the page kept across closing, the keyboard, and the collection's rows against
// the profile of the scripted server.
#include "app/MaterialsList.h"
#include "app/MenuPanel.h"
#include "host/audio/SoundFile.h"
#include "tests/app/MenuFixture.h"
#include "ui/UiTheme.h"

#include <filesystem>
#include <fstream>

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;
namespace UiTheme = Ui::UiTheme;

// The whole text is compared, line break included. A guest has all 16 cards open, while a
// signed-in player's first number is the profile's unlocked count, 3 with AccountProfile.
constexpr const char* CardCount = "16 / 16 kart açık.\nKilitli kartlar mağazadan ya da maç ödülleriyle açılacak.";

TEST_F(MenuTest, TheFirstOpeningShowsTheCollectionAndThePageStaysAcrossClosing) {
    EnterAsGuest();
    EXPECT_FALSE(Shows("MenuPanel"));
    Tap("TopBar/Menu");
    Settle();
    ASSERT_TRUE(Shows("MenuPanel"));
    EXPECT_EQ(view->Parts().Navigation.MenuPage(), "kartlar");
    EXPECT_TRUE(Shows("MenuPanel/MenuScroll"));
    EXPECT_TRUE(Shows("MenuPanel/InvTabs"));
    EXPECT_FALSE(Shows("MenuPanel/MaterialScroll"));
    EXPECT_EQ(TextAt("MenuPanel/Body"), CardCount) << "offline every card counts as open";
    // Rows are counted as direct children of the scroll's Content, so a header or spacer put there
    // would change the count too.
    EXPECT_EQ(Active("MenuPanel/List").FindInSubtree("Content")->ChildCount(), 16u);
    EXPECT_EQ(Tint("MenuPanel/Tab_kartlar"), UiTheme::AccentDim);
    EXPECT_EQ(Tint("MenuPanel/Tab_kartlar/Neon"), UiTheme::Accent);
    EXPECT_EQ(LabelAt("MenuPanel/Tab_kartlar/Label").Tint, UiTheme::Ink);
    EXPECT_EQ(Tint("MenuPanel/Tab_profil"), UiTheme::Surface);
    EXPECT_FLOAT_EQ(Tint("MenuPanel/Tab_profil/Neon").A, 0.28f);
    EXPECT_EQ(LabelAt("MenuPanel/Tab_profil/Label").Tint, UiTheme::InkSoft);

    // One tap, one cue: a tab sounds as a tab only, on the menu, the inventory and the shop.
    for (const char* tab : {"MenuPanel/Inv_malzeme", "MenuPanel/Inv_karakter", "MenuPanel/Tab_magaza"}) {
        StepSettled(0.1f); // past the cue's cool-down
        // Both counts are taken after the wait and right before the tap. A rise of one in each
        // means the tab cue played and nothing else played with it.
        const int tabs = Plays("tab");
        const int cues = AllCues();
        Tap(tab);
        EXPECT_EQ(Plays("tab"), tabs + 1) << tab;
        EXPECT_EQ(AllCues(), cues + 1) << tab;
    }
    // The loop ended on the shop tab. The two Inv_ taps have to come before it, because the shop
    // page hides InvTabs.
    EXPECT_EQ(view->Parts().Navigation.MenuPage(), "magaza");
    EXPECT_FALSE(Shows("MenuPanel/MenuScroll"));
    EXPECT_FALSE(Shows("MenuPanel/InvTabs"));
    EXPECT_EQ(TextAt("MenuPanel/Body"), "Çevrimdışı: mağaza kullanılamıyor.");

    Tap("MenuPanel/Close");
    // There is no Settle between the tap and these checks, so closing must not wait for a fade to
    // end.
    EXPECT_FALSE(view->Parts().Navigation.MenuOpen());
    EXPECT_FALSE(Shows("MenuPanel"));
    Tap("TopBar/Menu");
    Settle();
    EXPECT_EQ(view->Parts().Navigation.MenuPage(), "magaza") << "the menu opens where it was left";
    Tap("MenuPanel/Tab_kartlar");
    // The cards come back because the loop tapped Inv_karakter after Inv_malzeme. The inventory
    // tab is remembered, so with the materials left selected this list would stay hidden.
    EXPECT_TRUE(Shows("MenuPanel/MenuScroll"));
    EXPECT_EQ(TextAt("MenuPanel/Body"), CardCount);
}

TEST_F(MenuTest, EveryTabShowsItsPageAndOnlyItsPage) {
    EnterAsGuest();
    Tap("TopBar/Menu");
    Settle();
    struct Case {
        const char* Page;
        // Cards stands for both the card list and the inventory tabs. Offline is no page but says
        // that the body starts with the offline message, so savaslar sets it together with
        // History. reaktor sets no flag: all the listed parts must be hidden and the body empty.
        bool Cards, Profile, History, Friends, Offline;
    };
    // All cases run in one open menu, so each also checks that the page before it was put away.
    // The menu opens on kartlar; starting with profil makes the return to kartlar a real change of
    // page.
    for (const Case& c :
         {Case{"profil", false, true, false, false, false}, Case{"kartlar", true, false, false, false, false},
          Case{"reaktor", false, false, false, false, false}, Case{"magaza", false, false, false, false, true},
          Case{"oduller", false, false, false, false, true}, Case{"savaslar", false, false, true, false, true},
          Case{"arkadas", false, false, false, true, false}}) {
        SCOPED_TRACE(c.Page);
        Tap(std::string("MenuPanel/Tab_") + c.Page);
        EXPECT_EQ(view->Parts().Navigation.MenuPage(), c.Page);
        EXPECT_EQ(Shows("MenuPanel/MenuScroll"), c.Cards);
        EXPECT_EQ(Shows("MenuPanel/InvTabs"), c.Cards);
        EXPECT_EQ(Shows("MenuPanel/ProfilePanel"), c.Profile);
        EXPECT_EQ(Shows("MenuPanel/HistoryPage"), c.History);
        EXPECT_EQ(Shows("MenuPanel/FriendsPanel"), c.Friends);
        // The collection counts its cards; the pages that need the server tell a guest so.
        EXPECT_EQ(TextAt("MenuPanel/Body").starts_with("Çevrimdışı: "), c.Offline);
        // The body is empty when neither flag is set: profil, reaktor and arkadas. kartlar fills
        // it with the card count, and magaza, oduller and savaslar with the offline message.
        EXPECT_EQ(TextAt("MenuPanel/Body").empty(), !c.Cards && !c.Offline);
        EXPECT_EQ(Tint(std::string("MenuPanel/Tab_") + c.Page), UiTheme::AccentDim);
    }
}

TEST_F(MenuTest, TheInventoryTabsSwitchBetweenCardsAndTheMaterials) {
    EnterAsGuest();
    Tap("TopBar/Menu");
    Settle();
    EXPECT_EQ(Tint("MenuPanel/Inv_karakter"), UiTheme::AccentDim);
    EXPECT_EQ(Tint("MenuPanel/Inv_malzeme"), UiTheme::Surface);
    // The y axis points up, so the gap runs from the top edge of the card list to the bottom edge
    // of the tabs above it.
    EXPECT_GE(Active("MenuPanel/InvTabs").Rect().Min.y - Active("MenuPanel/MenuScroll").Rect().Max.y, 12)
        << "the tabs stand clear of the first row of cards";
    Tap("MenuPanel/Inv_malzeme");
    EXPECT_EQ(Tint("MenuPanel/Inv_malzeme"), UiTheme::AccentDim);
    EXPECT_EQ(LabelAt("MenuPanel/Inv_karakter/Label").Tint, UiTheme::InkSoft);
    EXPECT_FALSE(Shows("MenuPanel/MenuScroll"));
    ASSERT_TRUE(Shows("MenuPanel/MaterialScroll"));
    EXPECT_FALSE(Shows("MenuPanel/MaterialList/Material0")) << "a guest holds no gear";
    EXPECT_EQ(TextAt("MenuPanel/Body"), MaterialsList::EmptyText);
    Tap("MenuPanel/Close");
    // Opens the closed menu straight on the collection, without the button or a tab. The page is
    // named here, so what the check below proves is the memory of the inventory tab.
    view->Parts().Navigation.ShowMenuPage("kartlar");
    Settle();
    EXPECT_TRUE(Shows("MenuPanel/MaterialScroll")) << "the inventory tab is kept too";
}

// In a portrait window the seven tabs are wider than the screen: each keeps the width its name
// needs and the strip slides sideways to the last one.
TEST_F(MenuTest, InAPortraitWindowTheTabsKeepTheirNamesWholeAndSlide) {
    host.Resize(720, 1280);
    EnterAsGuest();
    Tap("TopBar/Menu");
    Settle();
    const Host::Ui::UiRect strip = Active("MenuPanel/TabStrip").Rect();
    float right = 0;
    // The keys come from the app's own list, so a page added there is measured as well.
    for (const std::string_view key : MenuPageKeys) {
        Element& tab = Active("MenuPanel/Tab_" + std::string(key));
        Element& caption = *tab.FindChild("Label");
        Host::Ui::TextLabel& label = *caption.Get<Host::Ui::TextLabel>();
        // The caption's natural width, at the size and spacing it is really drawn with, must fit
        // its rectangle. The extra 0.5 absorbs rounding.
        EXPECT_LE(label.Block.NaturalWidth(label.ShownSize, label.CharacterSpacing), caption.Rect().Size().x + 0.5f)
            << key;
        right = std::max(right, tab.Rect().Max.x);
    }
    // Guards the slide below: if the tabs fitted, the offset would be zero or positive and the tap
    // would prove nothing about sliding.
    ASSERT_GT(right, strip.Max.x) << "the tabs are wider than the strip";
    // Moves the content left by exactly the overflow, which brings the last tab's right edge to
    // the strip's. With a strip ending at 700 and tabs ending at 900, the offset is -200.
    view->Canvas()
        .Root()
        .FindInSubtree("TabStrip")
        ->FindInSubtree("Content")
        ->SetAnchoredPosition({strip.Max.x - right, 0});
    host.StepFor(0.2f, Frame);
    Tap("MenuPanel/Tab_arkadas");
    EXPECT_EQ(view->Parts().Navigation.MenuPage(), "arkadas") << "the last tab is reachable";
}

TEST_F(MenuTest, EscapeClosesTheMenuAndOnlyThenStepsBack) {
    EnterAsGuest();
    view->Parts().Navigation.ShowMenuPage("profil");
    Settle();
    ASSERT_TRUE(Shows("MenuPanel/ProfilePanel"));
    // Key steps two frames after the press, so this Escape is dealt with before the next one is
    // sent.
    Key(Host::Key::Escape);
    EXPECT_FALSE(view->Parts().Navigation.MenuOpen());
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster) << "the first Escape only closes the menu";
    Key(Host::Key::Escape);
    Settle();
    EXPECT_TRUE(Shows("ConfirmScreen")) << "the second Escape asks before signing out";
    // The question lies over the roster; the flow stays on that screen while it is unanswered.
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
}

TEST_F(MenuTest, TheTourOpensAndClosesAnyPage) {
    EnterAsGuest();
    view->Parts().Navigation.ShowMenuPage("savaslar");
    Settle();
    EXPECT_TRUE(Shows("MenuPanel/Tab_savaslar"));
    EXPECT_EQ(Tint("MenuPanel/Tab_savaslar"), UiTheme::AccentDim);
    view->Parts().Menu.Close();
    host.Step(Frame);
    EXPECT_FALSE(Shows("MenuPanel"));
}

// --- The collection --------------------------------------------------------------------------------

class CollectionTest : public MenuTest {
protected:
    void SetUp() override {
        // A voice line for the row tapped below.
        std::filesystem::create_directories(assets.Path() / "Audio");
        // 441 samples at 22050 a second on one channel make a clip of 0.02 s.
        const auto wav = Host::EncodeWav16(std::vector<float>(441, 0.2f), 22050, 1);
        // Binary mode keeps the bytes as encoded on platforms that translate line ends. The stream
        // is a temporary, closed at the end of this statement, so the file is complete before
        // SignIn launches the shell.
        std::ofstream(assets.Path() / "Audio" / "QVR_VOICE_FlameNova_01.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        SignIn(AccountProfile);
        OpenMenu("kartlar");
    }
    std::string Row(std::string_view name, std::string_view part) {
        return "MenuPanel/Card_" + std::string(name) + "/" + std::string(part);
    }
    bool BarShown(std::string_view name) { return Shows(Row(name, "FragTrack")); }
};

TEST_F(CollectionTest, EachRowTellsItsLockStateAndFragments) {
    // The three are the profile's unlockedCharacters. ByteHex and FlameNova have fragment lines
    // but do not count as open.
    EXPECT_EQ(TextAt("MenuPanel/Body"), "3 / 16 kart açık.\nKilitli kartlar mağazadan ya da maç ödülleriyle açılacak.");

    EXPECT_EQ(TextAt(Row("NeonRay", "Status")), "AÇIK");
    EXPECT_EQ(LabelAt(Row("NeonRay", "Status")).Tint, UiTheme::Good);
    EXPECT_EQ(Tint("MenuPanel/Card_NeonRay"), UiTheme::SurfaceRaised);
    EXPECT_EQ(LabelAt(Row("NeonRay", "Name")).Tint, UiTheme::Ink);
    // The lock is an image switched off, not a missing element: FindChild has to find it on an
    // open row too.
    EXPECT_FALSE(Active("MenuPanel/Card_NeonRay").FindChild("Lock")->Get<Host::Ui::Image>()->Enabled);
    EXPECT_FALSE(BarShown("NeonRay"));

    EXPECT_EQ(TextAt(Row("ByteHex", "Status")), "3/4 parça");
    EXPECT_EQ(LabelAt(Row("ByteHex", "Status")).Tint, UiTheme::Gold);
    EXPECT_EQ(LabelAt(Row("ByteHex", "Name")).Tint, UiTheme::Gold);
    EXPECT_EQ(Tint("MenuPanel/Card_ByteHex"), UiTheme::Surface);
    EXPECT_TRUE(Active("MenuPanel/Card_ByteHex").FindChild("Lock")->Get<Host::Ui::Image>()->Enabled);
    ASSERT_TRUE(BarShown("ByteHex"));
    // The fill's right anchor is the share of fragments held: ByteHex=3 with fragmentsNeeded 4
    // gives 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(Active(Row("ByteHex", "FragTrack/FragFill")).AnchorMax().x, 0.75f);
    EXPECT_EQ(Tint(Row("ByteHex", "Portrait")), (Color{0.4f, 0.4f, 0.45f, 1}));

    // FlameNova has a fragment line as well, but with 0 held. The row then reads as plainly
    // locked, without a count such as 0/4 and without a bar.
    EXPECT_EQ(TextAt(Row("FlameNova", "Status")), "KİLİTLİ");
    EXPECT_EQ(LabelAt(Row("FlameNova", "Status")).Tint, UiTheme::InkFaint);
    EXPECT_EQ(LabelAt(Row("FlameNova", "Name")).Tint, UiTheme::InkFaint);
    EXPECT_FALSE(BarShown("FlameNova"));
}

TEST_F(CollectionTest, AServerNeedingOneFragmentFillsTheBarWithOne) {
    // Replaces the answer SetUp signed in with, so the refresh below changes rows already on
    // screen. ByteHex has all it needs but is not in unlockedCharacters, so the row still shows
    // its count, not AÇIK.
    server.Reply("GET", "/api/player/profile",
                 ScriptedReply{200, R"({"playerId":"p1","unlockedCharacters":["NeonRay"],)"
                                    R"("fragmentLines":["ByteHex=1"],"fragmentsNeeded":1})"});
    ProfiliTazele(*view->GameServer());
    ASSERT_TRUE(StepUntil([this] { return TextAt(Row("ByteHex", "Status")) == "1/1 parça"; }));
    EXPECT_FLOAT_EQ(Active(Row("ByteHex", "FragTrack/FragFill")).AnchorMax().x, 1.0f);
}

// A portrait window takes the tabs to the bottom edge, under the thumb, and the pages that reach
// down end above them; a landscape screen keeps them along the top beside the close button.
TEST_F(MenuTest, ThePortraitMenuRunsItsTabsAlongTheBottomUnderThePages) {
    EnterAsGuest();
    OpenMenu("reaktor");
    struct Window {
        int32_t Width, Height;
        float Density;
        bool Portrait;
    };
    // The windows follow one another in the same running shell, so the third also tests the change
    // from landscape to portrait.
    for (const Window w : {Window{1920, 1080, 1, false}, Window{2400, 1080, 2.625f, false}, Window{720, 1280, 1, true},
                           Window{1536, 2048, 2, true}}) {
        SCOPED_TRACE(std::to_string(w.Width) + "x" + std::to_string(w.Height));
        host.Resize(w.Width, w.Height);
        host.App().SetDensity(w.Density);
        Settle();
        const Host::Ui::UiRect panel = Active("MenuPanel").Rect();
        const Host::Ui::UiRect strip = Active("MenuPanel/TabStrip").Rect();
        const Host::Ui::UiRect close = Active("MenuPanel/Close").Rect();
        // profil has to stay last, since the title checked after this loop is that of the page
        // left open.
        for (const auto& [tab, page] :
             {std::pair{"reaktor", "MenuPanel/ForgePage"}, {"profil", "MenuPanel/ProfilePanel"}}) {
            Tap(std::string("MenuPanel/Tab_") + tab);
            const Host::Ui::UiRect shown = Active(page).Rect();
            // With y pointing up, a portrait page's bottom must not lie below the strip's top; in
            // landscape the strip's bottom must not lie below the page's top. Both allow half a
            // unit for rounding.
            EXPECT_GE(w.Portrait ? shown.Min.y : strip.Min.y, (w.Portrait ? strip.Max.y : shown.Max.y) - 0.5f) << page;
        }
        EXPECT_EQ(Shows("MenuPanel/PageTitle"), w.Portrait) << "the band the tabs leave names the page";
        if (w.Portrait) {
            EXPECT_EQ(TextAt("MenuPanel/PageTitle"), "PROFİL");
            EXPECT_NEAR(strip.Min.y, panel.Min.y + 24, 0.5f);
            EXPECT_NEAR(strip.Max.x, panel.Max.x - 24, 0.5f) << "the whole width: the close button stays on top";
        } else {
            EXPECT_NEAR(strip.Max.y, panel.Max.y - 24, 0.5f);
            EXPECT_LE(strip.Max.x, close.Min.x) << "beside the close button";
        }
    }
}

TEST_F(CollectionTest, StatsAndGearDotsShowTheGearWorn) {
    // NeonRay wears w_plazma in AccountProfile. The 13 already includes the blade's 3, and just
    // the raised number is coloured.
    EXPECT_EQ(TextAt(Row("NeonRay", "Sub")), "<color=#55D68B>13</color> SAL / 3 SAV / 6 HIZ")
        << "the plasma blade's 3 raise the attack";
    // VoltEdge has no loadout line, so nothing in its stats is marked as raised.
    EXPECT_EQ(TextAt(Row("VoltEdge", "Sub")).find("<color"), std::string::npos);
    EXPECT_EQ(TextAt(Row("NeonRay", "Class")), "SNIPER");
    EXPECT_EQ(LabelAt(Row("NeonRay", "Class")).Tint, UiTheme::ClassColour(2));
    // The collection's markers are coloured as the roster card's.
    for (const char* dot : {"Dot0", "Dot1", "Dot2"}) {
        SCOPED_TRACE(dot);
        // The roster card is looked up from the canvas root under RosterScreen, because the menu
        // has a Card_NeonRay of its own.
        const Element* rosterCard = view->Canvas().Root().FindInSubtree("RosterScreen")->FindInSubtree("Card_NeonRay");
        EXPECT_EQ(Tint(Row("NeonRay", dot)), rosterCard->FindChild(dot)->Get<Host::Ui::Image>()->Tint);
    }
    // These fix the colours themselves, since the comparison above would also pass if both places
    // were wrong alike. One item is worn, so Dot0 has a rarity colour and Dot1 the empty one.
    EXPECT_EQ(Tint(Row("NeonRay", "Dot0")), UiTheme::RarityColour(0, 0));
    EXPECT_EQ(Tint(Row("NeonRay", "Dot1")), UiTheme::Line);
}

TEST_F(CollectionTest, TappingARowClosesTheMenuAndOpensTheLoadoutWithTheVoice) {
    // The channel can be null while no voice has played, which counts as zero plays.
    const auto* before = audio.Channel("voice");
    const size_t voices = before != nullptr ? before->Plays.size() : 0;
    Tap("MenuPanel/Card_FlameNova");
    EXPECT_FALSE(view->Parts().Navigation.MenuOpen());
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Loadout) << "a locked card can still be looked at";
    EXPECT_EQ(view->Flow().Inspected(), "FlameNova");
    // Looked up again, as the tap may have created the channel; the assertion keeps the next line
    // from following a null pointer.
    ASSERT_NE(audio.Channel("voice"), nullptr);
    EXPECT_EQ(audio.Channel("voice")->Plays.size(), voices + 1);
}

} // namespace
} // namespace Quorvane::App::Testing
