// quorvane-toolkit-gallery: every toolkit builder on one screen. Without a file name it opens a window
// (hover, press, type and scroll to see the states move); with one it draws a few frames, saves a
// screenshot there and exits, which with SDL_VIDEODRIVER=offscreen needs no display.
//
//     quorvane-toolkit-gallery [--size WIDTHxHEIGHT] [SCREENSHOT.png]
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/app/Log.h"
#include "host/app/SdlHost.h"
#include "host/ui_layer/UiLayer.h"
#include "ui/UiTheme.h"
#include "ui/gallery/GalleryScreen.h"

namespace {

using namespace Quorvane;
using Host::Component;

class GalleryView : public Component {
public:
    GalleryView(Host::UiLayer& ui, std::optional<std::filesystem::path> screenshot)
        : _ui(ui), _screenshot(std::move(screenshot)) {}

    void Start() override {
        GetHost().Scene().MainCamera().SetClearColor(Ui::UiTheme::Background);
        Ui::Gallery::BuildGallery(_ui.Canvas().Root());
        if (_screenshot) {
            StartRoutine(SaveScreenshotAndQuit());
        }
    }

private:
    Host::Routine SaveScreenshotAndQuit() {
        co_await Host::NextFrame(); // the first frame lays out; the next ones draw the settled screen
        co_await Host::NextFrame();
        GetHost().App().CaptureScreenshot(*_screenshot);
        co_await Host::NextFrame();
        std::error_code error;
        const bool written = std::filesystem::is_regular_file(*_screenshot, error);
        if (written) {
            Host::Log("screenshot: " + _screenshot->string());
        }
        GetHost().App().Quit(written ? 0 : 1);
    }

    Host::UiLayer& _ui;
    std::optional<std::filesystem::path> _screenshot;
};

int Usage() {
    std::fprintf(stderr, "usage: quorvane-toolkit-gallery [--size WIDTHxHEIGHT] [SCREENSHOT.png]\n");
    return 2;
}

// "1280x720" with both sides between 64 and 8192 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    char tail = 0;
    return std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) == 2 && width >= 64 && height >= 64 &&
           width <= 8192 && height <= 8192;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    Host::SdlHostOptions options;
    options.Title = "Quorvane interface gallery";
    std::optional<std::filesystem::path> screenshot;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--size") {
            if (i + 1 >= arguments.size() || !ParseSize(arguments[i + 1], options.Width, options.Height)) {
                return Usage();
            }
            ++i;
        } else if (!screenshot && !arguments[i].empty() && arguments[i][0] != '-') {
            screenshot = arguments[i];
        } else {
            return Usage();
        }
    }
    std::string error;
    auto host = Host::SdlHost::Create(options, error);
    if (!host) {
        std::fprintf(stderr, "quorvane-toolkit-gallery: %s\n", error.c_str());
        return 1;
    }
    Host::UiLayer& ui = host->Add<Host::UiLayer>(host->Assets());
    host->Add<GalleryView>(ui, screenshot);
    return host->Run();
}
