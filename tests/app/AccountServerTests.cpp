// The profile page against the reference game server running in this process: a new player
// changes the display name and sees it on the roster and in the server's own record.
#include "tests/app/MenuFixture.h"
#include "tests/app/ReferenceServer.h"
#include "tests/app/RegisterAccount.h"

namespace Quorvane::App::Testing {
namespace {

class AccountServerTest : public MenuTest {
protected:
    ReferenceServer reference;
};

TEST_F(AccountServerTest, ANewDisplayNameShowsOnTheRosterAndStaysOnTheServer) {
    ASSERT_TRUE(RegisterAccount(reference.Origin(), "yolcu"));
    LaunchPastSplash(false, reference.Origin());
    SignInAgain("yolcu");
    OpenMenu("profil");
    ASSERT_TRUE(StepUntil([this] { return !FieldAt("MenuPanel/DisplayName").Text.empty(); }));

    FieldAt("MenuPanel/DisplayName").Text = "Gezgin Yıldız";
    view->Canvas().Focus(&Active("MenuPanel/DisplayName"));
    Key(Host::Key::Enter);
    ASSERT_TRUE(StepUntil([this] { return Shows("MenuPanel/Card_GÖRÜNEN AD/Answer"); }));
    EXPECT_EQ(TextAt("MenuPanel/Card_GÖRÜNEN AD/Answer"), "Görünen adın değişti.");
    EXPECT_EQ(TextAt("MenuPanel/Identity/Name"), "Gezgin Yıldız");
    EXPECT_FALSE(TextAt("MenuPanel/Identity/Code").empty());

    view->Parts().Menu.Close();
    host.Step(Frame);
    EXPECT_EQ(TextAt("TopBar/Name"), "Gezgin Yıldız");

    // Signed out and in again, the name comes from the server.
    view->Parts().Title.Cikis();
    Settle();
    SignInAgain("yolcu");
    EXPECT_EQ(TextAt("TopBar/Name"), "Gezgin Yıldız");
}

} // namespace
} // namespace Quorvane::App::Testing
