#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/UiSound.h"
#include "battle_scene/BattleView.h"
#include "foundation/Random.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/headless/HeadlessHost.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/battle_scene/ScriptedPlayer.h"

namespace Quorvane::BattleScene::Testing {

using Core::GridPosition;

// One unit of a hand-made player-versus-player set-up.
inline Server::SetupUnit Unit(std::string id, std::string name, int32_t team, int32_t x, int32_t y, int32_t attack,
                              int32_t defense, int32_t speed) {
    return {std::move(id), std::move(name), team, x, y, attack, defense, speed};
}

inline Server::MatchSetup PvpSetup(int32_t width, int32_t height, std::vector<Server::SetupUnit> units,
                                   int32_t yourTeam = 0, std::vector<int32_t> blocked = {}) {
    Server::MatchSetup setup;
    setup.matchId = "m1";
    setup.width = width;
    setup.height = height;
    setup.blockedTiles = std::move(blocked);
    setup.units = std::move(units);
    setup.yourTeam = yourTeam;
    return setup;
}

// A battle view on the headless host (1280 x 720 unless a test resizes) under the interface layer,
// with the sound service on the recording audio backend and no packaged assets.
class BattleSceneTest : public ::testing::Test {
protected:
    BattleSceneTest()
        : _dir(std::filesystem::temp_directory_path() / ("quorvane-scene-" + std::to_string(::getpid()))),
          host(1280, 720, Options(_dir)), prefs(_dir / "prefs"),
          sound(device, prefs, host.Assets(), host.Clock(), random), ui(host.Add<Host::UiLayer>(host.Assets())) {}
    ~BattleSceneTest() override { std::filesystem::remove_all(_dir); }

    static Host::HeadlessOptions Options(const std::filesystem::path& dir) {
        Host::HeadlessOptions options;
        options.AssetsRoot = dir / "no-assets";
        return options;
    }

    // Adds the view, lets `configure` set it up, and runs the first frame (Start and Update).
    BattleView& Open(const std::function<void(BattleView&)>& configure = {}) {
        view = &host.Add<BattleView>(ui, &sound);
        if (configure) {
            configure(*view);
        }
        host.Step();
        return *view;
    }

    const Presentation::BattleViewModel& Model() const { return *view->Model(); }

    // Runs frames until the local player is to act (the computer side acts every 0.7 s).
    void UntilPlayerTurn(float limitSeconds = 20) {
        for (float t = 0; t < limitSeconds && !view->GetPresenter()->IsPlayerTurn(); t += 0.05f) {
            host.Step(0.05f);
        }
        ASSERT_TRUE(view->GetPresenter()->IsPlayerTurn());
    }

    glm::vec2 ScreenOf(const glm::vec3& world) { return PixelOf(host, world); }
    glm::vec2 ScreenOfTile(GridPosition tile) { return PixelOfTile(host, tile); }

    // A finger tap: down in one frame, up in the next.
    void TapAt(glm::vec2 pixel) {
        host.Input().Tap(pixel.x, pixel.y);
        host.Step();
        host.Step();
    }
    void TapTile(GridPosition tile) { TapAt(ScreenOfTile(tile)); }
    void TapTwice(GridPosition tile) {
        TapTile(tile);
        TapTile(tile);
    }

    // The overlay element of the last frame with that text, or null.
    const OverlayItem* Item(const std::string& text) const {
        for (const OverlayItem& item : view->OverlayItems()) {
            if (item.Text == text) {
                return &item;
            }
        }
        return nullptr;
    }
    bool Shows(const std::string& text) const { return Item(text) != nullptr; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const OverlayItem& item : view->OverlayItems()) {
            if (!item.Text.empty()) {
                texts.push_back(item.Text);
            }
        }
        return texts;
    }
    // Taps the centre of an overlay button (overlay units at the current scale).
    void PressButton(const std::string& text) {
        const std::optional<glm::vec2> pixel = ButtonPixel(*view, host, text);
        ASSERT_TRUE(pixel) << text;
        TapAt(*pixel);
    }

    // Names of the cues played so far.
    std::vector<std::string> Cues() const {
        std::vector<std::string> names;
        if (const auto* channel = device.Channel("cues")) {
            for (const auto& play : channel->Plays) {
                names.push_back(play.Clip ? play.Clip->Name() : std::string());
            }
        }
        return names;
    }
    // Generated cues are named by their recipe: "hit", "step", "down".
    size_t CueCount(const std::string& name) const {
        const std::vector<std::string> names = Cues();
        return size_t(std::count(names.begin(), names.end(), name));
    }

    std::filesystem::path _dir;
    Host::HeadlessHost host;
    Host::RecordingAudioDevice device;
    Host::PreferenceStore prefs;
    Foundation::SeededRandom random{7};
    Audio::UiSound sound;
    // Added before the view, as in the game: it draws the view's overlay.
    Host::UiLayer& ui;
    BattleView* view = nullptr;
};

} // namespace Quorvane::BattleScene::Testing
