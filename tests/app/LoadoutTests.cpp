// The loadout screen of one character on the headless host, against a scripted loopback game
// server: the lore and the stat card, equipping and taking off gear and its delayed save, items
// worn by another character, locked characters and buying their unlock, and a guest's page.
#include "presentation/CharacterLore.h"
#include "tests/app/AppFixture.h"
#include "tests/support/UiTaps.h"
#include "ui/UiTheme.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;
namespace UiTheme = Ui::UiTheme;

// Compared with the path of the recorded requests, so it must match what the client sends exactly.
constexpr const char* CatalogPath = "/api/shop/catalog";
// The sku char:FlameNova with its colon percent-encoded as %3A. The scripted reply, the hold and
// the request count all go by this encoded form.
constexpr const char* UnlockPath = "/api/shop/buy/char%3AFlameNova";
// FlameNova has a price of 500, the figure the unlock tests reckon with. ByteHex is listed at 0
// credits, which the page is expected to read as not for sale, and the gem pack is an entry that
// is no character at all.
constexpr const char* Catalog =
    R"({"entries":[{"sku":"char:FlameNova","kind":"character","name":"FlameNova","credits":500},)"
    R"({"sku":"char:ByteHex","kind":"character","name":"ByteHex","credits":0},)"
    R"({"sku":"gems_small","kind":"gem","name":"Avuç","credits":0,"priceMinor":499,"grantsCredits":500}]})";

// A player who owns four items (two plasma blades forged to level 2) and NeonRay, IronBulk and
// VoltEdge; IronBulk wears the ion sight.
std::string Profile(int32_t credits, const std::string& unlocked = R"("NeonRay","IronBulk","VoltEdge")",
                    const std::string& loadout = R"("IronBulk=w_iyon")") {
    // Both string parameters are spliced into JSON arrays as they are, so callers pass quoted,
    // comma-separated entries; an empty string gives an empty array. The entry w_plazma@3 with a
    // count of 0 is there to prove that a used-up item gets no row.
    return R"({"playerId":"p1","displayName":"Deniz","credits":)" + std::to_string(credits) +
           R"(,"items":[{"key":"w_plazma","count":1},{"key":"w_plazma@2","count":2},{"key":"w_iyon","count":1},)"
           R"({"key":"a_karbon","count":3},{"key":"w_plazma@3","count":0}],)"
           R"("ownedItems":["w_plazma","w_plazma@2","w_iyon","a_karbon"],"unlockedCharacters":[)" +
           unlocked + R"(],"selectedTeam":["NeonRay","IronBulk","VoltEdge"],"loadoutLines":[)" + loadout + "]}";
}

// Each test first enters through EnterAsGuest or SignIn, which leave the shell on the roster, and
// then calls Open, which needs the roster's cards. The readers below look at the page as it stands
// at that moment, so a test steps the host before it reads a change that takes time.
class LoadoutTest : public AppTest {
protected:
    // Scripts no server answers. It returns void, like SignIn and Open, because GoogleTest's
    // ASSERT macros can only be used in functions that do.
    void EnterAsGuest() {
        LaunchPastSplash();
        Click("Guest");
        ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    }
    // Scripts the answers before the launch so that they are ready when the form is submitted. The
    // catalog is not asked for during sign-in but when a locked character's page opens, so a test
    // can still replace that answer after this call.
    void SignIn(const std::string& profile) {
        server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
        server.Reply("GET", "/api/player/profile", ScriptedReply{200, profile});
        server.Reply("GET", CatalogPath, ScriptedReply{200, Catalog});
        server.Reply("POST", "/api/player/setup", ScriptedReply{200, "{}"});
        LaunchPastSplash();
        SubmitSignIn();
        ASSERT_TRUE(StepUntilIdle());
        // One more frame after the traffic has ended, so that the shell can act on the last answer
        // before the screen is checked.
        host.Step(Frame);
        ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    }
    // Opens the character's page from its roster card and lets it fade in.
    void Open(const std::string& name) {
        // The screen and the inspected character are checked right after the tap; the wait that
        // follows is for the fade, so that later taps and measurements meet a settled page.
        Tap("Card_" + name + "/Detail");
        ASSERT_EQ(view->Flow().Screen(), AppScreen::Loadout);
        ASSERT_EQ(view->Flow().Inspected(), name);
        host.StepFor(0.4f, Frame);
    }

