// quorvane-ui-gallery [OUTPUT_DIR]: shows the interface gallery in a window of 1920 x 1080 and one
// of 1280 x 720, drawn by the game's own renderer, and saves each as ui-gallery-<W>x<H>.png in
// OUTPUT_DIR (default: the working directory). With SDL_VIDEODRIVER=offscreen no display is
// needed. Exits 1 when a window cannot open or a picture comes out blank or unwritten.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/app/SdlHost.h"
#include "host/gfx/Picture.h"
#include "host/ui_gallery/Gallery.h"
#include "host/ui_layer/UiLayer.h"

using namespace Quorvane::Host;

namespace {

// Frames before the capture, so that the button tints have settled.
constexpr int SettleFrames = 10;

class GalleryView : public Component {
public:
    GalleryView(UiLayer& ui, std::filesystem::path picture) : _ui(ui), _picture(std::move(picture)) {}

    void Start() override {
        Ui::BuildGallery(_ui.Canvas());
        StartRoutine(CaptureAndQuit());
    }

private:
    Routine CaptureAndQuit() {
        for (int frame = 0; frame < SettleFrames; ++frame) {
            co_await NextFrame();
        }
        GetHost().App().CaptureScreenshot(_picture);
        co_await NextFrame();
        GetHost().App().Quit(0);
    }

    UiLayer& _ui;
    std::filesystem::path _picture;
};

// Sampled distinct colours, up to 1000: a blank or single-colour picture has a handful.
size_t DistinctColours(const Image& image) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.Pixels.size() && colours.size() < 1000; i += 4 * 7) {
        colours.insert(uint32_t(image.Pixels[i]) | uint32_t(image.Pixels[i + 1]) << 8 |
                       uint32_t(image.Pixels[i + 2]) << 16);
    }
    return colours.size();
}

bool ShowsSomething(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto picture = DecodePicture(bytes);
    return picture && DistinctColours(*picture) >= 50;
}

// Opens a window of the size, shows the gallery and saves it; false on any failure.
bool RenderGallery(int32_t width, int32_t height, const std::filesystem::path& picture) {
    SdlHostOptions options;
    options.Title = "Quorvane interface gallery";
    options.Width = width;
    options.Height = height;
    std::string error;
    auto host = SdlHost::Create(options, error);
    if (!host) {
        std::fprintf(stderr, "ui-gallery: %s\n", error.c_str());
        return false;
    }
    UiLayer& ui = host->Add<UiLayer>(host->Assets());
    if (!ui.Text().Fonts().Problems().empty()) {
        std::fprintf(stderr, "ui-gallery: %s\n", ui.Text().Fonts().Problems().c_str());
    }
    host->Add<GalleryView>(ui, picture);
    if (host->Run() != 0 || !ShowsSomething(picture)) {
        std::fprintf(stderr, "ui-gallery: %s is blank or could not be written\n", picture.string().c_str());
        return false;
    }
    std::printf("%s\n", picture.string().c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        const auto name = "ui-gallery-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        std::filesystem::remove(folder / name, error); // an old picture must not pass for a new one
        if (!RenderGallery(width, height, folder / name)) {
            return 1;
        }
    }
    return 0;
}
