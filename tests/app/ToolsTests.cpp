// The developer tools and the game's command line.
#include "app/CommandLine.h"
#include "tests/app/AppFixture.h"
#include "tools/ScreenTour.h"
#include "tools/ScreenshotOnCue.h"
#include "tools/ServerSmokeTest.h"
#include "tools/ToolArguments.h"

#include <chrono>
#include <fstream>

namespace Quorvane::App::Testing {
namespace {

using Tools::ArgumentValue;

// Covers the two lookups the tools share: ArgumentValue returns the argument after a name,
// HasArgument asks only whether the name is there.
TEST(ToolArguments, ValueIsTheNextArgumentAndALastNameHasNone) {
    const std::vector<std::string> args{"-shot", "a.png", "-tour"};
    EXPECT_EQ(ArgumentValue(args, "-shot"), "a.png");
    // "-tour" closes the list, so nothing follows it that could be its value, and the result is
    // nullopt even though the name is present.
    EXPECT_EQ(ArgumentValue(args, "-tour"), std::nullopt);
    EXPECT_EQ(ArgumentValue(args, "-Shot"), std::nullopt) << "names compare exactly";
    // A flag needs no value: "-netcheck" stands last here and still counts, where ArgumentValue
    // would report nothing.
    EXPECT_TRUE(Tools::HasArgument({"x", "-netcheck"}, "-netcheck"));
}

TEST(ToolArguments, SecondsAreDecimalNumbersOnly) {
    EXPECT_EQ(Tools::ParseSeconds("2.5"), 2.5f);
    EXPECT_EQ(Tools::ParseSeconds("4"), 4.0f);
    // Several of these pass a lenient parser such as strtof: it stops at the "s" of "2s" and the
    // comma of "1,5", skips the space of " 2", and takes "inf" and "nan" as numbers. The whole
    // text has to be a finite decimal number.
    for (const char* bad : {"", "abc", "2s", "1,5", "inf", "nan", " 2"}) {
        EXPECT_EQ(Tools::ParseSeconds(bad), std::nullopt) << bad;
    }
}

TEST(SmokeTestName, KeepsTheLastDigitsOfTheTicks) {
    // 2026-01-01T00:00:00Z plus 1,234,567.8 µs: the ticks end in ...12345678.
    const auto at =
        std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)) + std::chrono::nanoseconds(1234567800);
    // A tick is 100 ns: 1,234,567,800 ns are 12,345,678 ticks. The whole seconds before them,
    // 1767225600 times 10,000,000, end in nine zeros, so the last eight digits come from the
    // fraction alone.
    EXPECT_EQ(Tools::ServerSmokeTest::UserNameAt(at), "duman12345678");
}

TEST(SmokeTestSettings, DefaultsUnlessTheSettingsFileNamesOthers) {
    ScratchFolder folder("settings");
    // The folder is still empty here, so this also shows that a missing settings file gives the
    // defaults instead of an error.
    const auto missing = Tools::SmokeTestSettings::Load(folder.Path() / "settings.json");
    EXPECT_EQ(missing.Password, "KorbaPulsu4817");
    EXPECT_EQ(missing.RefusedPassword, "tamamenHatalidir");
    EXPECT_EQ(missing.EmailDomain, "example.com");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load reads it. Kept in a named variable, it could still be buffered.
    std::ofstream(folder.Path() / "settings.json") << R"({"server":"http://x","netcheckEmailDomain":"deneme.test"})";
    const auto loaded = Tools::SmokeTestSettings::Load(folder.Path() / "settings.json");
    EXPECT_EQ(loaded.EmailDomain, "deneme.test");
    // The file names only the e-mail domain, so settings fall back one by one: the password keeps
    // its default beside the loaded domain.
    EXPECT_EQ(loaded.Password, "KorbaPulsu4817");
}