    // Gives a pointer, so a test can check that an element is absent by comparing with nullptr;
    // Active is used where the element has to be there.
    Element* Showing(std::string_view path) { return Host::Testing::FindElement(view->Interface(), path); }
    // The colour of the text itself. The path must name an element that carries a TextLabel.
    Color LabelTint(std::string_view path) { return Active(path).Get<Host::Ui::TextLabel>()->Tint; }

    // Gear("w_plazma@2", "Toggle") gives "Gear_w_plazma@2/Toggle": a forged copy keeps its level
    // suffix in the row's name, so it is addressed apart from its base item.
    std::string Gear(const std::string& key, const char* part) { return "Gear_" + key + "/" + part; }
    // The row's second line: the item's bonuses, followed where it applies by a coloured note such
    // as the count held, the wearer or the shop price.
    std::string Sub(const std::string& key) { return TextAt(Gear(key, "Sub")); }
    // The button's word tells the row's state: TAK can be put on, ÇIKAR is worn by this character,
    // KİLİTLİ is not owned, and a dash means the character itself is locked.
    std::string Toggle(const std::string& key) { return TextAt(Gear(key, "Toggle/Label")); }
    // The tier badge: the row's label "Rarity" (the strip along its edge has the same name).
    std::string Badge(const std::string& key) {
        Element& row = Active("Gear_" + key);
        // Walks the children instead of using a path, since a lookup by name could stop at the
        // strip; the strip has no TextLabel and is passed over.
        for (size_t i = 0; i < row.ChildCount(); ++i) {
            if (row.Child(i).Name() == "Rarity" && row.Child(i).Get<Host::Ui::TextLabel>() != nullptr) {
                return row.Child(i).Get<Host::Ui::TextLabel>()->Text;
            }
        }
        // A text no badge shows, so a comparison fails with a readable message when the row has
        // none.
        return "(no badge)";
    }
    // The stat card's value labels: attack, defence, speed.
    Host::Ui::TextLabel& StatValue(size_t i) {
        Element& card = Active("StatCard");
        size_t seen = 0;
        for (size_t c = 0; c < card.ChildCount(); ++c) {
            // The name is tested first, so seen counts the children called "Value" and nothing
            // else. For i = 2 the first two matches raise seen to 2 and the third is returned.
            if (card.Child(c).Name() == "Value" && seen++ == i) {
                return *card.Child(c).Get<Host::Ui::TextLabel>();
            }
        }
        ADD_FAILURE() << "no stat value " << i;
        return *card.Get<Host::Ui::TextLabel>();
    }
    // The keys of the gear rows the grid shows, in order.
    std::vector<std::string> ListedKeys() {
        Element& grid = *Active("GearScroll").FindInSubtree("Content");
        std::vector<std::string> keys;
        for (size_t i = 0; i < grid.ChildCount(); ++i) {
            // Inactive children stay in the grid without being shown, so they are left out.
            if (grid.Child(i).Active()) {
                // Cuts the five characters of "Gear_" off the name: "Gear_w_plazma@2" becomes
                // "w_plazma@2". This relies on every active child of the grid being a gear row.
                keys.push_back(grid.Child(i).Name().substr(std::string("Gear_").size()));
            }
        }
        return keys;
    }
    // The loadout lines of the last setup the server received.
    std::vector<std::string> SavedLines() const {
        // Kept in a local so that the reverse search, its end and the result all refer to one
        // list, even if another request arrives meanwhile.
        const auto requests = server.Requests();
        // Searching from the back finds the newest save first; earlier saves stay in the list.
        const auto save = std::find_if(requests.rbegin(), requests.rend(),
                                       [](const auto& request) { return request.path == "/api/player/setup"; });
        // "(none)" means that no save was sent, which keeps it apart from a save whose list of
        // lines is empty.
        return save == requests.rend()
                   ? std::vector<std::string>{"(none)"}
                   : nlohmann::json::parse(save->body)["loadoutLines"].get<std::vector<std::string>>();
    }
};

