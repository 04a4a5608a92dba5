#pragma once

// What the screenshot tools share: driving the game's shell on the real backend by taps, waiting
// on it frame by frame (each frame a fixed time, so what a shot shows never depends on how fast
// the machine draws), saving screenshots and checking that they show something.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/AppView.h"
#include "app/ShellParts.h"
#include "battle_scene/BattleView.h"
#include "gameclient/GameServer.h"
#include "host/app/SdlHost.h"
#include "tests/app/RegisterAccount.h"
#include "tests/battle_scene/ScriptedPlayer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/UiTaps.h"
#include "tests/support/Waits.h"

namespace Quorvane::App::Testing {

inline constexpr float ShotFrame = 1.0f / 60.0f;
inline constexpr const char* ShotPassword = "gizli123";

// The title screen as a player first sees it: the splash gone, the title shown, and its branding
// and sign-in card faded in to the full.
inline bool TitleReady(AppView& view) {
    Host::Ui::Element& root = view.Canvas().Root();
    const auto shown = [&root](std::string_view name) {
        const Host::Ui::Element* element = root.FindInSubtree(name);
        return element != nullptr && element->ActiveInHierarchy();
    };
    const auto opaque = [&root](std::string_view name) {
        Host::Ui::Element* element = root.FindInSubtree(name);
        const auto* group = element != nullptr ? element->Get<Host::Ui::GroupOpacity>() : nullptr;
        return group == nullptr || group->Opacity >= 1.0f;
    };
    return !shown("SplashScreen") && shown("TitleScreen") && opaque("BrandingArea") && opaque("AuthPanel");
}

class ShotRun {
public:
    // With `paced`, the game's clock never runs ahead of the wall clock, as on a real device; a
    // run that meets another process (a second player) needs that, a run on its own does not.
    ShotRun(Host::SdlHost& host, AppView& view, std::filesystem::path dir, std::string size, bool paced = false)
        : _host(host), _view(view), _dir(std::move(dir)), _size(std::move(size)), _paced(paced) {}

    virtual ~ShotRun() = default;

    void Frame(float step = ShotFrame) {
        _host.RunOneFrame(step);
        AfterFrame();
        if (_paced) {
            _gameTime += std::chrono::duration<float>(step);
            std::this_thread::sleep_until(_started +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(_gameTime));
        }
    }
    void Frames(float seconds, float step = ShotFrame) {
        for (float t = 0; t < seconds; t += step) {
            Frame(step);
        }
    }
    // Runs frames until `done` holds, for at most `seconds` of game time.
    template <class Done>
    bool Until(Done done, float seconds) {
        for (float t = 0; t < seconds && !done(); t += ShotFrame) {
            Frame();
        }
        return done();
    }

    // Saves the window as NAME-SIZE.png in the folder and tells whether it shows something.
    bool Shoot(const std::string& name) {
        return Host::Testing::ShootWindow(_host, _dir / (name + "-" + _size + ".png"), ShotFrame);
    }

    bool Tap(std::string_view path) {
        const Host::Ui::Element* element = Host::Testing::FindElement(_view.Interface(), path);
        if (element == nullptr) {
            std::fprintf(stderr, "nothing to tap on %s\n", std::string(path).c_str());
            return false;
        }
        TapPixel(Host::Testing::ScreenCentre(_view.Interface(), *element));
        Frames(0.3f); // what the tap opened has faded in
        return true;
    }

    bool Enter(const std::string& user) {
        Host::Ui::Element* name = Host::Testing::FindElement(_view.Interface(), "UserName");
        Host::Ui::Element* password = Host::Testing::FindElement(_view.Interface(), "Password");
        if (name == nullptr || password == nullptr) {
            return false;
        }
        name->Get<Host::Ui::InputField>()->Text = user;
        password->Get<Host::Ui::InputField>()->Text = ShotPassword;
        return Tap("Submit") &&
               Until([this] { return _view.Flow().Screen() == Presentation::AppScreen::Roster; }, 10) &&
               (Frames(1.0f), true);
    }

    // Takes off the team a new account comes with.
    bool EmptyTeam() {
        const std::vector<std::string> brought = _view.Flow().Team();
        for (const std::string& member : brought) {
            if (!Tap("Card_" + member + "/Take")) {
                return false;
            }
        }
        Frames(0.5f);
        return _view.Flow().Team().empty();
    }

    bool PickTeam() {
        for (const char* member : {"NeonRay", "VoltEdge", "ByteHex"}) {
            if (!Tap("Card_" + std::string(member) + "/Take")) {
                return false;
            }
        }
        Frames(0.5f);
        return _view.Flow().IsTeamReady();
    }

    // Waits for the battle to be set up and its first board built.
    bool ToBattle() {
        return Until(
            [this] { return _view.Parts().Stage.Battle() != nullptr && _view.Parts().Stage.Battle()->Model(); }, 30);
    }

    // True while the local side is to act in a battle still undecided.
    bool MyTurn() const {
        return _view.Parts().Stage.Battle() != nullptr &&
               BattleScene::Testing::LocalSideToAct(*_view.Parts().Stage.Battle());
    }

    // Plays the local side's turn by tapping the board and the overlay.
    void PlayTurn() {
        BattleScene::Testing::ScriptedPlayer player(*_view.Parts().Stage.Battle(), _host, [this](glm::vec2 pixel) {
            TapPixel(pixel);
            Frames(0.2f, 0.05f);
        });
        player.PlayTurn();
    }

protected:
    // Called after every frame the run steps, once it is drawn and shown.
    virtual void AfterFrame() {}

private:
    void TapPixel(glm::vec2 pixel) {
        _host.Input().Tap(pixel.x, pixel.y);
        Frame();
        Frame();
    }

    Host::SdlHost& _host;
    AppView& _view;
    std::filesystem::path _dir;
    std::string _size;
    bool _paced;
    std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();
    std::chrono::duration<float> _gameTime{0};
};

} // namespace Quorvane::App::Testing
