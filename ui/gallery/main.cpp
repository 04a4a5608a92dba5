// quorvane-toolkit-gallery: every toolkit builder on one screen. Without a file name it opens a window
// (hover, press, type and scroll to see the states move); with one it draws a few frames, saves a
// screenshot there and exits, which with SDL_VIDEODRIVER=offscreen needs no display.
//
//     quorvane-toolkit-gallery [--size WIDTHxHEIGHT] [SCREENSHOT.png]
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/app/Log.h"
#include "host/app/SdlHost.h"
#include "host/text/TextBlock.h"
#include "host/ui/Canvas.h"
#include "ui/UiMotion.h"
#include "ui/UiTheme.h"
#include "ui/gallery/GalleryScreen.h"

namespace {

using namespace Quorvane;
using Host::Component;

// The host's input of one frame as the interface reads it.
void ReadInput(const Host::Input& in, Host::Ui::UiInput& out) {
    const Host::Pointer pointer = in.PrimaryPointer();
    out.Pointer.Position = pointer.Position;
    out.Pointer.Present = !pointer.IsTouch || pointer.Held || pointer.Released;
    out.Pointer.Down = pointer.Held;
    out.Pointer.Pressed = pointer.Pressed;
    out.Pointer.Released = pointer.Released;
    out.Pointer.Wheel = {0, in.WheelDelta()};
    static constexpr std::pair<Host::Key, Host::Ui::Key> keys[] = {
        {Host::Key::Backspace, Host::Ui::Key::Backspace}, {Host::Key::Delete, Host::Ui::Key::Delete},
        {Host::Key::Left, Host::Ui::Key::Left},           {Host::Key::Right, Host::Ui::Key::Right},
        {Host::Key::Home, Host::Ui::Key::Home},           {Host::Key::End, Host::Ui::Key::End},
        {Host::Key::Tab, Host::Ui::Key::Tab},             {Host::Key::Enter, Host::Ui::Key::Enter},
        {Host::Key::Escape, Host::Ui::Key::Escape},
    };
    out.Keys.clear();
    for (const auto& [from, to] : keys) {
        if (in.KeyPressed(from)) {
            out.Keys.push_back({to, false});
        }
    }
    out.Text = std::string(in.Text());
}

class GalleryView : public Component {
public:
    explicit GalleryView(std::optional<std::filesystem::path> screenshot) : _screenshot(std::move(screenshot)) {}

    void Start() override {
        _text = std::make_unique<Host::TextEngine>(&GetHost().Assets());
        _canvas = std::make_unique<Host::Ui::Canvas>(*_text);
        GetHost().Scene().MainCamera().SetClearColor(Ui::UiTheme::Background);
        Ui::Gallery::BuildGallery(_canvas->Root());
        if (_screenshot) {
            StartRoutine(SaveScreenshotAndQuit());
        }
    }

    void Update() override {
        const Host::Application& app = GetHost().App();
        _canvas->SetScreenSize(app.ScreenWidth(), app.ScreenHeight());
        Ui::UiMotion::Shared().Tick(*_canvas, GetHost().Clock(), {app.ScreenWidth(), app.ScreenHeight(), app.SafeArea()});
        ReadInput(GetHost().Input(), _input);
        _canvas->Update(_input, GetHost().Clock());
    }

    void LateUpdate() override { _canvas->Draw(GetHost().Draw2D()); }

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

    std::optional<std::filesystem::path> _screenshot;
    std::unique_ptr<Host::TextEngine> _text;
    std::unique_ptr<Host::Ui::Canvas> _canvas;
    Host::Ui::UiInput _input;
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
    host->Add<GalleryView>(screenshot);
    const int code = host->Run();
    Ui::UiMotion::Shared().Clear();
    return code;
}