TEST_F(LoadoutTest, AGuestSeesTheLoreAndBaseStatsOfAnEmptyCharacter) {
    EnterAsGuest();
    Open("NeonRay");
    // The expected texts are taken from the lore table, so rewording a story does not break this
    // test; the passive line is spelled out because it comes from elsewhere.
    const Presentation::LoreEntry& lore = *Presentation::CharacterLore::For("NeonRay");
    EXPECT_EQ(TextAt("LoadoutScreen/Name"), "NEONRAY");
    EXPECT_EQ(TextAt("LoadoutScreen/Class"), "Sniper");
    // The four paragraphs, in drawing order: story, role, tactic, passive.
    std::vector<std::string> paragraphs;
    Element& screen = *Active("LoadoutScreen/Page").FindInSubtree("Content");
    for (size_t i = 0; i < screen.ChildCount(); ++i) {
        if (screen.Child(i).Name() == "Text") {
            paragraphs.push_back(screen.Child(i).Get<Host::Ui::TextLabel>()->Text);
        }
    }
    EXPECT_EQ(paragraphs,
              (std::vector<std::string>{lore.Story(), "ROLÜ — " + lore.Role(), "NASIL OYNANIR — " + lore.Tactic(),
                                        "PASİF — Hareket etmediği turda vuruşu %30 sert."}))
        << "the passive line is the roster's own text";
    EXPECT_EQ(TextAt("LoadoutScreen/Slots"), "<color=#6F7683>Silah: boş</color>   <color=#6F7683>Zirh: boş</color>   "
                                             "<color=#6F7683>Tilsim: boş</color>");
    // With nothing worn the value is a plain number in the ordinary ink colour; the arrow form
    // appears once gear changes it.
    EXPECT_EQ(StatValue(0).Text, "10");
    EXPECT_EQ(StatValue(0).Tint, UiTheme::Ink);
    EXPECT_EQ(Showing("LoadoutScreen/Unlock"), nullptr) << "offline every character is playable";
    EXPECT_EQ(Showing("LoadoutScreen/UnlockNote"), nullptr);
    EXPECT_EQ(ListedKeys().size(), 27u) << "every base item, no forged copy";
    EXPECT_EQ(ListedKeys().front(), "w_plazma");
    EXPECT_EQ(Sub("w_plazma"), "+3 SAL");
    EXPECT_EQ(Badge("t_kara"), "EFSANEVI");
    EXPECT_EQ(Toggle("w_plazma"), "TAK");
    // A guest has no unlock button, so there is no price to fetch.
    EXPECT_EQ(Requests("GET /api/shop/catalog"), 0);
}

// Three columns of gear rows across a landscape screen; two of taller rows in a portrait window,
// with the row's texts kept on its middle beside the icon and the button.
TEST_F(LoadoutTest, APortraitWindowListsTheGearInTwoColumnsOfTallerRows) {
    EnterAsGuest();
    Open("NeonRay");
    struct Window {
        int32_t Width, Height;
        float Density;
        size_t Columns;
        float RowHeight;
    };
    // The last window has twice the density, yet its rows are expected at the same 176, because
    // Rect is measured in canvas units and not in window pixels.
    for (const Window w : {Window{1920, 1080, 1, 3, 132}, Window{1080, 1920, 1, 2, 176}, Window{720, 1280, 1, 2, 176},
                           Window{1536, 2048, 2, 2, 176}}) {
        SCOPED_TRACE(std::to_string(w.Width) + "x" + std::to_string(w.Height));
        host.Resize(w.Width, w.Height);
        host.App().SetDensity(w.Density);
        host.StepFor(0.2f, Frame);
        // Rows of one column share a left edge, so the number of distinct edges is the number of
        // columns. Rounding keeps tiny layout differences from counting as extra columns.
        std::set<int> lefts;
        for (const std::string& key : ListedKeys()) {
            lefts.insert(int(std::lround(Active("Gear_" + key).Rect().Min.x)));
        }
        EXPECT_EQ(lefts.size(), w.Columns);
        const Host::Ui::UiRect row = Active("Gear_w_plazma").Rect();
        EXPECT_NEAR(row.Size().y, w.RowHeight, 0.5f);
        const Host::Ui::UiRect name = Active(Gear("w_plazma", "Name")).Rect();
        const Host::Ui::UiRect toggle = Active(Gear("w_plazma", "Toggle")).Rect();
        // The texts move down by half of the added height: a row of 132 leaves 12 above the name,
        // and a row of 176 leaves 12 + 44 / 2 = 34.
        EXPECT_NEAR(row.Max.y - name.Max.y, 12 + (w.RowHeight - 132) / 2, 0.5f) << "the texts stay on the middle";
        EXPECT_NEAR((toggle.Min.y + toggle.Max.y) / 2, (row.Min.y + row.Max.y) / 2, 0.5f);
        EXPECT_LE(Active("GearScroll").Rect().Max.x, Active("LoadoutScreen").Rect().Max.x);
    }
}

