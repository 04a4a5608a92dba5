// The shell: the start-up tree, the splash, the update prompt, the shared layout routines and the
// sprite cache.
#include "host/gfx/Picture.h"
#include "tests/app/AppFixture.h"
#include "ui/UiTheme.h"

#include <fstream>
#include <vector>

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;

// Direct children only, in child index order, so comparing the result with a list checks the order
// as well as the names.
std::vector<std::string> ChildNames(const Element& element) {
    std::vector<std::string> names;
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        names.push_back(element.Child(i).Name());
    }
    return names;
}

class ShellTest : public AppTest {
protected:
    // The search starts at the splash because the title's BrandingArea has a child called Logo
    // too.
    Element& SplashLogo() { return *Find("SplashScreen").FindInSubtree("Logo"); }
};

TEST_F(ShellTest, StartUpBuildsEveryRootInDrawingOrderAndShowsOnlyTheTitle) {
    // Plain Launch leaves the splash up, which the checks below rely on; LaunchPastSplash would
    // have it gone.
    Launch();
    Element& canvas = Find("AppCanvas");
    EXPECT_EQ(ChildNames(canvas), (std::vector<std::string>{"Background", "SafeArea", "SplashScreen", "UpdateScreen"}));
    EXPECT_EQ(
        ChildNames(Find("SafeArea")),
        (std::vector<std::string>{"TitleScreen", "RosterScreen", "LoadoutScreen", "MatchScreen", "MenuPanel",
                                  "ConfirmScreen", "ItemScreen", "ReplayScreen", "SettingsScreen", "ResultScreen"}));
    // Goes through whatever children SafeArea has, so a screen added later that starts out active
    // fails here as well.
    for (const auto& name : ChildNames(Find("SafeArea"))) {
        EXPECT_EQ(Find(name).Active(), name == "TitleScreen") << name;
    }
    EXPECT_TRUE(Find("SplashScreen").Active());
    EXPECT_FALSE(Find("UpdateScreen").Active());
    EXPECT_EQ(host.Scene().MainCamera().ClearColor(), Ui::UiTheme::Background);
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Title);
}

TEST_F(ShellTest, RefreshShowsTheScreenTheFlowNames) {
    LaunchPastSplash();
    Click("Guest");
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_FALSE(Find("TitleScreen").Active());
    EXPECT_TRUE(Find("RosterScreen").Active());
    EXPECT_FALSE(Find("MenuPanel").Active()); // the menu shows over the roster only when opened
    EXPECT_TRUE(Find("Background").Active());
}

TEST_F(ShellTest, SplashStepIsCappedAtFiftyMillisecondsPerFrame) {
    Launch();
    // Compared as a difference, so the result does not depend on how far the launch itself has
    // moved the splash clock. Uncapped, the step below would add the whole 0.5.
    const float before = view->Parts().Splash.SplashTime();
    host.Step(0.5f);
    EXPECT_FLOAT_EQ(view->Parts().Splash.SplashTime() - before, SplashScreen::SplashMaxStep);
}