// Runs the shell and the three tools together on one headless host. A test picks the tool by the
// arguments it passes to Run, then steps the host and reads the outcome from its exit code, log,
// refused screenshots and the scripted server's requests.
class ToolTest : public AppTest {
protected:
    // The shell is added first because the tour takes a reference to it and the smoke test one to
    // its HTTP client. Run ends with one frame already stepped, so replies that the first requests
    // need are scripted before calling it.
    void Run(std::vector<std::string> arguments) {
        _host = std::make_unique<Host::HeadlessHost>(1280, 720, Options(arguments));
        auto& app = AddAppView(*_host, AppServices{audio, store, server.Origin(), false});
        _host->Add<Tools::ScreenTour>(app, Tools::TourSettings{});
        _host->Add<Tools::ScreenshotOnCue>();
        // The smoke test shares the shell's HTTP client and server origin, so server.Requests()
        // counts the traffic of both.
        _host->Add<Tools::ServerSmokeTest>(app.Http(), server.Origin(), Tools::SmokeTestSettings{});
        // Points the fixture's helpers at the shell on this host; the pointer holds as long as
        // _host does.
        view = &app;
        _host->Step(Frame);
    }
    Host::HeadlessHost& Host() { return *_host; }
    // Compares whole lines, not parts: "NETCHECK: sunucu" would not match the line that goes on
    // with the server's origin.
    bool LogHas(std::string_view line) {
        const auto& lines = _host->LogLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The arguments reach the tools through the host's options; Run hands none to the tools
    // themselves.
    static Host::HeadlessOptions Options(std::vector<std::string> arguments) {
        Host::HeadlessOptions options;
        options.Arguments = std::move(arguments);
        return options;
    }
    // Steps one Frame at a time. Callers assert the result, so a condition that does not come
    // about ends the test there instead of failing every later check.
    bool StepHostUntil(const std::function<bool()>& done) {
        return Quorvane::Testing::StepUntil([this] { _host->Step(Frame); }, done, &server);
    }

    std::unique_ptr<Host::HeadlessHost> _host;
};

TEST_F(ToolTest, WithoutArgumentsTheToolsDoNothing) {
    // A lone "-tour" has no folder after it and so counts as not given, which leaves all three
    // tools idle.
    Run({"-tour"});
    // Five seconds is longer than the screenshot's three-second default delay, so a shot taken
    // without being asked for would show up in this time.
    Host().StepFor(5.0f, 0.1f);
    EXPECT_FALSE(Host().App().QuitRequested());
    EXPECT_TRUE(Host().App().RefusedScreenshots().empty());
    EXPECT_TRUE(server.Requests().empty());
}

// "soon" does not parse as seconds, so the tool falls back to its default delay instead of
// shooting at once or giving up.
TEST_F(ToolTest, ScreenshotWaitsThreeSecondsWhenTheDelayIsNotANumber) {
    Run({"-shot", "shot.png", "-shotAfter", "soon"});
    // 2.9 s stays just short of the default delay and the 0.2 s below crosses it, which pins the
    // delay from both sides.
    Host().StepFor(2.9f, 0.1f);
    EXPECT_TRUE(Host().App().RefusedScreenshots().empty());
    Host().StepFor(0.2f, 0.1f);
    // Fatal, because the check after it reads the first entry.
    ASSERT_EQ(Host().App().RefusedScreenshots().size(), 1u);
    EXPECT_EQ(Host().App().RefusedScreenshots()[0], "shot.png");
    // The headless host has no pixels: the file never appears, and the run ends as a failure.
    for (int frame = 0; frame < 200 && !Host().App().QuitRequested(); ++frame) {
        // At most 200 frames of 0.1 s, or 20 s of game time, so a run that does not quit fails the
        // check below instead of hanging.
        Host().Step(0.1f);
    }
    EXPECT_TRUE(Host().App().QuitRequested());
    EXPECT_EQ(Host().App().ExitCode(), 1);
    EXPECT_TRUE(LogHas("error: EKRAN GORUNTUSU YAZILAMADI: shot.png"));
}

TEST_F(ToolTest, ScreenshotTakesTheGivenDelay) {
    // The delay comes before "-shot" here, so the order of the options does not matter.
    Run({"-shotAfter", "0.5", "-shot", "shot.png"});
    // 0.4 s lies below the given 0.5 s; the 0.2 s after it passes the mark.
    Host().StepFor(0.4f, 0.1f);
    EXPECT_TRUE(Host().App().RefusedScreenshots().empty());
    Host().StepFor(0.2f, 0.1f);
    EXPECT_EQ(Host().App().RefusedScreenshots().size(), 1u);
}

// The tool sends three requests in a row: registration, sign-in with the right password, sign-in
// with the wrong one. The run succeeds only if the last is refused.
TEST_F(ToolTest, SmokeTestRegistersSignsInAndSeesTheWrongPasswordRefused) {
    server.Reply("POST", "/api/auth/register",
                 ScriptedReply{200, R"({"token":"t1","playerId":"p-9","displayName":"d"})"});
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    Run({"-netcheck"});
    // Both sign-ins go to the same address, so the reply may be swapped only once the first has
    // succeeded. This log line marks that moment; swapped sooner, the right password would be
    // refused.
    ASSERT_TRUE(StepHostUntil([this] { return LogHas("NETCHECK: giris TAMAM, jeton alindi = True"); }));
    // The next sign-in is the one with the wrong password; it has not been sent yet.
    server.Reply("POST", "/api/auth/login", ScriptedReply{401, R"({"error":"Hatali sifre."})"});
    ASSERT_TRUE(StepHostUntil([this] { return Host().App().QuitRequested(); }));
    EXPECT_EQ(Host().App().ExitCode(), 0);
    EXPECT_TRUE(LogHas("NETCHECK: sunucu = " + server.Origin()));
    EXPECT_TRUE(LogHas("NETCHECK: kayit TAMAM, playerId = p-9"));
    EXPECT_TRUE(LogHas("NETCHECK: yanlis sifre reddedildi (Hatali sifre.)"));
    EXPECT_TRUE(LogHas("NETCHECK BITTI"));
    const auto requests = server.Requests();
    // Fatal, because the bodies are read by position: 0 is the registration and 2 the sign-in with
    // the wrong password.
    ASSERT_EQ(requests.size(), 3u);
    const auto body = nlohmann::json::parse(requests[0].body);
    // The digits of the name come from the clock, so the test takes the name from the request and
    // builds the expected e-mail from it.
    const std::string user = body["userName"];
    // rfind with position 0 looks only at the start of the text, so this is a prefix check.
    EXPECT_EQ(user.rfind("duman", 0), 0u);
    EXPECT_EQ(body["email"], user + "@example.com");
    EXPECT_EQ(body["password"], "KorbaPulsu4817");
    EXPECT_EQ(nlohmann::json::parse(requests[2].body)["password"], "tamamenHatalidir");
    // "t1" is the token of the registration reply. Searching inside each line catches it even in
    // the middle of a longer message.
    for (const auto& line : Host().LogLines()) {
        EXPECT_EQ(line.find("t1"), std::string::npos) << "the token is never logged: " << line;
    }
}

TEST_F(ToolTest, SmokeTestStopsAtAFailedRegistration) {
    server.Reply("POST", "/api/auth/register", ScriptedReply{409, R"({"error":"Bu ad alinmis."})"});
    Run({"-netcheck"});
    ASSERT_TRUE(StepHostUntil([this] { return Host().App().QuitRequested(); }));
    EXPECT_EQ(Host().App().ExitCode(), 1);
    EXPECT_TRUE(LogHas("NETCHECK BASARISIZ (kayit): Bu ad alinmis."));
    // Only the registration was sent: a sign-in after the failure would make this two.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ToolTest, SmokeTestFailsWhenTheWrongPasswordIsAccepted) {
    server.Reply("POST", "/api/auth/register", ScriptedReply{200, AuthAnswer});
    // The reply is not changed between the sign-ins, so the wrong password gets the same answer as
    // the right one, which the tool has to report as a failure.
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    Run({"-netcheck"});
    ASSERT_TRUE(StepHostUntil([this] { return Host().App().QuitRequested(); }));
    EXPECT_EQ(Host().App().ExitCode(), 1);
    EXPECT_TRUE(LogHas("NETCHECK BASARISIZ: yanlis sifre KABUL EDILDI"));
}

// --- Screen tour --------------------------------------------------------------------------------

struct TourArgumentCase {
    std::vector<std::string> Arguments;
    // Whether the arguments start a tour at all. User, Password and Claim are compared only in
    // rows where this is true.
    bool Runs;
    std::optional<std::string> User;
    std::optional<std::string> Password;
    // Set by "-tourClaim" having some value after it; what the value says is not looked at.
    bool Claim;
};

class TourArgumentTest : public ::testing::TestWithParam<TourArgumentCase> {};

TEST_P(TourArgumentTest, ANameGivenLastCountsAsAbsent) {
    const TourArgumentCase& c = GetParam();
    const auto tour = Tools::TourArguments::From(c.Arguments);
    // Fatal, so the block below runs only for rows that expect a tour.
    ASSERT_EQ(tour.has_value(), c.Runs);
    if (tour) {
        // Every row that runs names the same folder, so the row needs no field for it.
        EXPECT_EQ(tour->Folder, "shots");
        EXPECT_EQ(tour->User, c.User);
        EXPECT_EQ(tour->Password, c.Password);
        EXPECT_EQ(tour->Claim, c.Claim);
    }
}

// The rows turn on which names have something after them. "-tourClaim 0" gives a claim, since the
// value is not read, while a closing "-tourClaim" gives none. A closing "-tourPass" drops the
// password but keeps the user. "-Tour x" is a different name from "-tour", so the folder there is
// still "shots".
INSTANTIATE_TEST_SUITE_P(
    Arguments, TourArgumentTest,
    ::testing::Values(
        TourArgumentCase{{}, false, {}, {}, false}, TourArgumentCase{{"-tour"}, false, {}, {}, false},
        TourArgumentCase{{"-tourUser", "deniz", "-tour"}, false, {"deniz"}, {}, false},
        TourArgumentCase{{"-tour", "shots"}, true, {}, {}, false},
        TourArgumentCase{
            {"-tour", "shots", "-tourUser", "deniz", "-tourPass", "gizli123"}, true, {"deniz"}, {"gizli123"}, false},
        TourArgumentCase{{"-tour", "shots", "-tourUser", "deniz", "-tourPass"}, true, {"deniz"}, {}, false},
        TourArgumentCase{{"-tourClaim", "0", "-tour", "shots"}, true, {}, {}, true},
        TourArgumentCase{{"-tour", "shots", "-tourClaim"}, true, {}, {}, false},
        TourArgumentCase{{"-Tour", "x", "-tour", "shots"}, true, {}, {}, false}));

TEST(TourSettings, DefaultsUnlessTheSettingsFileNamesAnAccountTheSignInTakes) {
    ScratchFolder folder("tour-settings");
    const auto file = folder.Path() / "settings.json";
    const auto missing = Tools::TourSettings::Load(file);
    EXPECT_EQ(missing.Password, "tavuk947");
    // The default name is left open here; the last check below compares against this loaded value
    // instead of a literal.
    EXPECT_GE(missing.UserName.size(), 3u);
    std::ofstream(file) << R"({"tourUser":"gezgin2","tourPassword":"baska123"})";
    const auto loaded = Tools::TourSettings::Load(file);
    EXPECT_EQ(loaded.UserName, "gezgin2");
    EXPECT_EQ(loaded.Password, "baska123");
    // A password the sign-in refuses would leave the tour on the title screen.
    std::ofstream(file) << R"({"tourUser":"gezgin2","tourPassword":"kisa"})";
    EXPECT_EQ(Tools::TourSettings::Load(file).Password, "tavuk947");
    // "gezgin2" was accepted above with a good password, yet here it is dropped too: name and
    // password are taken as a pair, so the default password is not tried on someone else's name.
    EXPECT_EQ(Tools::TourSettings::Load(file).UserName, missing.UserName);
}

// One screenshot the tour asked for and what the game showed when it asked.
struct TourShot {
    std::string Name;
    Presentation::AppScreen Screen;
    bool SplashShowing;
    // Empty away from the title screen.
    std::string PanelTitle;
    bool MenuOpen;
    std::string MenuPage;
    std::vector<std::string> Team;
    // True only when all three pieces, weapon, armour and the third slot, are on NeonRay.
    bool GearOn;
    bool SetupMarked;
};

// Records the state of the shell at each shot while the tour runs, because by the end the view
// shows only the last screen. Tests call RunTour once and then look shots up by name.
class TourTest : public ToolTest {
protected:
    // Runs the tour to its end. Each screenshot's file is written as the window's backend would
    // write it, except the one named `unwritten`. The frame clock stands still while a request is
    // under way, so the tour's time limits never run out on a slow answer.
    void RunTour(std::vector<std::string> arguments, const std::string& unwritten = "") {
        // Supplies "-tour" and a scratch folder, so a test passes only what it adds to a plain
        // tour.
        arguments.insert(arguments.begin(), {"-tour", folder.Path().string()});
        Run(std::move(arguments));
        // Run has already stepped a frame; counting from zero also picks up a shot asked for in
        // it.
        size_t seen = 0;
        for (int frame = 0; frame < MaxFrames && !Host().App().QuitRequested(); ++frame) {
            const bool waiting = view->Http().InFlight() > 0;
            if (waiting) {
                // Waits up to 500 µs of real time for the server, so the loop does not spin while
                // an answer is on its way.
                server.AwaitChange(server.Changes(), std::chrono::microseconds(500));
            }
            // A step of zero seconds still runs a frame, which lets the answer be taken in without
            // moving the tour's clock.
            Host().Step(waiting ? 0.0f : TourFrame);
            // The headless host refuses every screenshot, so this growing list doubles as the
            // record of what the tour asked for. `seen` marks how far it has been handled, and
            // several requests in one frame are all taken.
            const auto& asked = Host().App().RefusedScreenshots();
            for (; seen < asked.size(); ++seen) {
                shots.push_back(Seen(asked[seen].stem().string()));
                if (shots.back().Name != unwritten) {
                    // Three letters are enough, since the tour waits for the file and does not
                    // decode it. It is written after the step, so the tour can find it from the
                    // next frame on.
                    std::ofstream(asked[seen]) << "png";
                }
            }
        }
        ASSERT_TRUE(Host().App().QuitRequested()) << "the tour did not end";
    }

