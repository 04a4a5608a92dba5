#pragma once

// What the screenshot tools share: a window on the real backend and saved frames that are checked
// for showing something.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/app/SdlHost.h"
#include "host/gfx/Picture.h"

namespace Quorvane::Host::Testing {

// A picture counts as drawn when it has a good number of distinct colours (a blank or cleared
// frame has one or two).
inline bool LooksDrawn(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto image = DecodePicture(bytes);
    if (!image) {
        return false;
    }
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image->Pixels.size(); i += 4 * 7) {
        colours.insert(uint32_t(image->Pixels[i]) | uint32_t(image->Pixels[i + 1]) << 8 |
                       uint32_t(image->Pixels[i + 2]) << 16);
    }
    return colours.size() > 50;
}

// Saves the window's next frame at `path`, says on standard output whether it shows something,
// and tells it.
inline bool ShootWindow(SdlHost& host, const std::filesystem::path& path, float frame) {
    host.App().CaptureScreenshot(path);
    host.RunOneFrame(frame);
    const bool drawn = LooksDrawn(path);
    std::printf("%s: %s\n", path.string().c_str(), drawn ? "drawn" : "MISSING OR BLANK");
    return drawn;
}

// A window of the given size with no packaged assets (they are looked for in DIR/no-assets, unless
// `assets` names a folder); null, with the reason on standard error under the tool's name, when none
// can be opened.
inline std::unique_ptr<SdlHost> OpenShotWindow(const char* tool, const std::string& title,
                                               const std::filesystem::path& dir, int32_t width = 1280,
                                               int32_t height = 720, const std::filesystem::path& assets = {}) {
    SdlHostOptions options;
    options.Title = title;
    options.Width = width;
    options.Height = height;
    options.AssetsRoot = assets.empty() ? dir / "no-assets" : assets;
    std::string error;
    auto host = SdlHost::Create(options, error);
    if (!host) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    }
    return host;
}

} // namespace Quorvane::Host::Testing
