#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/app/Host.h"

struct SDL_Window;

namespace Quorvane::Host {

class GlRenderer;

struct SdlHostOptions {
    std::string Title = "Quorvane";
    int32_t Width = 1280;
    int32_t Height = 720;
    bool Fullscreen = false;
    // Pixels per dp; none: from the display (see SdlHost::PlatformDensity).
    std::optional<float> Density;
    std::vector<std::string> Arguments; // after the program name
    std::filesystem::path AssetsRoot = "assets";
};

// The real backend: a resizable SDL2 window with an OpenGL ES 3.0 context. With
// SDL_VIDEODRIVER=offscreen, Mesa renders without any display (CI, screenshots).
class SdlHost : public Host {
public:
    // The smallest window: 720 pixels wide in portrait, 405 high in landscape. The interface's
    // canvas then shrinks below its 1920 x 1080 reference rather than its texts (Canvas.h).
    static constexpr int32_t MinimumWidth = 720;
    static constexpr int32_t MinimumHeight = 405;

    // Opens the window. On failure (no display, no GLES 3) returns null and sets `error` to one
    // line that says why.
    static std::unique_ptr<SdlHost> Create(SdlHostOptions options, std::string& error);
    ~SdlHost() override;

    // Runs frames until the window is closed or the application quits; returns the exit code
    // (0 after a close, else the one given to Application::Quit).
    int Run();
    // Reads the events and runs and draws one frame of `seconds`. False once the window closed.
    bool RunOneFrame(float seconds);
    // Pixels per dp of the window where it is: the display's DPI over the platform's plain one
    // (160 on a phone, 96 on a desktop, where a screen is never counted denser than plain below
    // 96), times the ratio of drawable pixels to window points on a high-density desktop.
    float PlatformDensity() const;
    // The renderer, for the probes that count its draw calls and atlas pages.
    const GlRenderer& Renderer() const { return *_renderer; }
    // False between a lost GL context (a browser may take it) and its return.
    bool HasContext() const { return !_contextLost; }

private:
    SdlHost(std::unique_ptr<Application> app, const std::filesystem::path& assetsRoot);
    bool PumpEvents();
    void DrawAndPresent();
    void WriteScreenshots(int32_t width, int32_t height);
#if defined(__EMSCRIPTEN__)
public:
    // The last browser frame: the time the game's work took in it, and the time since the frame
    // before (what the display rate allowed), in milliseconds.
    double LastFrameWorkMs() const { return _frameWorkMs; }
    double LastFrameIntervalMs() const { return _frameIntervalMs; }

private:
    void WatchContextLoss();
    void BrowserFrame();
    void RestoreContext();
    double _lastFrameMs = 0;
    double _frameWorkMs = 0;
    double _frameIntervalMs = 0;
#endif

    SDL_Window* _window = nullptr;
    void* _context = nullptr; // SDL_GLContext
    std::unique_ptr<GlRenderer> _renderer;
    bool _minimized = false;
    bool _densityFixed = false; // set on the command line: the display's is not asked
    bool _contextLost = false;
};

} // namespace Quorvane::Host