TEST_F(LoadoutTest, AGuestsGearChangesStayOnTheDevice) {
    EnterAsGuest();
    Open("NeonRay");
    Tap(Gear("w_plazma", "Toggle"));
    EXPECT_EQ(view->Flow().Loadout().EquippedOn("NeonRay"), (std::vector<std::string>{"w_plazma"}));
    // A guest's change marks the setup as changed too, so the lack of a request below is not due
    // to there being nothing to save.
    EXPECT_TRUE(view->Parts().Setup.KurulumKirli());
    // Longer than the 1.3 seconds after which the signed-in test looks for its save, so a delayed
    // save would have shown up by now.
    host.StepFor(2.0f, Frame);
    EXPECT_EQ(Requests("POST /api/player/setup"), 0);
}

TEST_F(LoadoutTest, EquippingAndTakingOffChangesTheStatsTheSlotLineAndTheSavedSetup) {
    SignIn(Profile(100));
    Open("NeonRay");
    const std::vector<std::string> listed = ListedKeys();
    // Guards the begin() + 3 below, which needs at least three keys.
    ASSERT_GE(listed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 3),
              (std::vector<std::string>{"w_plazma", "w_plazma@2", "w_iyon"}))
        << "a forged copy the player holds follows its base item; a count of 0 is not listed";
    // The 27 base items and one row for w_plazma@2; w_plazma@3 adds none.
    EXPECT_EQ(listed.size(), 28u);

    Tap(Gear("w_plazma@2", "Toggle"));
    EXPECT_EQ(Toggle("w_plazma@2"), "ÇIKAR");
    EXPECT_EQ(Tint("Gear_w_plazma@2"), UiTheme::AccentDim);
    EXPECT_EQ(StatValue(0).Text, "<color=#6E7580>10</color> → 15") << "3 and 2 forge levels";
    EXPECT_EQ(StatValue(0).Tint, UiTheme::Good);
    // The blade gives attack alone, so the defence value must keep the ordinary colour.
    EXPECT_EQ(StatValue(1).Tint, UiTheme::Ink);
    EXPECT_EQ(TextAt("LoadoutScreen/Slots"), "<color=#B3A87D>Plazma Kesik +2</color>   "
                                             "<color=#6F7683>Zirh: boş</color>   <color=#6F7683>Tilsim: boş</color>")
        << "a forged item's colour leans towards gold";
    // The base item's row names the forged copy it would replace, since both go in the weapon
    // slot.
    EXPECT_EQ(Sub("w_plazma"), "+3 SAL   <color=#6F7683>Plazma Kesik +2 yerine geçer</color>");
    EXPECT_EQ(Sub("w_plazma@2"), "+5 SAL   <color=#6F7683>2 adet</color>");

    // The ion sight's speed point goes with it: attack 12, speed 7.
    Tap(Gear("w_iyon", "Toggle"));
    // The sight replaces the blade instead of adding to it: 10 + 2 = 12, not 15 + 2 = 17.
    EXPECT_EQ(StatValue(0).Text, "<color=#6E7580>10</color> → 12");
    EXPECT_EQ(StatValue(2).Text, "<color=#6E7580>6</color> → 7");
    EXPECT_EQ(Toggle("w_plazma@2"), "TAK") << "one weapon at a time";
    // Both taps fall within the save delay, so they end in one request that carries the final
    // state. Stepping past the delay first and then waiting for the count leaves time for the
    // request to reach the server.
    host.StepFor(1.3f, Frame);
    ASSERT_TRUE(StepUntil([this] { return Requests("POST /api/player/setup") == 1; }));
    EXPECT_EQ(SavedLines(), (std::vector<std::string>{"NeonRay=w_iyon"})) << "the ion sight moved over from IronBulk";

    Tap(Gear("w_iyon", "Toggle"));
    EXPECT_EQ(StatValue(0).Text, "10");
    EXPECT_EQ(StatValue(2).Tint, UiTheme::Ink);
    // rfind with position 0 can match only at the start, so this checks that the line begins with
    // the empty weapon slot and leaves the other slots aside.
    EXPECT_EQ(TextAt("LoadoutScreen/Slots").rfind("<color=#6F7683>Silah: boş</color>", 0), 0u);
    host.StepFor(1.3f, Frame);
    ASSERT_TRUE(StepUntil([this] { return Requests("POST /api/player/setup") == 2; }));
    // An empty list, not "(none)": the save was sent and carries no lines, which is how the server
    // learns that the last item came off.
    EXPECT_EQ(SavedLines(), std::vector<std::string>{}) << "nobody wears anything now";
}

