// The developer tools and the game's command line.
#include "app/CommandLine.h"
#include "tests/app/AppFixture.h"
#include "tools/ScreenshotOnCue.h"
#include "tools/ServerSmokeTest.h"
#include "tools/ToolArguments.h"

#include <chrono>

namespace Quorvane::App::Testing {
namespace {

using Tools::ArgumentValue;

TEST(ToolArguments, ValueIsTheNextArgumentAndALastNameHasNone) {
    const std::vector<std::string> args{"-shot", "a.png", "-tour"};
    EXPECT_EQ(ArgumentValue(args, "-shot"), "a.png");
    EXPECT_EQ(ArgumentValue(args, "-tour"), std::nullopt);
    EXPECT_EQ(ArgumentValue(args, "-Shot"), std::nullopt) << "names compare exactly";
    EXPECT_TRUE(Tools::HasArgument({"x", "-netcheck"}, "-netcheck"));
}

TEST(ToolArguments, SecondsAreDecimalNumbersOnly) {
    EXPECT_EQ(Tools::ParseSeconds("2.5"), 2.5f);
    EXPECT_EQ(Tools::ParseSeconds("4"), 4.0f);
    for (const char* bad : {"", "abc", "2s", "1,5", "inf", "nan", " 2"}) {
        EXPECT_EQ(Tools::ParseSeconds(bad), std::nullopt) << bad;
    }
}

TEST(SmokeTestName, KeepsTheLastDigitsOfTheTicks) {
    // 2026-01-01T00:00:00Z plus 1,234,567.8 µs: the ticks end in ...12345678.
    const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)) +
                    std::chrono::nanoseconds(1234567800);
    EXPECT_EQ(Tools::ServerSmokeTest::UserNameAt(at), "duman12345678");
}

TEST(SmokeTestSettings, DefaultsUnlessTheSettingsFileNamesOthers) {
    ScratchFolder folder("settings");
    const auto missing = Tools::SmokeTestSettings::Load(folder.Path() / "settings.json");
    EXPECT_EQ(missing.Password, "KorbaPulsu4817");
    EXPECT_EQ(missing.RefusedPassword, "tamamenHatalidir");
    EXPECT_EQ(missing.EmailDomain, "example.com");
    std::ofstream(folder.Path() / "settings.json")
        << R"({"server":"http://x","netcheckEmailDomain":"deneme.test"})";
    const auto loaded = Tools::SmokeTestSettings::Load(folder.Path() / "settings.json");
    EXPECT_EQ(loaded.EmailDomain, "deneme.test");
    EXPECT_EQ(loaded.Password, "KorbaPulsu4817");
}

