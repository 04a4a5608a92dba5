// The shop and the rewards against the reference game server running in this process: a new
// player buys an item, whose price leaves the wallet and which the loadout then lets them wear,
// and opens the welcome box.
#include "app/ShopPage.h"
#include "core/Gear.h"
#include "tests/app/MenuFixture.h"
#include "tests/app/ReferenceServer.h"
#include "tests/app/RegisterAccount.h"

namespace Quorvane::App::Testing {
namespace {

// Drives the headless shell against a live ReferenceServer: a test registers its account at the
// server's origin, launches the shell on that same origin, signs in and then polls, since answers
// arrive some frames after the tap that asked for them.
class ShopServerTest : public MenuTest {
protected:
    // Answers -1 while no player is loaded, so it can be polled in StepUntil at any time.
    int32_t Credits() { return view->GameServer()->Player() ? view->GameServer()->Player()->credits : -1; }
    // The shop row that shows `title` on the tab shown.
    std::string RowShowing(const std::string& title) {
        // Only active rows count, so one left hidden by a shorter tab can't match. An empty result
        // means the title isn't shown yet, which the purchase test polls on.
        for (int row = 0; row < ShopPage::ShopRowCount(); ++row) {
            const std::string path = "MenuPanel/ShopRow_" + std::to_string(row);
            if (Shows(path) && TextAt(path + "/Title") == title) {
                return path;
            }
        }
        return {};
    }

    // googletest builds a new fixture for each test, so each gets its own server, destroyed before
    // MenuTest's members.
    ReferenceServer reference;
};

TEST_F(ShopServerTest, AnItemBoughtCostsItsPriceAndCanBeWorn) {
    ASSERT_TRUE(RegisterAccount(reference.Origin(), "tuccar"));
    LaunchPastSplash(false, reference.Origin());
    SignInAgain("tuccar");
    const int32_t before = Credits();
    const Core::GearDefinition& item = *Core::GearCatalog::ById("w_iyon");
    ASSERT_GE(before, item.Price) << "a new player can afford a standard item";
    EXPECT_FALSE(view->GameServer()->OwnsItem(item.Id));

    OpenMenu("magaza");
    Tap("MenuPanel/ShopTab_item");
    // The row is looked up by title, so the test doesn't depend on the order in which the server
    // lists its catalog.
    ASSERT_TRUE(StepUntil([&] { return !RowShowing(item.Name).empty(); }));
    const std::string row = RowShowing(item.Name);
    EXPECT_EQ(TextAt(row + "/Price"), std::to_string(item.Price));
    Tap(row + "/Buy");
    Settle();
    Tap("ConfirmScreen/Ok");
    ASSERT_TRUE(StepUntil([&] { return Credits() == before - item.Price; })) << Credits();
    // The balance can drop before the last request ends; the page's texts are read only once all
    // is idle and one more frame has redrawn them.
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    // Found at 0 means the body starts with the new balance; what follows it is left open.
    EXPECT_EQ(TextAt("MenuPanel/Body").find("Bakiye: " + std::to_string(before - item.Price) + " elmas."), 0u);
    EXPECT_NE(TextAt(row + "/Sub").find("sende 1"), std::string::npos) << TextAt(row + "/Sub");

    // The loadout's grid offers the new item to a character.
    view->Parts().Menu.Close();
    view->Parts().Flow.OpenLoadout("NeonRay");
    host.StepFor(0.5f, Frame);
    EXPECT_TRUE(Part<Host::Ui::Button>("LoadoutScreen/Gear_w_iyon/Toggle").Interactable);
    EXPECT_EQ(TextAt("LoadoutScreen/Gear_w_iyon/Toggle/Label"), TextAt("LoadoutScreen/Gear_w_plazma/Toggle/Label"))
        << "as wearable as the starting blade";
}

TEST_F(ShopServerTest, TheWelcomeBoxOpensOnceAndLeavesTheList) {
    ASSERT_TRUE(RegisterAccount(reference.Origin(), "yeni"));
    LaunchPastSplash(false, reference.Origin());
    SignInAgain("yeni");
    OpenMenu("oduller");
    ASSERT_TRUE(StepUntil([this] { return Shows("MenuPanel/RewardRow_0"); }));
    EXPECT_EQ(TextAt("MenuPanel/Body"), "1 ödül seni bekliyor.");
    EXPECT_EQ(TextAt("MenuPanel/RewardRow_0/Sub"), "Hoş geldin hediyesi");
    EXPECT_EQ(TextAt("MenuPanel/RewardRow_0/Claim/Label"), "AÇ");

    Tap("MenuPanel/RewardRow_0/Claim");
    ASSERT_TRUE(StepUntil([this] { return Shows("MenuPanel/Reveal"); }));
    EXPECT_EQ(TextAt("MenuPanel/Reveal/Card/Title"), "SANDIKTAN ÇIKTI");
    EXPECT_FALSE(TextAt("MenuPanel/Reveal/Card/Text").empty());
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    EXPECT_FALSE(Shows("MenuPanel/RewardRow_0"));
    EXPECT_EQ(TextAt("MenuPanel/Body"), "Bekleyen ödül yok. Maç oyna, sandık düşebilir.");
    Settle();
    Tap("MenuPanel/Reveal/Ok");
    EXPECT_FALSE(Shows("MenuPanel/Reveal"));
    // Lets late answers and 0.3 s of frames go by, so a reveal brought back by a refresh would
    // show here.
    ASSERT_TRUE(StepUntilIdle());
    StepSettled(0.3f);
    EXPECT_FALSE(Shows("MenuPanel/Reveal")) << "the box is revealed once";
}

} // namespace
} // namespace Quorvane::App::Testing