TEST_F(LoadoutTest, AnItemAnotherCharacterWearsNamesItAndMovesOverWhenTaken) {
    SignIn(Profile(100));
    Open("NeonRay");
    EXPECT_EQ(Sub("w_iyon"), "+2 SAL / +1 HIZ   <color=#E05C5A>şu an IronBulk üzerinde</color>");
    EXPECT_EQ(Toggle("w_iyon"), "TAK");
    // Being worn by another character does not block the button; only the note warns that the item
    // will move.
    EXPECT_TRUE(Enabled(Gear("w_iyon", "Toggle")));
    EXPECT_EQ(Sub("w_nabiz"), "+1 SAL / +2 HIZ   <color=#6F7683>mağazada 175 elmas</color>");
    EXPECT_EQ(Toggle("w_nabiz"), "KİLİTLİ");
    EXPECT_FALSE(Enabled(Gear("w_nabiz", "Toggle")));
    EXPECT_EQ(Tint("Gear_w_nabiz").A, 0.45f) << "an item the player lacks is dimmed";

    Tap(Gear("w_iyon", "Toggle"));
    // Both ends of the move are checked, as an item has one wearer at a time: IronBulk must lose
    // it in the same tap that gives it to NeonRay.
    EXPECT_TRUE(view->Flow().Loadout().EquippedOn("IronBulk").empty());
    EXPECT_EQ(view->Flow().Loadout().EquippedBy("w_iyon"), "NeonRay");
    EXPECT_EQ(Sub("w_iyon"), "+2 SAL / +1 HIZ");
}

TEST_F(LoadoutTest, ALockedCharacterShowsItsGearOutOfReach) {
    SignIn(Profile(100));
    Open("FlameNova");
    EXPECT_EQ(TextAt("LoadoutScreen/Class"), "Mage  ·  KİLİTLİ");
    EXPECT_EQ(Tint("LoadoutScreen/Portrait"), (Color{0.34f, 0.34f, 0.38f, 1}));
    EXPECT_NE(Showing("LoadoutScreen/Unlock"), nullptr);
    // The rows include items the player owns, such as w_plazma, so this also shows that the
    // character's lock outranks owning the item.
    for (const std::string& key : ListedKeys()) {
        EXPECT_EQ(Toggle(key), "—") << key;
        EXPECT_FALSE(Enabled(Gear(key, "Toggle"))) << key;
        EXPECT_NE(Sub(key).find("<color=#E05C5A>önce kartın kilidini aç</color>"), std::string::npos) << key;
    }
}

// One player's credits and what the unlock button and its note must then show for a price of 500.
struct CreditCase {
    int32_t Credits;
    bool Enabled;
    // The whole label text, colour tag included.
    const char* Note;
};

// Adds GetParam to the loadout fixture, so each credit case runs as a test with a fresh game and
// server.
class UnlockPriceTest : public LoadoutTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(UnlockPriceTest, TheUnlockButtonWeighsThePriceAgainstTheCredits) {
    const CreditCase& c = GetParam();
    SignIn(Profile(c.Credits));
    Open("FlameNova");
    // The label reads YÜKLENİYOR… while the catalog is on its way; the price and the enabled state
    // mean nothing before that ends.
    ASSERT_TRUE(StepUntil([this] { return TextAt("Unlock/Label") != "YÜKLENİYOR…"; }));
    EXPECT_EQ(TextAt("Unlock/Label"), "KİLİDİ AÇ  ·  500");
    EXPECT_EQ(Enabled("LoadoutScreen/Unlock"), c.Enabled);
    EXPECT_EQ(TextAt("LoadoutScreen/UnlockNote"), c.Note);
    // Time for a second request to show itself if the page asked on every frame.
    host.StepFor(0.5f, Frame);
    EXPECT_EQ(Requests("GET /api/shop/catalog"), 1) << "the catalog is fetched once";
}

// The cases stand around the price of 500: 499 is 1 short, exactly 500 is enough, and 1200 leaves
// some over.
INSTANTIATE_TEST_SUITE_P(Credits, UnlockPriceTest,
                         ::testing::Values(CreditCase{499, false, "<color=#E05C5A>1 elmas eksik.</color>"},
                                           CreditCase{500, true, "500 elmasın var."},
                                           CreditCase{1200, true, "1200 elmasın var."}));

