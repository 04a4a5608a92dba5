// quorvane-app-icons OUTPUT_DIR NAME SIZE... — writes the application icon at each size as
// OUTPUT_DIR/SIZExSIZE/apps/NAME.png, the layout of the hicolor icon theme, so the build can
// install the folder as it stands.
#include "host/gfx/Picture.h"
#include "ui/tools/AppIcon.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// AppIcon raises anything smaller to 16 pixels, so a lower limit here would put a 16-pixel image
// in a folder named for another size.
constexpr int32_t MinSize = 16;
constexpr int32_t MaxSize = 1024;

bool ParseSize(std::string_view text, int32_t& size) {
    // from_chars skips no spaces, takes no plus sign and stops at the first character that is not
    // a digit: "64px" yields 64, but `end` then falls short of the end of the text and the size is
    // refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc() && end == text.data() + text.size() && size >= MinSize && size <= MaxSize;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        int32_t size = 0;
        // Arguments are handled one at a time, so a bad third size ends the run with 2 after the
        // first two icons are on disk.
        if (!ParseSize(argv[i], size)) {
            std::fprintf(stderr, "%s: a size is %d to %d pixels, not \"%s\"\n", argv[0], MinSize, MaxSize, argv[i]);
            return 2;
        }
        const std::string side = std::to_string(size);
        const std::filesystem::path folder = root / (side + "x" + side) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / (name + ".png");
        // A failed folder creation short-circuits the test, so the icon is neither drawn nor
        // written.
        if (error || !Quorvane::Host::WritePng(file, Quorvane::Ui::AppIcon(size))) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.string().c_str());
            return 1;
        }
    }
    return 0;
}
