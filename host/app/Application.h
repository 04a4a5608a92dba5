#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/gfx/ScreenRect.h"

namespace Quorvane::Host {

// Application information and actions. The backends differ in how a URL is opened, where the
// clipboard and text input come from, and whether a screenshot can be taken.
class Application {
public:
    Application(std::string platformName, std::vector<std::string> arguments);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application() = default;

    // The version text of the build (the project's version), unless a test set another.
    const std::string& VersionText() const { return _version; }
    void SetVersionText(std::string version) { _version = std::move(version); }
    static std::string_view BuildVersion();

    const std::string& PlatformName() const { return _platform; }
    // The command-line arguments after the program name.
    const std::vector<std::string>& Arguments() const { return _arguments; }

    int32_t ScreenWidth() const { return _screenWidth; }
    int32_t ScreenHeight() const { return _screenHeight; }
    void SetScreenSize(int32_t width, int32_t height) { _screenWidth = width, _screenHeight = height; }
    // Pixels per density-independent pixel (dp, 1/160 inch on a phone, one pixel of a plain
    // desktop screen): from the platform (the display's DPI, the browser's devicePixelRatio) or
    // set for a test. A value outside [MinimumDensity, MaximumDensity] or not a number gives 1.
    float Density() const { return _density; }
    void SetDensity(float density);
    static constexpr float MinimumDensity = 0.5f, MaximumDensity = 8;
    // The part of the screen free of notches and rounded corners, in pixels from the lower-left
    // corner: the whole window on desktop, or the override a test set (clipped to the screen).
    ScreenRect SafeArea() const;
    void SetSafeAreaOverride(std::optional<ScreenRect> area) { _safeAreaOverride = area; }

    // Opens an http:// or https:// address in the system's browser; anything else is refused
    // (false), so that a server-supplied address cannot launch another program or open a file.
    bool OpenUrl(std::string_view url);
    static bool IsWebUrl(std::string_view url);

    // The text on the system clipboard (empty when there is none), for pasting.
    virtual std::string ClipboardText() = 0;

    // Text input (and a touch keyboard) on or off: the interface turns it on while a field takes
    // typing. Only a change reaches the platform.
    void SetTextInputActive(bool active) {
        if (active != _textInputActive) {
            _textInputActive = active;
            ChangeTextInput(active);
        }
    }
    bool TextInputActive() const { return _textInputActive; }

    // Captures the current frame to a PNG file once the frame is drawn.
    void CaptureScreenshot(std::filesystem::path path) { _screenshots.push_back(std::move(path)); }
    // For the backend: the captures asked for during the frame, emptied.
    std::vector<std::filesystem::path> TakeScreenshotRequests() { return std::exchange(_screenshots, {}); }

    // Ends the run after this frame; the process exits with `exitCode`.
    void Quit(int exitCode = 0) { _quitRequested = true, _exitCode = exitCode; }
    bool QuitRequested() const { return _quitRequested; }
    int ExitCode() const { return _exitCode; }

protected:
    virtual bool LaunchUrl(const std::string& url) = 0;
    virtual void ChangeTextInput(bool active) = 0;

private:
    std::string _version;
    std::string _platform;
    std::vector<std::string> _arguments;
    int32_t _screenWidth = 0;
    int32_t _screenHeight = 0;
    float _density = 1;
    std::optional<ScreenRect> _safeAreaOverride;
    std::vector<std::filesystem::path> _screenshots;
    bool _textInputActive = false;
    bool _quitRequested = false;
    int _exitCode = 0;
};

} // namespace Quorvane::Host
