// quorvane-ui-gallery [OUTPUT_DIR]: draws the interface gallery at 1920 x 1080 and 1280 x 720 and
// writes ui-gallery-<W>x<H>.png to OUTPUT_DIR (default: the working directory). Exits 1 when a
// picture comes out blank or cannot be written.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <stb/stb_image_write.h>

#include "host/ui_gallery/Gallery.h"
#include "host/ui_gallery/SoftwareRaster.h"

using namespace Quorvane::Host;

namespace {

bool WritePng(const std::filesystem::path& path, const Image& image) {
    stbi_flip_vertically_on_write(1); // the image's row 0 is its bottom
    return stbi_write_png(path.string().c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4) != 0;
}

size_t DistinctColours(const Image& image) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.Pixels.size() && colours.size() < 1000; i += 4 * 7) {
        colours.insert(uint32_t(image.Pixels[i]) | uint32_t(image.Pixels[i + 1]) << 8 | uint32_t(image.Pixels[i + 2]) << 16);
    }
    return colours.size();
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    TextEngine text;
    if (!text.Fonts().Problems().empty()) {
        std::fprintf(stderr, "ui-gallery: %s\n", text.Fonts().Problems().c_str());
    }
    Ui::Canvas canvas(text);
    Ui::BuildGallery(canvas);
    FrameClock clock;
    const int sizes[2][2] = {{1920, 1080}, {1280, 720}};
    for (const auto& size : sizes) {
        canvas.SetScreenSize(size[0], size[1]);
        for (int frame = 0; frame < 10; ++frame) { // let the tints settle
            clock.Advance(1.0f / 60.0f);
            canvas.Update({}, clock);
        }
        DrawList list;
        canvas.Draw(list);
        Image picture(size[0], size[1]);
        RasterizeDrawList(list, picture);
        const std::filesystem::path path = folder / ("ui-gallery-" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png");
        if (DistinctColours(picture) < 50 || !WritePng(path, picture)) {
            std::fprintf(stderr, "ui-gallery: %s is blank or could not be written\n", path.string().c_str());
            return 1;
        }
        std::printf("%s\n", path.string().c_str());
    }
    return 0;
}
