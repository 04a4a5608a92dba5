#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "audio/UiSound.h"
#include "foundation/Random.h"
#include "host/app/FrameClock.h"
#include "host/assets/AssetStore.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/prefs/PreferenceStore.h"
#include "host/text/TextBlock.h"
#include "host/ui/Canvas.h"
#include "ui/UiKit.h"

namespace Quorvane::Ui::Testing {

// One text engine for the whole test binary: loading the fonts is the slow part.
inline Host::TextEngine& SharedText() {
    static Host::TextEngine engine;
    return engine;
}

// A 1920 x 1080 canvas (one pixel per unit) stepped at 60 frames a second, with the sound service
// on the recording backend bound to the builders.
class ToolkitTest : public ::testing::Test {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    ToolkitTest()
        : _dir(std::filesystem::temp_directory_path() / ("quorvane-ui-" + std::to_string(::getpid()))),
          _prefs(_dir / "prefs"), _assets(_dir / "assets"), _sound(_device, _prefs, _assets, clock, _random),
          canvas(SharedText()) {
        UiKit::BindSound(&_sound);
    }
    ~ToolkitTest() override {
        UiKit::BindSound(nullptr);
        std::filesystem::remove_all(_dir);
    }

    Host::Ui::Element& Root() { return canvas.Root(); }

    // One frame as the interface layer runs it: the canvas's input and animation, then (after the
    // other components' Update) the behaviours and the layout.
    void Frame(const Host::Ui::UiInput& input = {}, float seconds = Step) {
        clock.Advance(seconds);
        canvas.Update(input, clock);
        canvas.RunBehaviours(clock, screen);
        canvas.Layout();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    void Pointer(glm::vec2 position, bool down, bool pressed, bool released, float seconds = Step) {
        Host::Ui::UiInput input;
        input.Pointer.Position = position;
        input.Pointer.Present = true;
        input.Pointer.Down = down;
        input.Pointer.Pressed = pressed;
        input.Pointer.Released = released;
        Frame(input, seconds);
    }
    void Tap(glm::vec2 position) {
        Pointer(position, true, true, false);
        Pointer(position, false, false, true);
    }
    glm::vec2 Centre(const Host::Ui::Element& e) const { return (e.Rect().Min + e.Rect().Max) * 0.5f; }

    // The clips the cue channel was asked to play, in order.
    std::vector<std::string> Cues() const {
        std::vector<std::string> names;
        if (const auto* channel = _device.Channel("cues")) {
            for (const auto& play : channel->Plays) {
                names.push_back(play.Clip->Name());
            }
        }
        return names;
    }

    static std::vector<std::string> ChildNames(const Host::Ui::Element& e) {
        std::vector<std::string> names;
        for (size_t i = 0; i < e.ChildCount(); ++i) {
            names.push_back(e.Child(i).Name());
        }
        return names;
    }

    // In construction order: the sound service reads the clock.
    std::filesystem::path _dir;
    Host::RecordingAudioDevice _device;
    Host::PreferenceStore _prefs;
    Host::AssetStore _assets;
    Foundation::SeededRandom _random{3};
    Host::FrameClock clock;
    Audio::UiSound _sound;
    Host::Ui::Canvas canvas;
    Host::Ui::ScreenInfo screen{1920, 1080, {0, 0, 1920, 1080}};
};

} // namespace Quorvane::Ui::Testing