    TourShot Seen(std::string name) {
        const auto& flow = view->Flow();
        const bool onTitle = flow.Screen() == Presentation::AppScreen::Title;
        return TourShot{std::move(name),
                        flow.Screen(),
                        view->Parts().Splash.SplashTime() < SplashScreen::SplashSeconds,
                        onTitle ? Text("PanelTitle") : "",
                        view->Parts().Navigation.MenuOpen(),
                        view->Parts().Navigation.MenuPage(),
                        flow.Team(),
                        flow.Loadout().IsEquipped("NeonRay", "w_plazma") &&
                            flow.Loadout().IsEquipped("NeonRay", "a_karbon") &&
                            flow.Loadout().IsEquipped("NeonRay", "t_neon"),
                        view->Parts().Setup.KurulumKirli()};
    }

    std::vector<std::string> ShotNames() const {
        std::vector<std::string> names;
        for (const TourShot& shot : shots) {
            names.push_back(shot.Name);
        }
        return names;
    }
    // An unknown name gives the first shot, and an empty list has none to give, so tests assert
    // the names or their number before looking one up.
    const TourShot& ShotNamed(const std::string& name) const {
        const auto found = std::find_if(shots.begin(), shots.end(), [&](const TourShot& s) { return s.Name == name; });
        return found != shots.end() ? *found : shots.front();
    }
    std::string ShotPath(const std::string& name) const { return (folder.Path() / (name + ".png")).string(); }