TEST_F(ShellTest, SplashFadesOutOverItsLastThirdOfASecondAndThenHides) {
    Launch();
    const auto opacity = [this] { return Find("SplashScreen").Get<Host::Ui::GroupOpacity>()->Opacity; };
    const auto barWidth = [this] { return Find("Fill").SizeDelta().x; };
    // The condition looks one step ahead. With the clock at 1.45 the next step lands on 1.5 and is
    // taken; from 1.5 it would reach 1.55, so the loop ends with the splash still opaque. The 1e-4
    // absorbs the rounding of the summed 0.05 steps.
    while (view->Parts().Splash.SplashTime() + 0.05f < 1.5f + 1e-4f) {
        host.Step(0.05f);
        ASSERT_NEAR(opacity(), 1.0f, 1e-3f) << "at " << view->Parts().Splash.SplashTime();
    }
    EXPECT_NEAR(SplashLogo().Get<Host::Ui::GroupOpacity>()->Opacity, 1.0f, 1e-6f);
    EXPECT_NEAR(SplashLogo().Scale().x, 1.0f, 1e-6f);
    // The bar fills linearly over 1.8 seconds to 520 units, so at 1.5 seconds it is about 433
    // wide.
    EXPECT_NEAR(barWidth(), 520.0f * view->Parts().Splash.SplashTime() / 1.8f, 0.01f);
    // One step past the loop's limit is enough to start the fade, while the splash itself is still
    // active.
    host.Step(0.05f);
    EXPECT_LT(opacity(), 1.0f);
    EXPECT_TRUE(Find("SplashScreen").Active());
    while (view->Parts().Splash.SplashTime() < SplashScreen::SplashSeconds) {
        host.Step(0.05f);
    }
    EXPECT_FALSE(Find("SplashScreen").Active());
    // Both values are read after the splash has been hidden, so it must reach the full bar and
    // zero opacity before it goes inactive, not stop a step short of them.
    EXPECT_NEAR(barWidth(), 520.0f, 1e-3f);
    EXPECT_NEAR(opacity(), 0.0f, 1e-3f);
}

TEST_F(ShellTest, SplashLogoGrowsIntoPlace) {
    Launch();
    // A step of zero seconds updates the splash without moving its clock, so the logo is seen
    // close to its starting opacity and scale.
    host.Step(0.0f);
    EXPECT_LT(SplashLogo().Get<Host::Ui::GroupOpacity>()->Opacity, 0.2f);
    EXPECT_LT(SplashLogo().Scale().x, 0.93f);
}

TEST_F(ShellTest, LoadSpriteLooksUpAMissingPictureOnlyOnce) {
    Launch();
    EXPECT_EQ(view->Parts().Sprites.LoadSprite(""), nullptr);
    // This first request has to come before the picture is written: it is the miss that the cache
    // remembers.
    EXPECT_EQ(view->Parts().Sprites.LoadSprite("Icons/elmas"), nullptr);
    // Packaged afterwards: the remembered miss stands, so the disk is not asked again.
    std::filesystem::create_directories(assets.Path() / "Icons");
    ASSERT_TRUE(Host::WritePng(assets.Path() / "Icons/elmas.png", Host::Image(4, 2)));
    EXPECT_EQ(view->Parts().Sprites.LoadSprite("Icons/elmas"), nullptr);

    // A name not requested before has no remembered miss, so a picture written now is found.
    ASSERT_TRUE(Host::WritePng(assets.Path() / "Icons/deneme.png", Host::Image(4, 2)));
    const auto sprite = view->Parts().Sprites.LoadSprite("Icons/deneme");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Rect.Width, 4);
    EXPECT_EQ(sprite->Rect.Height, 2);
    // Equality with the first result shows that the second request gets the same sprite and not a
    // fresh one.
    EXPECT_EQ(view->Parts().Sprites.LoadSprite("Icons/deneme"), sprite);
}

