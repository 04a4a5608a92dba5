#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/app/Host.h"
#include "host/app/Log.h"

namespace Quorvane::Host {

struct HeadlessOptions {
    std::string PlatformName = "Headless";
    std::vector<std::string> Arguments;
    std::filesystem::path AssetsRoot = "assets";
};

// The application of the headless host: URLs are recorded instead of opened, the clipboard holds
// what a test put there, text input only records whether it is on, and screenshots cannot be
// taken (there are no pixels) but are recorded as asked.
class HeadlessApplication : public Application {
public:
    using Application::Application;
    std::string ClipboardText() override { return _clipboard; }
    void SetClipboardText(std::string text) { _clipboard = std::move(text); }
    const std::vector<std::string>& OpenedUrls() const { return _openedUrls; }
    const std::vector<std::filesystem::path>& RefusedScreenshots() const { return _refusedScreenshots; }
    void RefuseScreenshots() {
        for (auto& path : TakeScreenshotRequests()) {
            _refusedScreenshots.push_back(std::move(path));
        }
    }

protected:
    bool LaunchUrl(const std::string& url) override {
        _openedUrls.push_back(url);
        return true;
    }
    void ChangeTextInput(bool) override {}

private:
    std::string _clipboard;
    std::vector<std::string> _openedUrls;
    std::vector<std::filesystem::path> _refusedScreenshots;
};

// The host for tests: no window, GPU or audio device. The caller steps the clock; input is fed
// through Input()'s synthetic gestures (Tap, Click, PressKey, Type); textures stay CPU images and
// each frame's 3D pass and 2D draw list stay readable. Log lines are collected, not printed.
//
//     HeadlessHost host(1920, 1080);
//     host.Add<MyScreen>();
//     host.Step();                  // Start and the first Update
//     host.Input().Tap(960, 540);
//     host.Step();                  // the tap is seen in this frame
class HeadlessHost : public Host {
public:
    explicit HeadlessHost(int32_t width = 1920, int32_t height = 1080, HeadlessOptions options = {});
    ~HeadlessHost() override;

    // Runs one frame that lasts `seconds` (of real time; scaled time follows the time scale).
    void Step(float seconds = 1.0f / 60.0f);
    // Runs frames of `step` seconds until `seconds` have passed.
    void StepFor(float seconds, float step = 1.0f / 60.0f);
    // A window resize (or rotation): seen from the next frame on.
    void Resize(int32_t width, int32_t height) { _width = width, _height = height; }

    HeadlessApplication& App() { return *_headlessApp; }
    const std::vector<std::string>& LogLines() const { return _logLines; }

private:
    HeadlessHost(std::unique_ptr<HeadlessApplication> app, int32_t width, int32_t height,
                 const std::filesystem::path& assetsRoot);

    HeadlessApplication* _headlessApp;
    int32_t _width;
    int32_t _height;
    std::vector<std::string> _logLines;
    LogSink _previousSink;
};

} // namespace Quorvane::Host