TEST_F(LoadoutTest, ACharacterTheShopDoesNotSellCannotBeBought) {
    // Far more credits than any price in the catalog, so a disabled button cannot be put down to a
    // lack of them.
    SignIn(Profile(5000));
    Open("ByteHex");
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    EXPECT_EQ(TextAt("Unlock/Label"), "SATIŞTA DEĞİL");
    EXPECT_EQ(TextAt("LoadoutScreen/UnlockNote"), "Bu kart mağazada satılmıyor.");
    EXPECT_FALSE(Enabled("LoadoutScreen/Unlock"));
}

TEST_F(LoadoutTest, AnUnlockInFlightThenBoughtPlaysTheConfirmCueAndFreesTheGear) {
    SignIn(Profile(600));
    // The answer is held until the screen has shown the purchase under way.
    server.Reply("POST", UnlockPath, ScriptedReply{200, "{}"});
    server.Hold("POST", UnlockPath);
    Open("FlameNova");
    // The button is enabled once the price is known and the credits cover it, here 600 against
    // 500; a tap before that would buy nothing.
    ASSERT_TRUE(StepUntil([this] { return Enabled("LoadoutScreen/Unlock"); }));
    // Replaced only after sign-in has read the first profile, so the new one can reach the game
    // only by a second read. It has the purchase in it: 600 - 500 = 100 credits, and FlameNova
    // among the unlocked.
    server.Reply("GET", "/api/player/profile",
                 ScriptedReply{200, Profile(100, R"("NeonRay","IronBulk","VoltEdge","FlameNova")")});
    const auto confirmCues = [this] { return Plays("confirm"); };
    // The cue may have sounded earlier in the run, so the test compares with this count and not
    // with zero.
    const int confirms = confirmCues();
    Tap("LoadoutScreen/Unlock");
    // Waits until the server holds the purchase; from here the busy state lasts until the answer
    // is let go, so checking it does not depend on timing.
    ASSERT_TRUE(UntilHeld(1));
    host.Step(Frame);
    EXPECT_EQ(TextAt("Unlock/Label"), "AÇILIYOR…");
    EXPECT_FALSE(Enabled("LoadoutScreen/Unlock"));
    server.Open("POST", UnlockPath);
    // The button goes away when the character counts as unlocked, which makes it the sign that the
    // purchase has taken effect.
    ASSERT_TRUE(StepUntil([this] { return Showing("LoadoutScreen/Unlock") == nullptr; }));
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(confirmCues(), confirms + 1);
    EXPECT_EQ(Requests("POST " + std::string(UnlockPath)), 1);
    EXPECT_GE(Requests("GET /api/player/profile"), 2) << "the profile is read again";
    EXPECT_EQ(TextAt("LoadoutScreen/Class"), "Mage");
    EXPECT_EQ(Toggle("w_plazma"), "TAK");
    EXPECT_TRUE(Enabled(Gear("w_plazma", "Toggle")));
}

TEST_F(LoadoutTest, ARefusedUnlockShowsTheServersWordsInRedAndLetsThePlayerTryAgain) {
    SignIn(Profile(600));
    // The message carries markup on purpose, to show that the note does not interpret the server's
    // text.
    server.Reply("POST", UnlockPath, ScriptedReply{409, R"({"error":"Bu kart zaten <b>açık</b>."})"});
    Open("FlameNova");
    ASSERT_TRUE(StepUntil([this] { return Enabled("LoadoutScreen/Unlock"); }));
    const int errors = Plays("error");
    Tap("LoadoutScreen/Unlock");
    ASSERT_TRUE(StepUntil([this] { return TextAt("LoadoutScreen/UnlockNote") == "Bu kart zaten <b>açık</b>."; }));
    EXPECT_EQ(LabelTint("LoadoutScreen/UnlockNote"), UiTheme::Bad);
    EXPECT_FALSE(Active("LoadoutScreen/UnlockNote").Get<Host::Ui::TextLabel>()->RichText)
        << "the server's text is shown as it came, tags and all";
    EXPECT_EQ(Plays("error"), errors + 1);
    host.StepFor(0.5f, Frame);
    EXPECT_EQ(TextAt("LoadoutScreen/UnlockNote"), "Bu kart zaten <b>açık</b>.") << "it stays up";
    // y grows upwards, so the note's top may reach no higher than the button's bottom edge, give
    // or take half a unit; the next check keeps the note's bottom above the grid's top.
    EXPECT_LE(Active("LoadoutScreen/UnlockNote").Rect().Max.y - Active("LoadoutScreen/Unlock").Rect().Min.y, 0.5f);
    EXPECT_GE(Active("LoadoutScreen/UnlockNote").Rect().Min.y, Active("GearScroll").Rect().Max.y)
        << "the note lies over no gear row";
    EXPECT_TRUE(Enabled("LoadoutScreen/Unlock"));
    EXPECT_EQ(TextAt("Unlock/Label"), "KİLİDİ AÇ  ·  500");
}

