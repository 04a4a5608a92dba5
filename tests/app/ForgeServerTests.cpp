// The forge against the reference game server running in this process: a player with two neon
// rings and enough isotope forges one ring one level up. The first answer is lost on its way back,
// the player runs the reactor again, and the server applies the synthesis once: the copies are
// gone, the forged ring is in the materials and on the loadout screen, and the isotopes fell once.
#include "app/ForgeFigures.h"
#include "app/ForgePage.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ReferenceServer.h"
#include "tests/app/Relay.h"
#include "tests/support/UiTaps.h"

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;

constexpr const char* User = "demirci";
constexpr const char* Password = "gizli123";
constexpr float Frame = 1.0f / 60.0f;
// A seed whose first forge draw succeeds at the first level's odds.
constexpr uint64_t Seed = 7;

class ForgeOnTheServer : public ::testing::Test, public ShellTouch<ForgeOnTheServer> {
    friend class ShellTouch<ForgeOnTheServer>;

protected:
    ForgeOnTheServer()
        : reference(Seed), relay(uint16_t(std::stoi(reference.Origin().substr(reference.Origin().rfind(':') + 1)))),
          assets("assets"), preferences("prefs"), host(1920, 1080, Options(assets.Path())), store(preferences.Path()) {}

    static Host::HeadlessOptions Options(const std::filesystem::path& assetsRoot) {
        Host::HeadlessOptions options;
        options.AssetsRoot = assetsRoot;
        return options;
    }

    // A new account holds one neon ring; it buys a second one.
    void MakePlayer() {
        Host::HttpClient http;
        Server::GameServer client(http, reference.Origin());
        bool done = false;
        client.Register(User, "", Password, [&](bool ok, const std::string& error) {
            ASSERT_TRUE(ok) << error;
            client.Buy(
                "t_neon",
                [&](bool bought, const std::string& failure) {
                    EXPECT_TRUE(bought) << failure;
                    done = true;
                },
                1);
        });
        ASSERT_TRUE(Quorvane::Testing::PumpUntil(http, [&done] { return done; }));
    }
    bool StepUntil(const std::function<bool()>& done) {
        return Quorvane::Testing::StepUntil([this] { host.Step(Frame); }, done);
    }
    int32_t Izotop() { return view->GameServer()->Player()->izotop; }
    void SignIn() {
        view = &AddAppView(host, AppServices{audio, store, relay.Origin(), false});
        host.StepFor(SplashScreen::SplashSeconds + 0.1f, 0.05f);
        view->Canvas().Root().FindInSubtree("UserName")->Get<Host::Ui::InputField>()->Text = User;
        view->Canvas().Root().FindInSubtree("Password")->Get<Host::Ui::InputField>()->Text = Password;
        Tap("Submit", 0.4f);
        ASSERT_TRUE(StepUntil([this] {
            return view->Flow().Screen() == AppScreen::Roster && view->Http().InFlight() == 0;
        })) << view->Parts().Notices.ServerError.value_or("no error");
        host.StepFor(0.4f, Frame);
    }
    void RunAndAwait() {
        Tap("ForgePage/Reactor/Run", 0.4f);
        ASSERT_TRUE(view->Parts().Menu.Forge().ForgeBusy());
        ASSERT_TRUE(
            StepUntil([this] { return !view->Parts().Menu.Forge().ForgeBusy() && view->Http().InFlight() == 0; }));
    }

    ReferenceServer reference;
    Relay relay;
    ScratchFolder assets;
    ScratchFolder preferences;
    Host::RecordingAudioDevice audio;
    Host::HeadlessHost host;
    Host::PreferenceStore store;
    AppView* view = nullptr;
};

TEST_F(ForgeOnTheServer, ARetriedSynthesisIsAppliedOnceAndTheForgedItemShowsEverywhere) {
    MakePlayer();
    SignIn();
    ASSERT_EQ(view->GameServer()->ItemAdedi("t_neon"), 2);
    const int32_t izotop = Izotop();

    // From the ring's detail into the reactor, which loads its isotopes.
    view->Parts().Navigation.ShowMenuPage("kartlar");
    view->Parts().Menu.SetInventoryTab("malzeme");
    host.StepFor(0.4f, Frame);
    view->Parts().Item.ItemDetayiAc("t_neon");
    ASSERT_TRUE(StepUntil([this] { return TextAt("ItemScreen/Card/Buttons/Forge/Label") == "REAKTÖRE SÜR"; }));
    Tap("ItemScreen/Card/Buttons/Forge", 0.4f);
    ASSERT_EQ(view->Parts().Menu.Forge().ForgeKey(), "t_neon");
    // The server's first recipe burns two copies: two slots, and the cost line says two.
    EXPECT_EQ(TextAt("ForgePage/Reactor/Cost").rfind("2 × Neon Yüzük   +   ", 0), 0u)
        << TextAt("ForgePage/Reactor/Cost");
    EXPECT_NE(Host::Testing::FindElement(view->Interface(), "ForgePage/Reactor/Slot1"), nullptr);
    EXPECT_EQ(Host::Testing::FindElement(view->Interface(), "ForgePage/Reactor/Slot2"), nullptr);
    const Server::ForgeRecipe* last = ReceteFor(*view->GameServer(), 3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->items, 4) << "the reactor's fourth slot is the server's +3 recipe";
    Tap("ForgePage/Reactor/Load", 0.4f);
    host.StepFor(2.0f, Frame);
    const int32_t cost = view->Parts().Menu.Forge().IzotopLoaded();
    ASSERT_GT(cost, 0);

    relay.SetAnswersLost(true);
    RunAndAwait();
    relay.SetAnswersLost(false);
    EXPECT_EQ(view->Parts().Menu.Forge().Message(), std::string(Server::GameServer::PostUnreachableText));
    EXPECT_EQ(view->Parts().Menu.Forge().IzotopLoaded(), cost) << "the chamber stays charged for the retry";

    RunAndAwait();
    ASSERT_EQ(view->Parts().Menu.Forge().Message(), "SENTEZ BAŞARILI\nNeon Yüzük +1 envanterine eklendi.");
    EXPECT_EQ(Izotop(), izotop - cost) << "the isotopes fell once";
    EXPECT_EQ(view->GameServer()->ItemAdedi("t_neon"), 0) << "both copies were used";
    EXPECT_EQ(view->GameServer()->ItemAdedi("t_neon@1"), 1);
    EXPECT_EQ(view->Parts().Menu.Forge().ForgeKey(), "t_neon@1");

    Tap("MenuPanel/Tab_kartlar", 0.4f);
    bool listed = false;
    for (size_t i = 0; i < 60 && !listed; ++i) {
        const std::string row = "MaterialScroll/Material" + std::to_string(i);
        listed = TextAt(row + "/Title") == "Neon Yüzük +1" && TextAt(row + "/Count") == "×1";
    }
    EXPECT_TRUE(listed) << "the forged ring is among the materials";

    Tap("MenuPanel/Close", 0.4f);
    Tap("Card_NeonRay/Detail", 0.4f);
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Loadout);
    EXPECT_NE(Host::Testing::FindElement(view->Interface(), "Gear_t_neon@1"), nullptr)
        << "the loadout offers the forged ring";
}

} // namespace
} // namespace Quorvane::App::Testing