class ToolTest : public AppTest {
protected:
    void Run(std::vector<std::string> arguments) {
        _host = std::make_unique<Host::HeadlessHost>(1280, 720, Options(arguments));
        auto& app = AddAppView(*_host, AppServices{audio, store, server.Origin(), false});
        _host->Add<Tools::ScreenshotOnCue>();
        _host->Add<Tools::ServerSmokeTest>(app.Http(), server.Origin(), Tools::SmokeTestSettings{});
        view = &app;
        _host->Step(Frame);
    }
    Host::HeadlessHost& Host() { return *_host; }
    bool LogHas(std::string_view line) {
        const auto& lines = _host->LogLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static Host::HeadlessOptions Options(std::vector<std::string> arguments) {
        Host::HeadlessOptions options;
        options.Arguments = std::move(arguments);
        return options;
    }
    bool StepHostUntil(const std::function<bool()>& done) {
        return Quorvane::Testing::StepUntil([this] { _host->Step(Frame); }, done, &server);
    }

    std::unique_ptr<Host::HeadlessHost> _host;
};

TEST_F(ToolTest, WithoutArgumentsTheToolsDoNothing) {
    Run({"-tour"});
    Host().StepFor(5.0f, 0.1f);
    EXPECT_FALSE(Host().App().QuitRequested());
    EXPECT_TRUE(Host().App().RefusedScreenshots().empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ToolTest, ScreenshotWaitsThreeSecondsWhenTheDelayIsNotANumber) {
    Run({"-shot", "shot.png", "-shotAfter", "soon"});
    Host().StepFor(2.9f, 0.1f);
    EXPECT_TRUE(Host().App().RefusedScreenshots().empty());
    Host().StepFor(0.2f, 0.1f);
    ASSERT_EQ(Host().App().RefusedScreenshots().size(), 1u);
    EXPECT_EQ(Host().App().RefusedScreenshots()[0], "shot.png");
    // The headless host has no pixels: the file never appears, and the run ends as a failure.
    for (int frame = 0; frame < 200 && !Host().App().QuitRequested(); ++frame) {
        Host().Step(0.1f);
    }
    EXPECT_TRUE(Host().App().QuitRequested());
    EXPECT_EQ(Host().App().ExitCode(), 1);
    EXPECT_TRUE(LogHas("error: EKRAN GORUNTUSU YAZILAMADI: shot.png"));
}

TEST_F(ToolTest, ScreenshotTakesTheGivenDelay) {
    Run({"-shotAfter", "0.5", "-shot", "shot.png"});
    Host().StepFor(0.4f, 0.1f);
    EXPECT_TRUE(Host().App().RefusedScreenshots().empty());
    Host().StepFor(0.2f, 0.1f);
    EXPECT_EQ(Host().App().RefusedScreenshots().size(), 1u);
}

TEST_F(ToolTest, SmokeTestRegistersSignsInAndSeesTheWrongPasswordRefused) {
    server.Reply("POST", "/api/auth/register",
                 ScriptedReply{200, R"({"token":"t1","playerId":"p-9","displayName":"d"})"});
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    Run({"-netcheck"});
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
    ASSERT_EQ(requests.size(), 3u);
    const auto body = nlohmann::json::parse(requests[0].body);
    const std::string user = body["userName"];
    EXPECT_EQ(user.rfind("duman", 0), 0u);
    EXPECT_EQ(body["email"], user + "@example.com");
    EXPECT_EQ(body["password"], "KorbaPulsu4817");
    EXPECT_EQ(nlohmann::json::parse(requests[2].body)["password"], "tamamenHatalidir");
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
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ToolTest, SmokeTestFailsWhenTheWrongPasswordIsAccepted) {
    server.Reply("POST", "/api/auth/register", ScriptedReply{200, AuthAnswer});
    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    Run({"-netcheck"});
    ASSERT_TRUE(StepHostUntil([this] { return Host().App().QuitRequested(); }));
    EXPECT_EQ(Host().App().ExitCode(), 1);
    EXPECT_TRUE(LogHas("NETCHECK BASARISIZ: yanlis sifre KABUL EDILDI"));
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
    EXPECT_EQ(result.Error.empty(), c.Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(CommandCase{{}, true}, CommandCase{{"--window", "1920x1080", "--fullscreen"}, true},
                      CommandCase{{"--server", "http://127.0.0.1:9000", "--assets", "a"}, true},
                      CommandCase{{"--server=http://127.0.0.1:9000"}, true},
                      CommandCase{{"-shot", "x.png", "-shotAfter", "2", "-netcheck"}, true},
                      CommandCase{{"-tour"}, true}, CommandCase{{"--help"}, true},
                      CommandCase{{"--version"}, true}, CommandCase{{"--bogus"}, false},
                      CommandCase{{"plain"}, false}, CommandCase{{"--window", "0x720"}, false},
                      CommandCase{{"--window", "1280*720"}, false},
                      CommandCase{{"--window", "99999x720"}, false}, CommandCase{{"--window"}, false},
                      CommandCase{{"--server"}, false}));

TEST(CommandLine, WindowSizeAndAssetsAreRead) {
    const auto result = ParseCommandLine({"--window", "2400x1080", "--assets", "/tmp/x"});
    ASSERT_TRUE(result.Options);
    EXPECT_EQ(result.Options->Width, 2400);
    EXPECT_EQ(result.Options->Height, 1080);
    EXPECT_EQ(result.Options->Assets, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(ParseCommandLine({}).Options->Width, 1280);
    EXPECT_FALSE(ParseCommandLine({}).Options->Assets) << "left to the install layout";
}

} // namespace
} // namespace Quorvane::App::Testing