    static constexpr float TourFrame = 0.05f;
    // Waiting frames count too. 20000 frames are 1000 s of game time at 0.05 s each, or about 10 s
    // of real waiting at 500 µs each.
    static constexpr int MaxFrames = 20000;
    ScratchFolder folder{"tour"};
    std::vector<TourShot> shots;
};

TEST_F(TourTest, WalksEveryScreenInOrderAndReachesEachBeforeItsShot) {
    RunTour({});
    const std::vector<std::string> expected{
        "0-acilis",   "1-giris",        "1b-kayit",      "2-kadro",   "3-kadro-secili", "4-kusam",
        "5a-profil",  "5-menu-kartlar", "6-magaza",      "7-oduller", "8-gecmis",       "8g-tekrar",
        "8c-reaktor", "8d-arkadaslar",  "8e-malzemeler", "8f-esya",   "9-eslesme",      "10-savas"};
    // Fatal, because ShotNamed below would otherwise answer for a missing shot with the first one.
    // "8b-odul-acilis" is not in the list: it belongs to a tour with "-tourClaim".
    ASSERT_EQ(ShotNames(), expected);
    using Presentation::AppScreen;
    const TourShot& opening = ShotNamed("0-acilis");
    EXPECT_TRUE(opening.SplashShowing);
    EXPECT_EQ(opening.Screen, AppScreen::Title);
    EXPECT_FALSE(ShotNamed("1-giris").SplashShowing);
    EXPECT_EQ(ShotNamed("1-giris").PanelTitle, "GİRİŞ YAP");
    EXPECT_EQ(ShotNamed("1b-kayit").PanelTitle, "HESAP OLUŞTUR");
    EXPECT_EQ(ShotNamed("2-kadro").Screen, AppScreen::Roster);
    EXPECT_FALSE(ShotNamed("2-kadro").MenuOpen);
    EXPECT_EQ(ShotNamed("3-kadro-secili").Team, (std::vector<std::string>{"NeonRay", "IronBulk", "VoltEdge"}));
    EXPECT_EQ(ShotNamed("4-kusam").Screen, AppScreen::Loadout);
    EXPECT_TRUE(ShotNamed("4-kusam").GearOn);
    EXPECT_TRUE(ShotNamed("4-kusam").SetupMarked) << "the team and gear are saved like a player's";
    // Three of these shots stand on the page "kartlar", so the table proves the page but not what
    // is open on it.
    const std::vector<std::pair<std::string, std::string>> pages{
        {"5a-profil", "profil"},      {"5-menu-kartlar", "kartlar"}, {"6-magaza", "magaza"},
        {"7-oduller", "oduller"},     {"8-gecmis", "savaslar"},      {"8c-reaktor", "reaktor"},
        {"8d-arkadaslar", "arkadas"}, {"8e-malzemeler", "kartlar"},  {"8f-esya", "kartlar"}};
    for (const auto& [shot, page] : pages) {
        // The menu lies over the roster, so the screen stays Roster while the pages change.
        EXPECT_EQ(ShotNamed(shot).Screen, AppScreen::Roster) << shot;
        EXPECT_TRUE(ShotNamed(shot).MenuOpen) << shot;
        EXPECT_EQ(ShotNamed(shot).MenuPage, page) << shot;
    }
    // Offline there is no match to watch: the replay screen says so over the history page.
    EXPECT_EQ(ShotNamed("8g-tekrar").MenuPage, "savaslar");
    EXPECT_FALSE(LogHas("error:"));
    EXPECT_EQ(ShotNamed("9-eslesme").Screen, AppScreen::Matchmaking);
    EXPECT_FALSE(ShotNamed("9-eslesme").MenuOpen);
    EXPECT_EQ(ShotNamed("10-savas").Screen, AppScreen::Battle);

    for (const std::string& name : expected) {
        EXPECT_TRUE(LogHas("EKRAN: " + ShotPath(name))) << name;
    }
    EXPECT_TRUE(LogHas("TUR BITTI"));
    EXPECT_EQ(Host().App().ExitCode(), 0);
    // Without an account of its own the tour plays on this device only.
    EXPECT_EQ(view->Flow().UserName(), "gezgin");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TourTest, ARefusedSignInGoesOnOfflineUnderTheSameName) {
    server.Reply("POST", "/api/auth/login", ScriptedReply{401, R"({"error":"Hatali sifre."})"});
    RunTour({"-tourUser", "deniz", "-tourPass", "gizli123", "-tourClaim", "1"});
    // The 18 shots of a plain tour and "8b-odul-acilis", which the claim adds.
    ASSERT_EQ(ShotNames().size(), 19u);
    const TourShot& roster = ShotNamed("2-kadro");
    // ShotNamed falls back to the first shot, so checking the name proves that the roster's own
    // shot was found.
    EXPECT_EQ(roster.Name, "2-kadro");
    EXPECT_EQ(roster.Screen, Presentation::AppScreen::Roster);
    EXPECT_EQ(view->Parts().Notices.ServerError, "Hatali sifre.");
    // The refusal does not turn the player into a guest: the sign-in still counts as one by
    // credentials, and the name given is kept.
    EXPECT_EQ(view->Flow().SignedInWith(), Presentation::SignInMethod::Credentials);
    EXPECT_EQ(view->Flow().UserName(), "deniz");
    // The claim is asked for but cannot be made offline: the rewards page's line says why.
    EXPECT_EQ(ShotNamed("8b-odul-acilis").MenuPage, "oduller");
    EXPECT_TRUE(view->Parts().Notices.RewardMessage.has_value());
    EXPECT_TRUE(LogHas("TUR BITTI"));
    EXPECT_EQ(server.Requests().size(), 1u) << "one sign-in, no retry";
}

TEST_F(TourTest, AShotThatIsNotWrittenIsLoggedAndTheTourGoesOn) {
    // A picture of an earlier tour under the same name does not count as this one.
    std::ofstream(folder.Path() / "1b-kayit.png") << "old";
    // No file is written for this shot, so the tour has to give up on it by itself. The frame
    // clock runs while no request is under way, so that wait passes in game time.
    RunTour({}, "1b-kayit");
    // All 18 shots are still asked for: a missing picture does not cut the tour short.
    ASSERT_EQ(ShotNames().size(), 18u);
    EXPECT_TRUE(LogHas("error: EKRAN YAZILAMADI: " + ShotPath("1b-kayit")));
    EXPECT_FALSE(LogHas("EKRAN: " + ShotPath("1b-kayit")));
    EXPECT_TRUE(LogHas("EKRAN: " + ShotPath("2-kadro")));
    EXPECT_TRUE(LogHas("EKRAN: " + ShotPath("10-savas")));
    EXPECT_TRUE(LogHas("TUR BITTI"));
    EXPECT_EQ(Host().App().ExitCode(), 1) << "a script sees that a picture is missing";
}

// --- Command line -------------------------------------------------------------------------------

struct CommandCase {
    std::vector<std::string> Arguments;
    bool Accepted;
};

class CommandLineTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, AcceptsTheGamesOptionsOnly) {
    const CommandCase& c = GetParam();
    const auto result = ParseCommandLine(c.Arguments);
    EXPECT_EQ(result.Options.has_value(), c.Accepted) << result.Error;
    // Exactly one of the two is filled: a refused command line carries a message, an accepted one
    // leaves it empty.
    EXPECT_EQ(result.Error.empty(), c.Accepted);
}