TEST(ShellLayout, CenterAndPlaceSetAnchorsPivotPositionAndSize) {
    // Declared before the canvas that is built on it, so it is destroyed after the canvas.
    Host::TextEngine text;
    Host::Ui::Canvas canvas(text);
    Element& rect = canvas.Root().AddChild("Rect");
    UiKit::Place(rect, {0, 1}, {1, 1}, {10, -20}, {-40, 96});
    EXPECT_EQ(rect.AnchorMin(), glm::vec2(0, 1));
    EXPECT_EQ(rect.AnchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(rect.Pivot(), glm::vec2(0, 1)); // the top-left corner unless told
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(10, -20));
    EXPECT_EQ(rect.SizeDelta(), glm::vec2(-40, 96));
    canvas.Layout();
    // Y grows upwards. The top edge is 20 below the canvas top, at 1060, and the height of 96 puts
    // the bottom at 964. With anchors stretched across the width, the size is added to the canvas:
    // 1920 - 40 = 1880, so x runs from 10 to 1890.
    EXPECT_EQ(rect.Rect().Min, glm::vec2(10, 1080 - 20 - 96));
    EXPECT_EQ(rect.Rect().Max, glm::vec2(1920 - 40 + 10, 1080 - 20));

    // Anchor and pivot both sit at the middle of the right edge. The rectangle's right side is at
    // 1920 - 140 = 1780, its left at 1080, and half of the 200 height below 540 gives 440.
    UiKit::Place(rect, {1, 0.5f}, {1, 0.5f}, {-140, 0}, {700, 200}, glm::vec2(1, 0.5f));
    canvas.Layout();
    EXPECT_EQ(rect.Rect().Min, glm::vec2(1920 - 140 - 700, 440));

    UiKit::Center(rect, 300, 100);
    // Set explicitly so that the check does not depend on what Center does with the -140 offset
    // left by the Place call before it.
    rect.SetAnchoredPosition({0, 0});
    canvas.Layout();
    EXPECT_EQ(rect.Rect().Min, glm::vec2(960 - 150, 540 - 50));
    EXPECT_EQ(rect.Rect().Max, glm::vec2(960 + 150, 540 + 50));
}

// --- Update prompt ------------------------------------------------------------------------------

struct PromptCase {
    // Becomes the end of the test's name through the generator below, so it must be unique among
    // the cases and hold only letters, digits and underscores.
    const char* Name;
    // Sent as the response body exactly as written, so it need not be valid JSON.
    const char* Manifest;
    bool Shown;
    // Compared only when Shown is true; in the other cases its value has no effect.
    bool SkipShown;
};

class UpdatePromptTest : public AppTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(UpdatePromptTest, FollowsTheManifest) {
    const PromptCase& c = GetParam();
    // The reply and the installed version are both set before the launch, so they are in place
    // whenever the start-up asks for the manifest.
    server.Reply("GET", "/indir/surum.json", ScriptedReply{200, c.Manifest});
    host.App().SetVersionText("1.4");
    LaunchPastSplash(true);
    ASSERT_TRUE(StepUntilIdle());
    // One more frame after the requests settle lets the screens follow the answer.
    host.Step(Frame);
    EXPECT_EQ(Find("UpdateScreen").Active(), c.Shown);
    if (c.Shown) {
        EXPECT_EQ(Find("Skip").Active(), c.SkipShown);
    }
}

