// The gear a player puts on outlives the game: the shell on a headless host equips two items
// against the reference game server running in this process, the game is closed, and a new shell
// on a new host signs in and finds them still on.
#include "tests/app/AppFixture.h"
#include "tests/app/ReferenceServer.h"
#include "tests/support/UiTaps.h"

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;

constexpr const char* User = "kusamci";
constexpr const char* Password = "gizli123";
constexpr float Frame = 1.0f / 60.0f;

// One start of the game: the shell on a host of its own, past the splash.
struct Game : ShellTouch<Game> {
    explicit Game(const std::string& origin)
        : assets("assets"), preferences("prefs"), host(1920, 1080, Options(assets.Path())), store(preferences.Path()) {
        view = &AddAppView(host, AppServices{audio, store, origin, false});
        host.StepFor(SplashScreen::SplashSeconds + 0.1f, 0.05f);
    }
    static Host::HeadlessOptions Options(const std::filesystem::path& assetsRoot) {
        Host::HeadlessOptions options;
        options.AssetsRoot = assetsRoot;
        return options;
    }
    bool StepUntil(const std::function<bool()>& done) {
        return Quorvane::Testing::StepUntil([this] { host.Step(Frame); }, done);
    }
    // Wheels the gear grid down, as a player would, until the element on `path` lies inside it:
    // with rows at a finger's height the armour rows start below the first screenful.
    void ScrollGearTo(std::string_view path) {
        Host::UiLayer& ui = view->Interface();
        const Element* grid = Host::Testing::FindElement(ui, "GearScroll");
        ASSERT_NE(grid, nullptr);
        const auto shows = [&] {
            const Element* element = Host::Testing::FindElement(ui, path);
            const float middle = element == nullptr ? -1e9f : (element->Rect().Min.y + element->Rect().Max.y) * 0.5f;
            return middle > grid->Rect().Min.y && middle < grid->Rect().Max.y;
        };
        host.Input().MouseMove(Host::Testing::ScreenCentre(ui, *grid));
        for (int step = 0; step < 60 && !shows(); ++step) {
            host.Input().MouseWheel(-1);
            host.Step(Frame);
        }
        host.StepFor(0.5f, Frame); // the grid has come to rest
        ASSERT_TRUE(shows()) << path;
    }
    void SignInAndOpen(const std::string& name) {
        view->Canvas().Root().FindInSubtree("UserName")->Get<Host::Ui::InputField>()->Text = User;
        view->Canvas().Root().FindInSubtree("Password")->Get<Host::Ui::InputField>()->Text = Password;
        Tap("Submit", 0.4f);
        ASSERT_TRUE(StepUntil([this] {
            return view->Flow().Screen() == AppScreen::Roster && view->Http().InFlight() == 0;
        })) << view->Parts().Notices.ServerError.value_or("no error");
        host.StepFor(0.4f, Frame);
        Tap("Card_" + name + "/Detail", 0.4f);
        ASSERT_EQ(view->Flow().Screen(), AppScreen::Loadout);
    }

    ScratchFolder assets;
    ScratchFolder preferences;
    Host::RecordingAudioDevice audio;
    Host::HeadlessHost host;
    Host::PreferenceStore store;
    AppView* view = nullptr;
};

TEST(LoadoutOnTheServer, TwoItemsPutOnStayOnAfterTheGameIsStartedAgain) {
    ReferenceServer reference;
    {
        Host::HttpClient http;
        Server::GameServer signUp(http, reference.Origin());
        bool done = false;
        signUp.Register(User, "", Password, [&done](bool ok, const std::string& error) {
            EXPECT_TRUE(ok) << error;
            done = true;
        });
        ASSERT_TRUE(Quorvane::Testing::PumpUntil(http, [&done] { return done; }));
    }
    {
        Game first(reference.Origin());
        first.SignInAndOpen("NeonRay");
        // A new account holds the plasma blade, the carbon armour and the neon ring.
        first.Tap("Gear_w_plazma/Toggle", 0.4f);
        first.ScrollGearTo("Gear_a_karbon/Toggle");
        first.Tap("Gear_a_karbon/Toggle", 0.4f);
        EXPECT_EQ(first.view->Flow().Loadout().EquippedOn("NeonRay"),
                  (std::vector<std::string>{"w_plazma", "a_karbon"}));
        ASSERT_TRUE(first.StepUntil(
            [&first] { return !first.view->Parts().Setup.KurulumKirli() && first.view->Http().InFlight() == 0; }));
        EXPECT_FALSE(first.view->Parts().Notices.ServerError.has_value()) << *first.view->Parts().Notices.ServerError;
    }
    Game second(reference.Origin());
    second.SignInAndOpen("NeonRay");
    EXPECT_EQ(second.TextAt("Gear_w_plazma/Toggle/Label"), "ÇIKAR");
    EXPECT_EQ(second.TextAt("Gear_a_karbon/Toggle/Label"), "ÇIKAR");
    EXPECT_EQ(second.TextAt("LoadoutScreen/Slots"),
              "<color=#8A94A3>Plazma Kesik</color>   <color=#8A94A3>Karbon Zırh</color>   "
              "<color=#6F7683>Tilsim: boş</color>");
}

} // namespace
} // namespace Quorvane::App::Testing
