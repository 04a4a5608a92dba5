#pragma once

// The shell signed in through a relay against the scripted server, with the forge's recipe table
// and a profile holding gear: what the forge, the materials list and the item detail tests share.

#include "app/ForgePage.h"
#include "tests/app/MenuFixture.h"
#include "tests/app/Relay.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Quorvane::App::Testing {

// Level 0 takes 2 copies and 5 isotopes; level 1 three copies and 20 (nothing saved on a failure);
// level 2 costs no isotope at all; level 3 costs more isotopes than the chamber has cells.
inline constexpr const char* RecipeTable =
    R"({"maxLevel":4,"bonusPerLevel":1,"recipes":[)"
    R"({"fromLevel":0,"items":2,"izotop":5,"successPercent":90,"softFailurePercent":50},)"
    R"({"fromLevel":1,"items":3,"izotop":20,"successPercent":75,"softFailurePercent":0},)"
    R"({"fromLevel":2,"items":3,"izotop":0,"successPercent":55,"softFailurePercent":40},)"
    R"({"fromLevel":3,"items":2,"izotop":20,"successPercent":35,"softFailurePercent":30}]})";

inline constexpr const char* SynthesizePath = "/api/forge/synthesize";

using Items = std::vector<std::pair<std::string, int>>;

// A signed-in player's profile holding `items` and `izotop` isotopes.
inline std::string ProfileWith(const Items& items, int izotop) {
    nlohmann::json profile = nlohmann::json::parse(AuthAnswer);
    profile["izotop"] = izotop;
    profile["loadoutLines"] = {"NeonRay=w_plazma"};
    profile["items"] = nlohmann::json::array();
    for (const auto& [key, count] : items) {
        profile["items"].push_back({{"key", key}, {"count", count}});
    }
    return profile.dump();
}

inline std::string ForgeAnswer(const std::string& outcome, const std::string& produced = "") {
    return nlohmann::json{{"outcome", outcome}, {"producedKey", produced}}.dump();
}

class ForgeTest : public MenuTest {
protected:
    ForgeTest() : relay(uint16_t(server.Port())) {
        server.Reply("GET", "/api/forge/recipes", ScriptedReply{200, RecipeTable});
    }

    // Signed in through the relay holding `items`, the menu open on `page`.
    void Enter(const Items& items, int izotop, std::string_view page = "reaktor") {
        SignIn(ProfileWith(items, izotop), relay.Origin());
        OpenMenu(page);
        ASSERT_TRUE(StepUntilIdle());
    }
    const ForgePage& Forge() { return view->Parts().Menu.Forge(); }
    std::string Reactor(std::string_view part) { return TextAt("ForgePage/Reactor/" + std::string(part)); }
    // Presses the row's button and lets every copy seat.
    void Pick(int row) {
        Tap("ForgePage/ForgeRow" + std::to_string(row) + "/Pick");
        host.StepFor(0.5f, Frame);
    }
    // Presses the load button and lets every isotope go in.
    void Charge() {
        Tap("ForgePage/Reactor/Load");
        host.StepFor(0.1f * float(20 + 2), Frame);
    }
    void Run() { Tap("ForgePage/Reactor/Run"); }
    bool Enabled(std::string_view path) { return Part<Host::Ui::Button>(path).Interactable; }
    // The tokens the synthesis requests carried, in order.
    std::vector<std::string> Tokens() const {
        std::vector<std::string> tokens;
        for (const auto& request : server.Requests()) {
            if (request.path == SynthesizePath) {
                tokens.push_back(nlohmann::json::parse(request.body).value("token", ""));
            }
        }
        return tokens;
    }
    // Frames until the outcome shows; the unscaled seconds it took.
    float UntilOutcome() {
        const float start = host.Clock().UnscaledTime();
        EXPECT_TRUE(StepUntil([this] { return !Forge().ForgeBusy(); }));
        return host.Clock().UnscaledTime() - start;
    }

    Relay relay;
};

} // namespace Quorvane::App::Testing