// A closing "-tour" is accepted here and then ignored by the tool, while a closing "--window",
// "--server" or "--density" is refused. Values are checked as well: "0x720" has no width,
// "99999x720" is too large, "1280*720" lacks the "x", and a density of 9 is out of range where
// 2.625 is not.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(CommandCase{{}, true}, CommandCase{{"--window", "1920x1080", "--fullscreen"}, true},
                      CommandCase{{"--server", "http://127.0.0.1:9000", "--assets", "a"}, true},
                      CommandCase{{"--server=http://127.0.0.1:9000"}, true},
                      CommandCase{{"-shot", "x.png", "-shotAfter", "2", "-netcheck"}, true},
                      CommandCase{{"-tour"}, true}, CommandCase{{"--help"}, true}, CommandCase{{"--version"}, true},
                      CommandCase{{"--bogus"}, false}, CommandCase{{"plain"}, false},
                      CommandCase{{"--window", "0x720"}, false}, CommandCase{{"--window", "1280*720"}, false},
                      CommandCase{{"--window", "99999x720"}, false}, CommandCase{{"--window"}, false},
                      CommandCase{{"--server"}, false}, CommandCase{{"--density", "2.625"}, true},
                      CommandCase{{"--density", "0"}, false}, CommandCase{{"--density", "2,5"}, false},
                      CommandCase{{"--density", "nan"}, false}, CommandCase{{"--density", "9"}, false},
                      CommandCase{{"--density"}, false}));

TEST(CommandLine, WindowSizeAndAssetsAreRead) {
    const auto result = ParseCommandLine({"--window", "2400x1080", "--assets", "/tmp/x", "--density", "2.625"});
    // Fatal, because the checks below read through the optional.
    ASSERT_TRUE(result.Options);
    // 2.625 is 2 + 5/8, which a float holds exactly, so comparing for equality is sound.
    EXPECT_EQ(result.Options->Density, 2.625f);
    EXPECT_FALSE(ParseCommandLine({}).Options->Density) << "the display's";
    EXPECT_EQ(result.Options->Width, 2400);
    EXPECT_EQ(result.Options->Height, 1080);
    EXPECT_EQ(result.Options->Assets, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(ParseCommandLine({}).Options->Width, 1280);
    EXPECT_FALSE(ParseCommandLine({}).Options->Assets) << "left to the install layout";
}

} // namespace
} // namespace Quorvane::App::Testing
