// The menu's shop on the headless host against the scripted server: the tabs and the quantity,
// what each row shows and offers, the purchase with its confirmation, one at a time, and a
// catalog that does not come.
#include "tests/app/MenuFixture.h"
#include "ui/UiTheme.h"

namespace Quorvane::App::Testing {
namespace {

namespace UiTheme = Ui::UiTheme;

constexpr const char* CatalogPath = "/api/shop/catalog";
// Rows follow the order of the entries within a kind: on the character tab row 0 is FlameNova,
// which the scripted profile lacks, and row 1 is NeonRay, which it owns. FlameNova has no label,
// so its row falls back to the name. Reordering or adding entries shifts the row numbers and the
// counts the tests expect.
constexpr const char* Catalog =
    R"({"entries":[)"
    R"({"sku":"char:FlameNova","kind":"character","name":"FlameNova","credits":500,"detail":"Alev ustası"},)"
    R"({"sku":"char:NeonRay","kind":"character","name":"NeonRay","credits":500},)"
    R"({"sku":"item:w_plazma","kind":"item","name":"w_plazma","credits":40,"rarity":"Standart","slot":"Silah",)"
    R"("label":"Plazma Bıçağı","detail":"+3 SAL"},)"
    R"({"sku":"izotop","kind":"izotop","name":"izotop","credits":10,"grantsIzotop":1,"label":"İzotop"},)"
    R"({"sku":"izotop_200","kind":"izotop","name":"izotop_200","credits":500,"grantsIzotop":200,"label":"200"},)"
    R"({"sku":"gem:kese","kind":"gem","name":"kese","priceMinor":4999,"grantsCredits":600,"label":"Elmas Kesesi"}]})";

// The account of the menu tests with `credits` gems and two plasma blades.
std::string ProfileWith(int32_t credits) {
    // The tests lean on these values: NeonRay unlocked turns its row into "SENDE", the count of 2
    // gives "sende 2" and the 75 isotopes end up in the isotope tab's body.
    return R"({"playerId":"p1","credits":)" + std::to_string(credits) +
           R"(,"izotop":75,"unlockedCharacters":["NeonRay","VoltEdge","IronBulk"],)"
           R"("items":[{"key":"w_plazma","count":2}],"fragmentsNeeded":4})";
}

// Opens the shop on a scripted catalog and profile, and reads and presses its rows by number.
// Tests script a purchase's answer before opening the shop; those that look at the time between
// press and answer hold it with server.Hold and let it go with server.Open.
class ShopTest : public MenuTest {
protected:
    // The catalog's reply has to be in place before the page opens, as that is what asks for it.
    // Returns once row 0 shows, so a caller needs a catalog with a character in it.
    void Open(int32_t credits = 1250) {
        server.Reply("GET", CatalogPath, ScriptedReply{200, Catalog});
        SignIn(ProfileWith(credits));
        OpenMenu("magaza");
        ASSERT_TRUE(StepUntil([this] { return Shows(RowPath(0)); }));
    }
    // RowPath(0, "Buy/Label") gives "MenuPanel/ShopRow_0/Buy/Label"; without a part it's the row
    // itself.
    static std::string RowPath(int row, std::string_view part = {}) {
        std::string path = "MenuPanel/ShopRow_" + std::to_string(row);
        return part.empty() ? path : path + "/" + std::string(part);
    }
    void ShopTab(std::string_view key) { Tap("MenuPanel/ShopTab_" + std::string(key)); }
    int ConfirmCues() const { return Plays("confirm"); }
    bool BuyEnabled(int row) { return Part<Host::Ui::Button>(RowPath(row, "Buy")).Interactable; }
    std::string BuyLabel(int row) { return TextAt(RowPath(row, "Buy/Label")); }
    // Presses the row's button and confirms.
    void BuyRow(int row) {
        // The dialog must have faded in before Ok takes a tap. The answer isn't waited for, so a
        // caller polls or holds it.
        Tap(RowPath(row, "Buy"));
        Settle();
        ASSERT_TRUE(Shows("ConfirmScreen"));
        Tap("ConfirmScreen/Ok");
    }
};

TEST_F(ShopTest, EachTabListsItsKindWithTheRowsTexts) {
    Open();
    // Two of the six entries are characters, hence "2 ürün" and no row 2.
    EXPECT_EQ(TextAt("MenuPanel/Body"), "Bakiye: 1250 elmas.  <color=#6E7580>2 ürün</color>");
    EXPECT_EQ(Tint("MenuPanel/ShopTab_character"), UiTheme::AccentDim);
    EXPECT_EQ(Tint("MenuPanel/ShopTab_item"), UiTheme::Surface);
    EXPECT_FALSE(Shows(RowPath(2)));

    EXPECT_EQ(TextAt(RowPath(0, "Title")), "FlameNova") << "no label: the name";
    EXPECT_EQ(TextAt(RowPath(0, "Sub")), "Karakter  ·  Alev ustası");
    EXPECT_EQ(TextAt(RowPath(0, "Price")), "500");
    EXPECT_EQ(BuyLabel(0), "AL");
    EXPECT_TRUE(BuyEnabled(0));
    EXPECT_EQ(Tint(RowPath(0)), UiTheme::Surface);
    EXPECT_EQ(Tint(RowPath(0, "Rarity")), UiTheme::Accent);
    // A character the player has is not sold again.
    EXPECT_EQ(BuyLabel(1), "SENDE");
    EXPECT_FALSE(BuyEnabled(1));
    EXPECT_EQ(Tint(RowPath(1)), UiTheme::SurfaceRaised);

    ShopTab("item");
    EXPECT_EQ(TextAt(RowPath(0, "Title")), "Plazma Bıçağı");
    EXPECT_EQ(TextAt(RowPath(0, "Sub")), "Silah · Standart  ·  +3 SAL   ·   <color=#F0C644>sende 2</color>");
    EXPECT_EQ(Tint(RowPath(0, "Rarity")), UiTheme::RarityColour("Standart"));
    EXPECT_FALSE(Shows(RowPath(1)));

    ShopTab("izotop");
    // Both rates come from the catalog, credits against grantsIzotop: 1 for 10 and 200 for 500;
    // the 75 comes from the profile.
    EXPECT_EQ(TextAt("MenuPanel/Body"),
              "Bakiye: 1250 elmas.  <color=#6E7580>1 izotop = 10 elmas · 200 izotop = 500 elmas · 75 izotopun "
              "var</color>")
        << "the rates the catalog charges";
    EXPECT_EQ(TextAt(RowPath(0, "Sub")), "İzotop");
    EXPECT_EQ(Tint(RowPath(0, "Rarity")), UiTheme::Gold);

    ShopTab("gem");
    EXPECT_EQ(TextAt("MenuPanel/Body"),
              "Bakiye: 1250 elmas.  <color=#6E7580>Elmas paketleri henüz satın alınamıyor.</color>");
    EXPECT_EQ(TextAt(RowPath(0, "Sub")), "Elmas paketi  ·  600 elmas");
    // priceMinor 4999 is in hundredths: 49,99 with a decimal comma. Being money and not gems, it
    // shows no icon and stays in the plain ink colour.
    EXPECT_EQ(TextAt(RowPath(0, "Price")), "49,99 TL");
    EXPECT_EQ(LabelAt(RowPath(0, "Price")).Tint, UiTheme::Ink);
    EXPECT_FALSE(Part<Host::Ui::Image>(RowPath(0, "PriceIcon")).Enabled);
    EXPECT_EQ(BuyLabel(0), "YAKINDA");
    EXPECT_FALSE(BuyEnabled(0)) << "gem packs cannot be bought yet, whatever the balance";
}

TEST_F(ShopTest, TheQuantityCountsOnItemsAndIsotopeOnly) {
    Open();
    EXPECT_FALSE(Shows("MenuPanel/ShopQty"));
    ShopTab("item");
    ASSERT_TRUE(Shows("MenuPanel/ShopQty"));
    Settle(); // past the tab button's own cue
    const int taps = Plays("tap2");
    Tap("MenuPanel/Qty5");
    Settle(); // the pressed button's flash fades first
    EXPECT_GT(Plays("tap2"), taps);
    EXPECT_EQ(Tint("MenuPanel/Qty5"), UiTheme::AccentDim);
    EXPECT_EQ(Tint("MenuPanel/Qty5/Neon"), UiTheme::Accent);
    EXPECT_EQ(Tint("MenuPanel/Qty1"), UiTheme::Surface);
    EXPECT_FLOAT_EQ(Tint("MenuPanel/Qty1/Neon").A, 0.28f);
    EXPECT_EQ(TextAt(RowPath(0, "Price")), "200");
    EXPECT_EQ(BuyLabel(0), "AL ×5");

    struct Case {
        const char* Tab;
        bool QuantityRow;
        const char* Price;
        const char* Label;
    };
    // The 5 chosen on the item tab is still in force here: isotope costs 5 × 10 = 50, while a
    // character and a gem pack ignore it and show the price of one.
    for (const Case& c : {Case{"izotop", true, "50", "AL ×5"}, Case{"character", false, "500", "AL"},
                          Case{"gem", false, "49,99 TL", "YAKINDA"}}) {
        SCOPED_TRACE(c.Tab);
        ShopTab(c.Tab);
        EXPECT_EQ(Shows("MenuPanel/ShopQty"), c.QuantityRow);
        EXPECT_EQ(TextAt(RowPath(0, "Price")), c.Price);
        EXPECT_EQ(BuyLabel(0), c.Label);
    }
    Tap("MenuPanel/Tab_kartlar");
    EXPECT_FALSE(Shows("MenuPanel/ShopQty"));
    EXPECT_FALSE(Shows("MenuPanel/ShopScroll"));
    EXPECT_FALSE(Shows("MenuPanel/ShopTabs"));
}

// Five plasma blades cost 200: a gem short and the button gives up.
struct BalanceCase {
    int32_t Credits;
    bool Enabled;
};

class ShopBalanceTest : public ShopTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(ShopBalanceTest, TheBalanceWeighsTheTotal) {
    Open(GetParam().Credits);
    ShopTab("item");
    Tap("MenuPanel/Qty5");
    EXPECT_EQ(TextAt(RowPath(0, "Price")), "200");
    EXPECT_EQ(BuyEnabled(0), GetParam().Enabled);
}

INSTANTIATE_TEST_SUITE_P(Credits, ShopBalanceTest,
                         ::testing::Values(BalanceCase{199, false}, BalanceCase{200, true}, BalanceCase{0, false}));

// One purchase from row 0 of Tab. Path ends in the sku percent-encoded, so "item:w_plazma" becomes
// "item%3Aw_plazma"; Query is kept apart because replies are scripted and requests looked up by
// path alone. Body is the dialog's text, with the total price.
struct PurchaseCase {
    const char* Tab;
    // Has to have a quantity button, except 1, which is the choice a fresh page starts on.
    int32_t Quantity;
    const char* Path;
    const char* Query;
    const char* Body;
};

class ShopPurchaseTest : public ShopTest, public ::testing::WithParamInterface<PurchaseCase> {};

// The answer is held so the test can look at three moments: before Ok no request has gone out,
// after Ok one waits at the server, and once released the page reads the profile again and plays
// its cue.
TEST_P(ShopPurchaseTest, APurchaseAsksFirstThenBuysTheChosenCount) {
    const PurchaseCase& c = GetParam();
    server.Reply("POST", c.Path, ScriptedReply{200, "{}"});
    server.Hold("POST", c.Path);
    Open();
    ShopTab(c.Tab);
    if (c.Quantity > 1) {
        Tap("MenuPanel/Qty" + std::to_string(c.Quantity));
    }
    Tap(RowPath(0, "Buy"));
    Settle();
    ASSERT_TRUE(Shows("ConfirmScreen"));
    EXPECT_EQ(TextAt("ConfirmScreen/Title"), "SATIN AL");
    EXPECT_EQ(TextAt("ConfirmScreen/Body"), c.Body);
    EXPECT_EQ(Requests("POST " + std::string(c.Path)), 0) << "nothing is bought before the answer";

    const int profiles = Requests("GET /api/player/profile");
    Tap("ConfirmScreen/Ok");
    ASSERT_TRUE(UntilHeld(1));
    Settle(); // the confirm cue shares the tap's cool-down
    // Taken while the answer is still held: the one cue counted below can then only come from the
    // purchase going through.
    const int confirms = ConfirmCues();
    server.Open("POST", c.Path);
    ASSERT_TRUE(StepUntil([this] { return BuyLabel(0) != "…"; }));
    EXPECT_EQ(Requests("GET /api/player/profile"), profiles + 1) << "the balance is read again";
    const auto requests = server.Requests();
    const auto buy =
        std::find_if(requests.begin(), requests.end(), [&](const auto& request) { return request.path == c.Path; });
    ASSERT_NE(buy, requests.end());
    EXPECT_EQ(buy->target, std::string(c.Path) + c.Query);
    EXPECT_EQ(ConfirmCues(), confirms + 1);
    // E05C5A is the colour of the page's error line, so its absence means no message was shown.
    EXPECT_EQ(TextAt("MenuPanel/Body").find("E05C5A"), std::string::npos);
}

// Totals in the texts are the catalog's price times the count: 1 × 500, 3 × 40 and 10 × 10 gems.
// All stay under the 1250 that Open gives.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShopPurchaseTest,
    ::testing::Values(PurchaseCase{"character", 1, "/api/shop/buy/char%3AFlameNova", "?count=1",
                                   "<b>1 adet FlameNova</b> alacaksın.\n<color=#F0C644>500 elmas</color> harcanacak."},
                      PurchaseCase{
                          "item", 3, "/api/shop/buy/item%3Aw_plazma", "?count=3",
                          "<b>3 adet Plazma Bıçağı</b> alacaksın.\n<color=#F0C644>120 elmas</color> harcanacak."},
                      PurchaseCase{"izotop", 10, "/api/shop/buy/izotop", "?count=10",
                                   "<b>10 adet İzotop</b> alacaksın.\n<color=#F0C644>100 elmas</color> harcanacak."}));

TEST_F(ShopTest, ADoubleTapBuysOnce) {
    constexpr const char* Path = "/api/shop/buy/char%3AFlameNova";
    server.Reply("POST", Path, ScriptedReply{200, "{}"});
    server.Hold("POST", Path);
    Open();
    BuyRow(0);
    ASSERT_TRUE(UntilHeld(1));
    host.Step(Frame);
    EXPECT_EQ(BuyLabel(0), "…");
    EXPECT_FALSE(BuyEnabled(0));
    EXPECT_FALSE(BuyEnabled(1));
    // Lands on a disabled button. The frames that follow give a dialog time to come up, if the tap
    // had opened one.
    Tap(RowPath(0, "Buy"));
    Settle();
    EXPECT_FALSE(Shows("ConfirmScreen")) << "a row waiting for its purchase takes no second one";
    server.Open("POST", Path);
    // Back to "AL" and not "SENDE", because the scripted profile still lacks FlameNova after the
    // purchase.
    ASSERT_TRUE(StepUntil([this] { return BuyLabel(0) == "AL"; }));
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(Requests("POST " + std::string(Path)), 1);
}

TEST_F(ShopTest, ARefusalShowsTheServersWordsWithTheErrorCue) {
    constexpr const char* Path = "/api/shop/buy/char%3AFlameNova";
    server.Reply("POST", Path, ScriptedReply{409, R"({"error":"Bakiye yetersiz."})"});
    Open();
    const int errors = Plays("error");
    BuyRow(0);
    ASSERT_TRUE(StepUntil([this] { return TextAt("MenuPanel/Body").find("Bakiye yetersiz.") != std::string::npos; }));
    EXPECT_EQ(TextAt("MenuPanel/Body"),
              "Bakiye: 1250 elmas.  <color=#6E7580>2 ürün</color>\n<color=#E05C5A>Bakiye yetersiz.</color>");
    EXPECT_EQ(Plays("error"), errors + 1);
    EXPECT_EQ(BuyLabel(0), "AL");
    EXPECT_TRUE(BuyEnabled(0)) << "the player may try again";
}

TEST_F(ShopTest, AFailedCatalogShowsWhyAndIsAskedAgainOnTheNextOpening) {
    server.Reply("GET", CatalogPath, ScriptedReply{503, R"({"error":"Mağaza bakımda."})"});
    SignIn(ProfileWith(1250));
    OpenMenu("magaza");
    ASSERT_TRUE(StepUntil([this] { return TextAt("MenuPanel/Body") != "Katalog yükleniyor…"; }));
    EXPECT_EQ(TextAt("MenuPanel/Body"), "<color=#E05C5A>Mağaza bakımda.</color>");
    StepSettled(1.0f);
    EXPECT_EQ(Requests(std::string("GET ") + CatalogPath), 1) << "a failure is not asked again every frame";
    EXPECT_FALSE(Shows(RowPath(0)));

    // Scripted before the menu is opened again, since the opening itself sends the second request.
    server.Reply("GET", CatalogPath, ScriptedReply{200, Catalog});
    Tap("MenuPanel/Close");
    Tap("TopBar/Menu");
    Settle();
    ASSERT_TRUE(StepUntil([this] { return Shows(RowPath(0)); }));
    EXPECT_EQ(Requests(std::string("GET ") + CatalogPath), 2);
    EXPECT_EQ(TextAt("MenuPanel/Body"), "Bakiye: 1250 elmas.  <color=#6E7580>2 ürün</color>");
}

TEST_F(ShopTest, SigningOutForgetsTheCatalogAndTheMessage) {
    constexpr const char* Path = "/api/shop/buy/char%3AFlameNova";
    server.Reply("POST", Path, ScriptedReply{409, R"({"error":"Bakiye yetersiz."})"});
    Open();
    BuyRow(0);
    ASSERT_TRUE(StepUntil([this] { return TextAt("MenuPanel/Body").find("Bakiye yetersiz.") != std::string::npos; }));
    view->Parts().Title.Cikis();
    // Checked with no frame run in between: signing out itself empties the catalog.
    EXPECT_TRUE(view->GameServer()->Catalog().empty());
    // An empty catalog tells a fresh answer from a kept one: a leftover would read "2 ürün" and
    // show row 0.
    server.Reply("GET", CatalogPath, ScriptedReply{200, R"({"entries":[]})"});
    SignInAgain("deniz");
    view->Parts().Navigation.ShowMenuPage("magaza");
    ASSERT_TRUE(StepUntil([this] { return Requests(std::string("GET ") + CatalogPath) == 2; }));
    // Neither the loading text nor a catalog error starts with "Bakiye", so this waits for the new
    // catalog's page.
    ASSERT_TRUE(StepUntil([this] { return TextAt("MenuPanel/Body").starts_with("Bakiye"); }));
    EXPECT_EQ(TextAt("MenuPanel/Body"), "Bakiye: 1250 elmas.  <color=#6E7580>0 ürün</color>");
    EXPECT_FALSE(Shows(RowPath(0)));
}

// Order matters: the purchase is held, the player signs out, and only then does the refusal
// arrive, with nobody signed in. It must clear the page's pending purchase yet leave neither
// message nor cue.
TEST_F(ShopTest, ARefusalForThePlayerBeforeIsNotShownToTheNext) {
    constexpr const char* Path = "/api/shop/buy/char%3AFlameNova";
    server.Reply("POST", Path, ScriptedReply{409, R"({"error":"Bakiye yetersiz."})"});
    server.Hold("POST", Path);
    Open();
    BuyRow(0);
    ASSERT_TRUE(UntilHeld(1));
    view->Parts().Title.Cikis();
    const int errors = Plays("error");
    server.Open("POST", Path);
    // The refusal has to be dealt with before the next player signs in, or it would land in the
    // new session and test something else.
    ASSERT_TRUE(StepUntilIdle());
    SignInAgain("deniz");
    view->Parts().Navigation.ShowMenuPage("magaza");
    ASSERT_TRUE(StepUntil([this] { return Shows(RowPath(0)); }));
    EXPECT_EQ(TextAt("MenuPanel/Body"), "Bakiye: 1250 elmas.  <color=#6E7580>2 ürün</color>");
    EXPECT_EQ(BuyLabel(0), "AL") << "the purchase is over, for the page too";
    EXPECT_EQ(Plays("error"), errors);
}

// Runs on MenuTest and not ShopTest, whose Open signs in: a guest has no session, and no reply is
// scripted because none should be asked for.
TEST_F(MenuTest, OfflineTheShopAndTheRewardsSayWhyAndSendNothing) {
    EnterAsGuest();
    view->Parts().Navigation.ShowMenuPage("magaza");
    Settle();
    EXPECT_EQ(TextAt("MenuPanel/Body"), "Çevrimdışı: mağaza kullanılamıyor.");
    EXPECT_FALSE(Shows("MenuPanel/ShopScroll"));
    Tap("MenuPanel/Tab_oduller");
    EXPECT_EQ(TextAt("MenuPanel/Body"), "Çevrimdışı: ödüller kullanılamıyor.");
    EXPECT_FALSE(Shows("MenuPanel/Daily"));
    EXPECT_FALSE(Shows("MenuPanel/RewardScroll"));
    // Gives a late request time to go out before the list is checked.
    StepSettled(0.5f);
    EXPECT_TRUE(server.Requests().empty()) << ::testing::PrintToString(server.Paths());
}

} // namespace
} // namespace Quorvane::App::Testing