// Every row of the grid draws its lines at one size, each inside the row, on the smallest desktop
// window and on a phone held sideways, where the page scrolls to keep two rows of the grid in view.
TEST_F(LoadoutTest, GearRowsShowTheirLinesAtOneSizeInsideTheRow) {
    EnterAsGuest();
    for (const auto& [width, height, density] : {std::tuple{1280, 720, 1.0f}, std::tuple{2400, 1080, 2.625f}}) {
        host.Resize(width, height);
        host.App().SetDensity(density);
        host.StepFor(0.1f, Frame);
        Open("NeonRay");
        host.StepFor(0.5f, Frame);
        std::set<float> sizes;
        for (const std::string& key : ListedKeys()) {
            Element& row = Active("Gear_" + key);
            // Collects the size the text is drawn at; a single row whose text was shrunk to fit
            // would put a second value in the set.
            sizes.insert(Active(Gear(key, "Sub")).Get<Host::Ui::TextLabel>()->ShownSize);
            for (size_t i = 0; i < row.ChildCount(); ++i) {
                const Element& part = row.Child(i);
                // Only the texts have to keep 4 units from the row's edges; the icon, the button
                // and the edge strip are passed over.
                if (part.Get<Host::Ui::TextLabel>() != nullptr) {
                    EXPECT_GE(part.Rect().Min.y, row.Rect().Min.y + 4) << key << " " << part.Name() << " on the edge";
                    EXPECT_LE(part.Rect().Max.y, row.Rect().Max.y - 4) << key << " " << part.Name();
                }
            }
        }
        EXPECT_EQ(sizes.size(), 1u) << width << "x" << height;
        // Two landscape rows of 132 come to 264 units.
        EXPECT_GE(Active("GearScroll").Rect().Size().y, 2 * 132) << "two rows in view";
        // Back to the roster, because the next pass opens the page from its card again.
        Tap("LoadoutScreen/Back");
    }
}

TEST_F(LoadoutTest, LoadoutLinesNamingUnknownCharactersOrItemsAreSkipped) {
    // In order: an unknown character; an unknown item before a valid one, with a trailing comma; a
    // line with no character; a line with no equals sign; and a valid line at the end, which shows
    // that the bad ones do not stop the reading.
    SignIn(Profile(100, R"("NeonRay","IronBulk","VoltEdge")",
                   R"("Hayalet=w_plazma","NeonRay=w_yok,a_karbon,","=w_iyon","IronBulk","VoltEdge=w_plazma@2")"));
    Open("NeonRay");
    EXPECT_EQ(view->Flow().Loadout().EquippedOn("NeonRay"), (std::vector<std::string>{"a_karbon"}));
    EXPECT_EQ(TextAt("LoadoutScreen/Slots"), "<color=#6F7683>Silah: boş</color>   <color=#8A94A3>Karbon Zırh</color>   "
                                             "<color=#6F7683>Tilsim: boş</color>");
    EXPECT_EQ(Sub("w_plazma@2"), "+5 SAL   <color=#E05C5A>şu an VoltEdge üzerinde</color>");
}

// A catalog the server could not give is asked for again when the next character opens, not on
// every frame while the page stays up.
// A catalog that did not come is never read as "not for sale": the button says the price is
// missing, the note gives the server's words, and the catalog is asked again while the page stays
// open (every few seconds, not every frame) and at once when a card's page opens again.
TEST_F(LoadoutTest, AFailedCatalogIsAskedAgainAndNeverReadsAsNotForSale) {
    SignIn(Profile(600));
    // Set after SignIn so that it takes the place of the good catalog scripted there, before the
    // page asks for it.
    server.Reply("GET", CatalogPath, ScriptedReply{500, R"({"error":"Katalog alınamadı."})"});
    Open("FlameNova");
    ASSERT_TRUE(StepUntil([this] { return TextAt("Unlock/Label") == "FİYAT ALINAMADI"; }));
    EXPECT_EQ(TextAt("LoadoutScreen/UnlockNote"), "Katalog alınamadı.");
    EXPECT_EQ(LabelTint("LoadoutScreen/UnlockNote"), UiTheme::Bad);
    EXPECT_FALSE(Enabled("LoadoutScreen/Unlock"));
    // Shorter than the pause between two tries, so the count must still be 1.
    StepSettled(1.0f);
    EXPECT_EQ(Requests("GET /api/shop/catalog"), 1) << "not asked every frame";

    // The server is back: the same page, still open, finds the price.
    server.Reply("GET", CatalogPath, ScriptedReply{200, Catalog});
    // Nothing is tapped here: the open page has to ask again by itself, and the wait covers the
    // pause before it does.
    ASSERT_TRUE(StepUntil([this] { return TextAt("Unlock/Label") == "KİLİDİ AÇ  ·  500"; }));
    EXPECT_EQ(Requests("GET /api/shop/catalog"), 2);
    EXPECT_EQ(TextAt("LoadoutScreen/UnlockNote"), "600 elmasın var.");
}