// The installed version is 1.4 in each case. A 1.5 with an empty enAz can be skipped; an enAz of
// 1.5, above the installed version, takes Skip away. An equal version shows no prompt, and neither
// does a body that cannot be parsed, even with status 200.
INSTANTIATE_TEST_SUITE_P(Manifests, UpdatePromptTest,
                         ::testing::Values(PromptCase{"optional", R"({"surum":"1.5","enAz":"","not":""})", true, true},
                                           PromptCase{"required", R"({"surum":"1.5","enAz":"1.5","not":""})", true,
                                                      false},
                                           PromptCase{"same", R"({"surum":"1.4","enAz":"","not":""})", false, false},
                                           PromptCase{"unreadable", R"(<html>)", false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ShellTest, UpdatePromptTextCarriesBothVersionsAndTheNote) {
    server.Reply("GET", "/indir/surum.json", ScriptedReply{200, R"({"surum":"1.5","enAz":"","not":"Yeni arena."})"});
    host.App().SetVersionText("1.4");
    LaunchPastSplash(true);
    ASSERT_TRUE(StepUntil([this] { return Find("UpdateScreen").Active(); }));
    host.StepFor(0.4f, Frame); // the prompt takes touches once it has faded in
    EXPECT_EQ(Text("Message"), "Elindeki sürüm v1.4, yayındaki v1.5.\nYeni arena.");
    Click("Download");
    EXPECT_EQ(host.App().OpenedUrls(), std::vector<std::string>{server.Origin() + "/indir/quorvane.apk"});
}

TEST_F(ShellTest, SkippedOptionalUpdateStaysHiddenForTheRun) {
    server.Reply("GET", "/indir/surum.json", ScriptedReply{200, R"({"surum":"1.5","enAz":"","not":""})"});
    host.App().SetVersionText("1.4");
    LaunchPastSplash(true);
    ASSERT_TRUE(StepUntil([this] { return Find("UpdateScreen").Active(); }));
    host.StepFor(0.4f, Frame); // the prompt takes touches once it has faded in
    Click("Skip");
    // The title is still up and 1.5 is still newer than 1.4, so only the remembered skip keeps the
    // prompt from returning during this second.
    host.StepFor(1.0f);
    EXPECT_FALSE(Find("UpdateScreen").Active());
}

TEST_F(ShellTest, RequiredUpdateShowsOnlyOnTheTitleScreenAndBlocksIt) {
    server.Reply("GET", "/indir/surum.json", ScriptedReply{200, R"({"surum":"2.0","enAz":"2.0","not":""})"});
    host.App().SetVersionText("1.4");
    LaunchPastSplash(true);
    ASSERT_TRUE(StepUntil([this] { return Find("UpdateScreen").Active(); }));
    host.StepFor(0.4f, Frame); // the prompt takes touches once it has faded in
    // The prompt lies over the sign-in panel: neither taps nor Enter reach the panel.
    Click("Guest");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Title);
    host.Input().PressKey(Host::Key::Enter);
    host.StepFor(0.1f);
    EXPECT_EQ(host.App().OpenedUrls().size(), 1u) << "Enter means the prompt's download button";
    EXPECT_EQ(server.Requests().size(), 1u) << "only the manifest was asked for";

    // Off the title screen (reached here without a tap) the prompt is not shown.
    for (const auto& action : Find("Guest").Get<Host::Ui::Button>()->OnClick) {
        // Running the handlers directly gets past the prompt, which would swallow a tap.
        action();
    }
    host.Step(Frame);
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Roster);
    EXPECT_FALSE(Find("UpdateScreen").Active());
    // The prompt is back one frame after Cikis, so leaving the title only hid it and did not count
    // as an answer to it.
    view->Parts().Title.Cikis();
    host.Step(Frame);
    EXPECT_TRUE(Find("UpdateScreen").Active());
}

TEST_F(ShellTest, NoManifestIsAskedForWhereUpdatesAreNotOffered) {
    LaunchPastSplash(false);
    // Leaves time for a stray request to reach the server before its list is checked.
    host.StepFor(0.2f);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(Find("UpdateScreen").Active());
}

// --- Music ----------------------------------------------------------------------------------------

TEST_F(ShellTest, TitleMusicPlaysUnlessMutedAndStopsOffTheTitle) {
    LaunchPastSplash();
    // The pointer is kept across the click below, so the second check reads the state of the same
    // channel.
    const auto* music = audio.Channel("music");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->Playing);
    Click("Guest");
    EXPECT_FALSE(music->Playing);
}

TEST_F(ShellTest, MutedTitleStaysSilent) {
    // Stored before the launch, so the setting is already there when the title would start its
    // sound.
    store.SetInt("ses_kapali", 1);
    LaunchPastSplash();
    // Muted means that the channels exist but do not play: both are read here without a null
    // check.
    EXPECT_FALSE(audio.Channel("music")->Playing);
    EXPECT_FALSE(audio.Channel("ambience")->Playing);
}

// --- Voice ----------------------------------------------------------------------------------------

TEST_F(ShellTest, VoiceLineStopsOnceTheScreenChanges) {
    LaunchPastSplash();
    const auto* voice = audio.Channel("voice");
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->Stops, 0);
    Click("Guest");
    // The baseline is taken after the screen change, whose number of stops is left open. The line
    // started next must not add to it while frames pass on the same screen.
    const int stopsOffTheTitle = voice->Stops;
    EXPECT_GT(stopsOffTheTitle, 0) << "the screen differs from the one the last line started on";
    view->Parts().Soundtrack.Konustur("NeonRay");
    host.StepFor(0.2f);
    EXPECT_EQ(voice->Stops, stopsOffTheTitle) << "a line started on this screen plays on";
}

