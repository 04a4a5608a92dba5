// quorvane-host-demo: shows the renderer at work. Without arguments it opens a window; with a
// file name it draws a few frames, saves a screenshot there and exits (with
// SDL_VIDEODRIVER=offscreen no display is needed).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/app/Log.h"
#include "host/app/SdlHost.h"
#include "host/demo/DemoScene.h"

namespace {

using namespace Quorvane::Host;

class DemoView : public Component {
public:
    explicit DemoView(std::optional<std::filesystem::path> screenshot) : _screenshot(std::move(screenshot)) {}

    void Start() override {
        _art = Demo::MakeArt();
        _beam = &Demo::BuildBoard(GetHost().Scene(), _art);
        if (_screenshot) {
            StartRoutine(SaveScreenshotAndQuit());
        }
    }

    void Update() override {
        const Application& app = GetHost().App();
        Demo::FitCamera(GetHost().Scene().MainCamera(), app.ScreenWidth(), app.ScreenHeight());
        // The beam breathes, so a window shows the frames are live.
        const float pulse = 0.5f + 0.5f * std::sin(GetHost().Clock().Time() * 3.0f);
        _beam->Line()->StartWidth = 0.08f + 0.08f * pulse;
    }

    void LateUpdate() override {
        const Application& app = GetHost().App();
        Demo::DrawSprites(GetHost().Draw2D(), _art, app.ScreenWidth(), app.ScreenHeight());
    }

private:
    Routine SaveScreenshotAndQuit() {
        co_await NextFrame(); // let a first full frame be drawn
        GetHost().App().CaptureScreenshot(*_screenshot);
        co_await NextFrame();
        std::error_code error;
        const bool written = std::filesystem::is_regular_file(*_screenshot, error);
        if (written) {
            Log("screenshot: " + _screenshot->string());
        }
        GetHost().App().Quit(written ? 0 : 1);
    }

    std::optional<std::filesystem::path> _screenshot;
    Demo::DemoArt _art;
    Node* _beam = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() > 1 || (arguments.size() == 1 && (arguments[0].empty() || arguments[0][0] == '-'))) {
        std::fprintf(stderr, "usage: quorvane-host-demo [SCREENSHOT.png]\n");
        return 2;
    }
    SdlHostOptions options;
    options.Title = "Quorvane host demo";
    options.Arguments = arguments;
    std::string error;
    auto host = SdlHost::Create(options, error);
    if (!host) {
        std::fprintf(stderr, "quorvane-host-demo: %s\n", error.c_str());
        return 1;
    }
    std::optional<std::filesystem::path> screenshot;
    if (!arguments.empty()) {
        screenshot = arguments[0];
    }
    host->Add<DemoView>(screenshot);
    return host->Run();
}
