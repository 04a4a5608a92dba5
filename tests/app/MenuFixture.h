#pragma once

// The shell on the headless host with its menu: signing in (as a guest or against the scripted
// server), opening a page, and reading and tapping what the active screens show by path.

#include "tests/app/AppFixture.h"
#include "tests/support/UiTaps.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Quorvane::App::Testing {

inline constexpr const char* AccountProfile =
    R"({"playerId":"p1","displayName":"Deniz","userName":"deniz","email":"deniz@example.com",)"
    R"("emailVerified":true,"phone":"5321112233","playerCode":"QV-4821","league":"Gümüş Lig","rating":1432,)"
    R"("seasonNumber":3,"wins":1,"losses":7,"credits":1250,"izotop":75,)"
    R"("unlockedCharacters":["NeonRay","VoltEdge","IronBulk"],"fragmentLines":["ByteHex=3","FlameNova=0"],)"
    R"("fragmentsNeeded":4,"selectedTeam":[],"loadoutLines":["NeonRay=w_plazma"]})";

class MenuTest : public AppTest {
protected:
    void EnterAsGuest() {
        LaunchPastSplash();
        Click("Guest");
        ASSERT_EQ(view->Flow().Screen(), Presentation::AppScreen::Roster);
    }
    // Signs in through the title with the scripted answers; `origin` may be a relay.
    void SignIn(const std::string& profile, const std::string& origin = {}) {
        server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
        server.Reply("GET", "/api/player/profile", ScriptedReply{200, profile});
        LaunchPastSplash(false, origin);
        SignInAgain("deniz");
    }
    // Signs in on the title screen of a shell already running.
    void SignInAgain(const std::string& user) {
        Settle(); // a title shown again after a sign-out takes touches once it has faded in
        // The button waits while the client still has a request out from the start (a busy
        // machine may take longer than the fade).
        ASSERT_TRUE(StepUntil([this] { return Find("Submit").Get<Host::Ui::Button>()->Interactable; }))
            << "the sign-in button stays disabled";
        SubmitSignIn(user);
        ASSERT_TRUE(StepUntil([this] { return view->Flow().Screen() == Presentation::AppScreen::Roster; }))
            << "sign-in of " << user << ": " << view->ServerError().value_or("no error") << ", "
            << view->Http().InFlight() << " in flight; requests " << ::testing::PrintToString(server.Paths());
        ASSERT_TRUE(StepUntilIdle());
        Settle();
    }
    // Opens the menu with the roster's button and goes to `page` with its tab.
    void OpenMenu(std::string_view page) {
        Tap("TopBar/Menu");
        Settle();
        Tap("MenuPanel/Tab_" + std::string(page));
        Settle();
    }

    // Taps the element on `path` among the active ones ("MenuPanel/Card_NeonRay").
    void Tap(std::string_view path) {
        ASSERT_TRUE(Host::Testing::TapElement(host, view->Interface(), path, Frame)) << path;
    }
    void Key(Host::Key key, Host::Modifiers held = {}) {
        host.Input().PressKey(key, held);
        host.Step(Frame);
        host.Step(Frame);
    }
    // Lets what just came up finish fading in: until then it takes no touches.
    void Settle() { host.StepFor(0.3f, Frame); }
    bool Shows(std::string_view path) { return Host::Testing::FindElement(view->Interface(), path) != nullptr; }
    Element& Active(std::string_view path) {
        Element* element = Host::Testing::FindElement(view->Interface(), path);
        if (element == nullptr) {
            ADD_FAILURE() << "nothing active on " << path;
            return view->Canvas().Root();
        }
        return *element;
    }
    // What is missing fails the test and reads as an empty stand-in, so the test goes on.
    template <class T>
    T& Part(std::string_view path) {
        static T missing;
        T* part = Active(path).Get<T>();
        if (part == nullptr) {
            ADD_FAILURE() << path << " lacks the part asked for";
            missing = T{};
            return missing;
        }
        return *part;
    }
    Host::Ui::TextLabel& LabelAt(std::string_view path) { return Part<Host::Ui::TextLabel>(path); }
    std::string TextAt(std::string_view path) { return LabelAt(path).Text; }
    Host::Ui::InputField& FieldAt(std::string_view path) { return Part<Host::Ui::InputField>(path); }
    Color Tint(std::string_view path) { return Part<Host::Ui::Image>(path).Tint; }
    int Requests(const std::string& path) const {
        const auto paths = server.Paths();
        return int(std::count(paths.begin(), paths.end(), path));
    }
};

} // namespace Quorvane::App::Testing