TEST_F(LoadoutTest, AFailedCatalogIsAskedAgainWhenTheSameCardOpensAgain) {
    SignIn(Profile(600));
    server.Reply("GET", CatalogPath, ScriptedReply{500, R"({"error":"Katalog alınamadı."})"});
    Open("FlameNova");
    ASSERT_TRUE(StepUntil([this] { return TextAt("Unlock/Label") == "FİYAT ALINAMADI"; }));
    // Changed before the page is left, so whichever request comes next gets the good catalog.
    server.Reply("GET", CatalogPath, ScriptedReply{200, Catalog});
    Tap("LoadoutScreen/Back");
    host.StepFor(0.4f, Frame);
    Open("FlameNova");
    ASSERT_TRUE(StepUntil([this] { return Requests("GET /api/shop/catalog") == 2; }));
    ASSERT_TRUE(StepUntil([this] { return TextAt("Unlock/Label") == "KİLİDİ AÇ  ·  500"; }));
}

// The gear grid scrolled down for one character starts at its top for the next.
TEST_F(LoadoutTest, TheNextCharacterOpensWithTheGearGridAtItsTop) {
    EnterAsGuest();
    Open("NeonRay");
    // The grid's content element is kept from one character to the next, so this reference also
    // serves for the check on IronBulk's page.
    Element& grid = *Active("GearScroll").FindInSubtree("Content");
    // The wheel acts on what is under the pointer, so the pointer goes over the grid first.
    host.Input().MouseMove(Host::Testing::ScreenCentre(view->Interface(), Active("GearScroll")));
    for (int i = 0; i < 6; ++i) {
        host.Input().MouseWheel(-3);
        host.Step(Frame);
    }
    host.StepFor(0.5f, Frame);
    // Without this check the final zero would prove nothing, as a grid that never moved would pass
    // as well.
    ASSERT_GT(grid.AnchoredPosition().y, 100) << "the wheel scrolled the grid down";
    Tap("LoadoutScreen/Back");
    host.StepFor(0.4f, Frame);
    Open("IronBulk");
    EXPECT_EQ(grid.AnchoredPosition().y, 0);
}

TEST_F(LoadoutTest, BackAndEscapeReturnToTheRoster) {
    EnterAsGuest();
    Open("IronBulk");
    Tap("LoadoutScreen/Back");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    // Leaving the page also clears the inspected character, so the roster does not hold on to an
    // old choice.
    EXPECT_FALSE(view->Flow().Inspected().has_value());
    host.StepFor(0.4f, Frame);
    Open("VoltEdge");
    host.Input().PressKey(Host::Key::Escape);
    host.Step(Frame);
    host.Step(Frame);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
}

// Signing out forgets the catalog; the next player's locked card asks for it again.
TEST_F(LoadoutTest, TheUnlockPriceComesBackAfterSigningInAgain) {
    SignIn(Profile(1200));
    Open("FlameNova");
    ASSERT_TRUE(StepUntil([this] { return TextAt("Unlock/Label") == "KİLİDİ AÇ  ·  500"; }));
    Tap("LoadoutScreen/Back");
    view->Parts().Title.Cikis();
    host.StepFor(0.4f, Frame);
    // The answers scripted by SignIn still stand, so submitting the form again is enough.
    SubmitSignIn();
    ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == AppScreen::Roster; }));
    ASSERT_TRUE(StepUntilIdle());
    host.StepFor(0.4f, Frame);
    Open("FlameNova");
    ASSERT_TRUE(StepUntil([this] { return TextAt("Unlock/Label") == "KİLİDİ AÇ  ·  500"; }));
    const std::vector<std::string> paths = server.Paths();
    // One request for each sign-in; a catalog kept over the sign-out would leave the count at 1.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string("GET ") + CatalogPath), 2);
}

} // namespace
} // namespace Quorvane::App::Testing
