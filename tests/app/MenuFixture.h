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
            << "sign-in of " << user << ": " << view->Parts().Notices.ServerError.value_or("no error") << ", "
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

    void Key(Host::Key key, Host::Modifiers held = {}) {
        host.Input().PressKey(key, held);
        host.Step(Frame);
        host.Step(Frame);
    }
};

} // namespace Quorvane::App::Testing