// --- Look ---------------------------------------------------------------------------------------

class WideShellTest : public AppTest {
protected:
    WideShellTest() : AppTest(2400, 1080) {}
};

TEST_F(WideShellTest, TitleCompositionStaysCentredOnAWideScreen) {
    LaunchPastSplash();
    const Host::Ui::UiRect panel = Find("AuthPanel").Rect();
    // The composition keeps its 1920 width in the middle, leaving (2400 - 1920) / 2 = 240 on each
    // side. The panel sits 140 inside that, so its right edge is at 2020.
    EXPECT_NEAR(panel.Max.x, 2400 - 240 - 140, 0.5f);
    EXPECT_NEAR(panel.Size().x, 700, 0.5f);
    EXPECT_NEAR(Find("BrandingArea").Rect().Min.x, 240 + 140, 0.5f);
}

TEST_F(ShellTest, RegistrationFormShrinksToFitTheScreen) {
    LaunchPastSplash();
    EXPECT_EQ(Find("AuthPanel").Scale(), glm::vec2(1, 1));
    Click("Switch");
    const Element& panel = Find("AuthPanel");
    // Rect holds the size before scaling. The form must be taller than the 1080 canvas, or the
    // shrinking checked below would have no cause.
    ASSERT_GT(panel.Rect().Size().y, 1080);
    const float scale = panel.Scale().x;
    EXPECT_LT(scale, 1.0f);
    // The scaled form leaves 24 units above and below, 1032 in all; a form 1200 tall would be
    // scaled by 0.86.
    EXPECT_NEAR(panel.Rect().Size().y * scale, 1080 - 2 * 24, 0.5f);
}

TEST_F(ShellTest, EmptyInformationLineTakesNoRoom) {
    LaunchPastSplash();
    EXPECT_FALSE(Find("Error").Active());
    // Measured while the line is inactive, as the baseline for the growth checked at the end.
    const float height = Find("AuthPanel").Rect().Size().y;
    server.Reply("POST", "/api/auth/login",
                 ScriptedReply{401, R"({"error":"Bu hesap bulunamadı; kullanıcı adını ya da e-postanı )"
                                    R"(bir daha kontrol et, sonra yeniden dene."})"});
    Click("Submit");
    ASSERT_TRUE(StepUntilIdle());
    host.StepFor(0.1f);
    EXPECT_TRUE(Find("Error").Active());
    // The long text wraps to two lines and the line grows to hold them.
    EXPECT_GT(Find("Error").Rect().Size().y, 38);
    // The hidden line took no height, so the panel must grow by more than the same 38 that the
    // line itself exceeds.
    EXPECT_GT(Find("AuthPanel").Rect().Size().y, height + 38);
}

TEST_F(ShellTest, PackagedLogoReplacesTheTextLogo) {
    std::filesystem::create_directories(assets.Path() / "Brand");
    // Written before the launch, because a sprite once looked up and missed stays missing for that
    // cache.
    ASSERT_TRUE(Host::WritePng(assets.Path() / "Brand/game-logo.png", Host::Image(70, 30)));
    LaunchPastSplash();
    Element& branding = Find("BrandingArea");
    // The title keeps both logos and switches one off, while the splash has only the one in use:
    // there Picture exists and Name does not.
    EXPECT_TRUE(branding.FindChild("Logo")->Active());
    EXPECT_FALSE(branding.FindChild("Title")->Active());
    EXPECT_NE(Find("SplashScreen").FindInSubtree("Picture"), nullptr);
    EXPECT_EQ(Find("SplashScreen").FindInSubtree("Name"), nullptr);
}

} // namespace
} // namespace Quorvane::App::Testing
