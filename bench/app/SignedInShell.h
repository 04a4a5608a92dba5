#pragma once

// The game shell the app benchmarks measure: on the headless host at 1920x1080, signed in as
// "deniz" against a scripted loopback server that answers the sign-in and the given profile, and
// settled on the roster. A benchmark adds the answers its page needs before the shell starts and
// takes it from the roster on.
#include "app/AppView.h"
#include "app/ShellParts.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/headless/HeadlessHost.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/UiTaps.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quorvane::Bench {

class SignedInShell {
public:
    static constexpr float Frame = 1.0f / 60.0f;

    // `name` keeps the preferences of one benchmark apart from another's; `script` adds the
    // scripted server's further answers before the game starts.
    SignedInShell(std::string_view name, const std::string& profile,
                  const std::function<void(Testing::LoopbackServer&)>& script = {})
        : _prefs(std::filesystem::temp_directory_path() / ("quorvane-bench-" + std::string(name) + "-prefs")),
          _store(_prefs) {
        _server.Reply("POST", "/api/auth/login", {200, R"({"token":"tok-1","playerId":"p1","displayName":"Deniz"})"});
        _server.Reply("GET", "/api/player/profile", {200, profile});
        if (script) {
            script(_server);
        }
        view = &App::AddAppView(host, App::AppServices{_audio, _store, _server.Origin(), false});
        host.StepFor(App::SplashScreen::SplashSeconds + 0.1f, 0.05f);
        Field("UserName").Text = "deniz";
        Field("Password").Text = "gizli123";
        Tap("Submit");
        Settle([this] { return view->Flow().Screen() == Presentation::AppScreen::Roster; });
    }
    ~SignedInShell() { std::filesystem::remove_all(_prefs); }
    SignedInShell(const SignedInShell&) = delete;
    SignedInShell& operator=(const SignedInShell&) = delete;

    Host::Ui::InputField& Field(std::string_view name) {
        return *view->Canvas().Root().FindInSubtree(name)->Get<Host::Ui::InputField>();
    }
    void Tap(std::string_view path) {
        if (!Host::Testing::TapElement(host, view->Interface(), path, Frame)) {
            throw std::runtime_error("nothing to tap on " + std::string(path));
        }
    }
    // Steps frames until `done` holds and no request is out; between frames it waits on the
    // scripted server, not on a clock.
    template <class Done>
    void Settle(Done done) {
        Testing::PumpUntil(view->Http(), [&] {
            host.Step(Frame);
            return done() && view->Http().InFlight() == 0;
        });
    }

private:
    // Declared before the host: the game the host holds goes first.
    std::filesystem::path _prefs;
    Testing::LoopbackServer _server;
    Host::RecordingAudioDevice _audio;
    Host::PreferenceStore _store;

public:
    Host::HeadlessHost host{1920, 1080};
    App::AppView* view = nullptr;
};

} // namespace Quorvane::Bench
