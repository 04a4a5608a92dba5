#pragma once

// The whole shell on the headless host, talking to a scripted loopback game server. Frames are
// stepped with a fixed time; elements are found and tapped by name.

#include "app/AppView.h"
#include "app/ShellParts.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/headless/HeadlessHost.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/app/ShellTouch.h"
#include "tests/support/LoopbackServer.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace Quorvane::App::Testing {

using Host::Ui::Element;
using Quorvane::Testing::LoopbackServer;
using Quorvane::Testing::ScriptedReply;

inline constexpr const char* AuthAnswer = R"({"token":"tok-1","playerId":"p1","displayName":"Deniz"})";
inline constexpr const char* ProfileAnswer =
    R"({"playerId":"p1","displayName":"Deniz","selectedTeam":["NeonRay","IronBulk","VoltEdge"],)"
    R"("loadoutLines":["NeonRay=w_plazma"]})";

// A scratch folder removed with the test.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : _path(std::filesystem::temp_directory_path() /
                ("quorvane-app-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(Counter()++))) {
        std::filesystem::create_directories(_path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    static int& Counter() {
        static int counter = 0;
        return counter;
    }
    std::filesystem::path _path;
};

class AppTest : public ::testing::Test, public ShellTouch<AppTest> {
    friend class ShellTouch<AppTest>;

protected:
    static constexpr float Frame = 1.0f / 60.0f;

    explicit AppTest(int32_t width = 1920, int32_t height = 1080)
        : assets("assets"), preferences("prefs"), host(width, height, Options(assets.Path())),
          store(preferences.Path()) {}

    static Host::HeadlessOptions Options(const std::filesystem::path& assetsRoot) {
        Host::HeadlessOptions options;
        options.AssetsRoot = assetsRoot;
        return options;
    }

    // Adds the shell and runs its first frame; the splash still covers the title screen. The shell
    // talks to the scripted server unless given another origin (a relay in front of it).
    AppView& Launch(bool checkForUpdates = false, const std::string& origin = {}) {
        view = &AddAppView(host, AppServices{audio, store, origin.empty() ? server.Origin() : origin, checkForUpdates});
        host.Step(Frame);
        return *view;
    }
    // Adds the shell and waits until the splash is gone.
    AppView& LaunchPastSplash(bool checkForUpdates = false, const std::string& origin = {}) {
        Launch(checkForUpdates, origin);
        host.StepFor(SplashScreen::SplashSeconds + 0.1f, 0.05f);
        return *view;
    }

    Element& Find(std::string_view name) {
        Element* element = view->Canvas().Root().FindInSubtree(name);
        if (element == nullptr) {
            ADD_FAILURE() << "no element named " << name;
            return view->Canvas().Root();
        }
        return *element;
    }
    Host::Ui::InputField& Field(std::string_view name) { return *Find(name).Get<Host::Ui::InputField>(); }
    // Types the credentials into the sign-in card and presses its button.
    void SubmitSignIn(const std::string& user = "deniz", const std::string& password = "gizli123") {
        Field("UserName").Text = user;
        Field("Password").Text = password;
        Click("Submit");
    }
    std::string Text(std::string_view name) { return Find(name).Get<Host::Ui::TextLabel>()->Text; }

    // Where the middle of an element is drawn, in units: each element's scale works about its pivot.
    static glm::vec2 DrawnCentre(const Element& element) {
        glm::vec2 point = (element.Rect().Min + element.Rect().Max) * 0.5f;
        for (const Element* e = &element; e != nullptr; e = e->Parent()) {
            const glm::vec2 pivot = e->Rect().Min + e->Rect().Size() * e->Pivot();
            point = pivot + (point - pivot) * e->Scale();
        }
        return point;
    }

    // A mouse click at the middle of the element, seen by the interface two frames later; then
    // the time a panel's reveal takes, since a panel still fading in takes no touches.
    void Click(std::string_view name) {
        const glm::vec2 centre = DrawnCentre(Find(name)) * view->Canvas().ScaleFactor();
        host.Input().Click(centre.x, centre.y);
        host.StepFor(0.4f, Frame);
    }

    // Runs frames until `done` holds, waiting between them for the scripted server's next change.
    bool StepUntil(const std::function<bool()>& done) {
        return Quorvane::Testing::StepUntil([this] { host.Step(Frame); }, done, &server);
    }
    // Runs frames until no request is in flight any more.
    bool StepUntilIdle() {
        return StepUntil([this] { return view->Http().InFlight() == 0; });
    }
    // Steps the client alone, no game time passing, until every request it has out is answered
    // and handled, except those the server holds. A frame followed by this sees each answer the
    // server gives freely arrive within that frame, however slow the machine.
    void SettleNetwork() {
        ASSERT_TRUE(Quorvane::Testing::PumpUntil(
            view->Http(), [this] { return view->Http().InFlight() <= server.Held(); }, &server))
            << view->Http().InFlight() << " requests still in flight";
    }
    // Steps the client alone until `count` answers wait at held routes: a request only reaches
    // the server once the client has sent it.
    bool UntilHeld(size_t count) {
        return Quorvane::Testing::PumpUntil(
            view->Http(), [this, count] { return server.Held() >= count; }, &server);
    }
    // Game time in frames of `frame`, each one settled.
    void StepSettled(float seconds, float frame = Frame) {
        for (float t = 0; t < seconds; t += frame) {
            host.Step(frame);
            SettleNetwork();
        }
    }

    // How often the scripted server was asked `methodAndPath` ("GET /api/player/profile").
    int Requests(const std::string& methodAndPath) const {
        const auto paths = server.Paths();
        return int(std::count(paths.begin(), paths.end(), methodAndPath));
    }

    // One-shots of the cue clip `clipName` ("error", "tap", "confirm", ...) so far.
    int Plays(std::string_view clipName) const {
        const auto* cues = audio.Channel("cues");
        int count = 0;
        for (const auto& play : cues != nullptr ? cues->Plays : decltype(cues->Plays){}) {
            count += play.Clip != nullptr && play.Clip->Name() == clipName ? 1 : 0;
        }
        return count;
    }
    // Every one-shot on the cue channel so far, whatever its clip.
    int AllCues() const {
        const auto* cues = audio.Channel("cues");
        return cues != nullptr ? int(cues->Plays.size()) : 0;
    }

    ScratchFolder assets;
    ScratchFolder preferences;
    LoopbackServer server;
    Host::RecordingAudioDevice audio;
    Host::HeadlessHost host;
    Host::PreferenceStore store;
    AppView* view = nullptr;
};

} // namespace Quorvane::App::Testing
