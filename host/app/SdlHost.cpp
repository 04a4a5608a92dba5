#include "host/app/SdlHost.h"

#include <SDL2/SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "host/app/Log.h"
#include "host/app/SdlEvents.h"
#include "host/gfx/GlRenderer.h"
#include "host/gfx/Picture.h"

namespace Quorvane::Host {

namespace {

// After a long stall (a dragged or minimised window) a frame counts as at most this long, so
// animations and timers do not jump.
constexpr float MaxFrameSeconds = 1.0f / 3.0f;
// Without vsync the loop is held to about this rate instead of spinning.
constexpr float MinFrameSeconds = 1.0f / 60.0f;

class SdlApplication : public Application {
public:
    using Application::Application;

    std::string ClipboardText() override {
        char* text = SDL_GetClipboardText(); // never null; empty when there is none
        std::string copy = text != nullptr ? text : "";
        SDL_free(text);
        return copy;
    }

protected:
    bool LaunchUrl(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
    void ChangeTextInput(bool active) override { active ? SDL_StartTextInput() : SDL_StopTextInput(); }
};

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// On Linux, SDL quietly falls back to its offscreen driver when there is no display, and the
// player would see nothing; say so instead, unless a driver was chosen on purpose.
std::optional<std::string> MissingDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (!HasEnv("SDL_VIDEODRIVER") && !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) {
        return "no display: set DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen to render without one";
    }
#endif
    return std::nullopt;
}

} // namespace

std::unique_ptr<SdlHost> SdlHost::Create(SdlHostOptions options, std::string& error) {
    if (auto missing = MissingDisplay()) {
        error = *missing;
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // 16 bits of depth, as phones commonly have: half the memory of 24 (4 MB at 1080 lines), and
    // ample for a scene whose camera keeps a tight depth range.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    auto app = std::make_unique<SdlApplication>(SDL_GetPlatform(), std::move(options.Arguments));
    std::unique_ptr<SdlHost> host(new SdlHost(std::move(app), options.AssetsRoot));
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    host->_window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(options.Width, 1), std::max(options.Height, 1), flags);
    if (host->_window != nullptr) {
        // A browser page has the size of its window, however small: the page asks a phone held
        // upright to turn instead.
#if !defined(__EMSCRIPTEN__)
        SDL_SetWindowMinimumSize(host->_window, MinimumWidth, MinimumHeight);
#endif
        host->_context = SDL_GL_CreateContext(host->_window);
    }
    if (host->_context == nullptr) {
        error = std::string("cannot open an OpenGL ES 3.0 window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    host->_densityFixed = options.Density.has_value();
    host->App().SetDensity(options.Density.value_or(host->PlatformDensity()));
    // SDL turns text input on by itself on desktops; it follows the interface's fields instead,
    // starting off like the application's state.
    SDL_StopTextInput();
    try {
        host->_renderer = std::make_unique<GlRenderer>();
    } catch (const std::runtime_error& failure) {
        error = failure.what();
        return nullptr;
    }
#if defined(__EMSCRIPTEN__)
    KeepAllTexturePixels(); // a lost context is uploaded again from them
    host->WatchContextLoss();
#endif
    return host;
}

SdlHost::SdlHost(std::unique_ptr<Application> app, const std::filesystem::path& assetsRoot)
    : Host(std::move(app), assetsRoot) {}

SdlHost::~SdlHost() {
    // Components own textures and meshes: free them while the context that holds their GPU
    // copies still exists.
    DestroyComponents();
    _renderer.reset();
    if (_context != nullptr) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    SDL_Quit();
}

int SdlHost::Run() {
#if defined(__EMSCRIPTEN__)
    // The browser drives the frames, one per display refresh; this call does not return.
    _lastFrameMs = emscripten_get_now();
    emscripten_set_main_loop_arg([](void* host) { static_cast<SdlHost*>(host)->BrowserFrame(); }, this, 0, 1);
    return 0;
#endif
    const double frequency = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    float seconds = MinFrameSeconds;
    while (RunOneFrame(seconds) && !App().QuitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        float elapsed = float(double(now - last) / frequency);
        // Hold the frame even when vertical sync was granted: some swap chains accept an interval
        // and never wait (SDL's offscreen driver, hidden windows), and an unbounded loop would queue
        // frames faster than a software renderer draws them.
        if (elapsed < MinFrameSeconds) {
            SDL_Delay(Uint32((MinFrameSeconds - elapsed) * 1000.0f));
            now = SDL_GetPerformanceCounter();
            elapsed = float(double(now - last) / frequency);
        }
        last = now;
        seconds = std::min(elapsed, MaxFrameSeconds);
    }
    return App().ExitCode();
}

bool SdlHost::RunOneFrame(float seconds) {
    if (!PumpEvents()) {
        return false;
    }
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    if (!_densityFixed && (width != App().ScreenWidth() || height != App().ScreenHeight())) {
        App().SetDensity(PlatformDensity()); // the window may have moved to another display
    }
    RunFrame(seconds, width, height);
    DrawAndPresent();
    return true;
}

float SdlHost::PlatformDensity() const {
#if defined(__ANDROID__)
    constexpr float PlainDpi = 160;
    constexpr float Floor = 0;
#else
    constexpr float PlainDpi = 96;
    constexpr float Floor = 1;
#endif
    glm::ivec2 window{1, 1}, drawable{1, 1};
    SDL_GetWindowSize(_window, &window.x, &window.y);
    SDL_GL_GetDrawableSize(_window, &drawable.x, &drawable.y);
    const float backing = window.x > 0 && drawable.x > 0 ? float(drawable.x) / float(window.x) : 1.0f;
#if defined(__EMSCRIPTEN__)
    // A page's points are already the plain 96 a inch the browser scales by devicePixelRatio (the
    // backing scale); SDL's display DPI counts that ratio a second time.
    return backing;
#endif
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) {
        return backing; // the offscreen driver and some desktops know no DPI
    }
    return backing * std::max(Floor, dpi / PlainDpi);
}

void SdlHost::DrawAndPresent() {
    const int32_t width = App().ScreenWidth(), height = App().ScreenHeight();
    if (_minimized || _contextLost || width <= 0 || height <= 0) {
        for (const auto& path : App().TakeScreenshotRequests()) {
            LogError("screenshot not taken while the window is hidden: " + path.string());
        }
        return;
    }
    _renderer->DrawFrame(LastRenderQueue(), Draw2D(), width, height);
    WriteScreenshots(width, height);
    SDL_GL_SwapWindow(_window);
}

void SdlHost::WriteScreenshots(int32_t width, int32_t height) {
    const auto requests = App().TakeScreenshotRequests();
    if (requests.empty()) {
        return;
    }
    const Image frame = _renderer->ReadPixels(width, height);
    for (const auto& path : requests) {
        if (!WritePng(path, frame)) {
            LogError("screenshot not written: " + path.string());
        }
    }
}

#if defined(__EMSCRIPTEN__)
void SdlHost::BrowserFrame() {
    const double now = emscripten_get_now();
    _frameIntervalMs = now - _lastFrameMs;
    const float seconds = std::min(float(_frameIntervalMs / 1000.0), MaxFrameSeconds);
    _lastFrameMs = now;
    const bool goOn = RunOneFrame(seconds) && !App().QuitRequested();
    _frameWorkMs = emscripten_get_now() - now;
    if (!goOn) {
        emscripten_cancel_main_loop();
    }
}

// A browser may take the WebGL context away (the GPU process restarted, too many contexts, a
// test's WEBGL_lose_context). Frames go on undrawn; once it is back, the renderer starts afresh and
// every texture and mesh is uploaded again on its next draw.
void SdlHost::WatchContextLoss() {
    const auto lost = [](int, const void*, void* host) -> EM_BOOL {
        static_cast<SdlHost*>(host)->_contextLost = true;
        return EM_TRUE; // prevents the default, which would forbid the context's return
    };
    const auto restored = [](int, const void*, void* host) -> EM_BOOL {
        static_cast<SdlHost*>(host)->RestoreContext();
        return EM_TRUE;
    };
    emscripten_set_webglcontextlost_callback("#canvas", this, EM_TRUE, lost);
    emscripten_set_webglcontextrestored_callback("#canvas", this, EM_TRUE, restored);
}

void SdlHost::RestoreContext() {
    ForgetGpuTextures();
    ForgetGpuMeshes();
    _renderer.reset();
    try {
        _renderer = std::make_unique<GlRenderer>();
        _contextLost = false;
        Log("the GL context is back; everything is uploaded again");
    } catch (const std::runtime_error& failure) {
        LogError(std::string("the GL context came back unusable: ") + failure.what());
    }
}
#endif

bool SdlHost::PumpEvents() {
    if (_minimized) {
        SDL_WaitEventTimeout(nullptr, 100); // nothing to draw: sleep until something happens
    }
    glm::ivec2 window{1, 1}, drawable{1, 1};
    SDL_GetWindowSize(_window, &window.x, &window.y);
    SDL_GL_GetDrawableSize(_window, &drawable.x, &drawable.y);
    const auto point = [&](int x, int y) { return PixelsFromWindowPoint(x, y, window, drawable); };
    const auto finger = [&](const SDL_TouchFingerEvent& f) { return PixelsFromFinger(f.x, f.y, drawable); };

    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                _minimized = true;
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                       event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                _minimized = false;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                Input().ReleaseAll();
            } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                Input().MouseLeave();
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) { // touches arrive as finger events
                Input().MouseMove(point(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                Input().MouseMove(point(event.button.x, event.button.y));
                Input().MouseButton(event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                Input().MouseWheel(event.wheel.preciseY * flip);
            }
            break;
        case SDL_FINGERDOWN: Input().TouchDown(int64_t(event.tfinger.fingerId), finger(event.tfinger)); break;
        case SDL_FINGERMOTION: Input().TouchMove(int64_t(event.tfinger.fingerId), finger(event.tfinger)); break;
        case SDL_FINGERUP: Input().TouchUp(int64_t(event.tfinger.fingerId), finger(event.tfinger)); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            Input().SetModifiers(ModifiersFromSdl(event.key.keysym.mod));
            if (const auto key = KeyFromSdl(event.key.keysym.sym, event.key.keysym.mod, down)) {
                Input().KeyChange(*key, down);
            }
            break;
        }
        case SDL_TEXTINPUT: Input().TextEntered(event.text.text); break;
        default: break;
        }
    }
    return true;
}

} // namespace Quorvane::Host
