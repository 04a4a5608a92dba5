// Runs the gallery program on the real backend (SDL's offscreen driver, Mesa's GLES) at two
// screen sizes and checks what it drew where the headless layout says each button stands. The
// PNGs stay in the build tree for people to look at.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "host/gfx/Picture.h"
#include "ui/UiTheme.h"
#include "ui/gallery/GalleryScreen.h"

using namespace Quorvane;
using Host::Color;
namespace Theme = Ui::UiTheme;

namespace {

const std::filesystem::path Program = QUORVANE_TOOLKIT_GALLERY;
const std::filesystem::path OutputDir = QUORVANE_TOOLKIT_GALLERY_OUTPUT;

int RunGallery(const std::string& size, const std::filesystem::path& png, std::string& errors) {
    const auto errorFile = OutputDir / ("gallery-" + size + ".err");
    // Mesa's own allocations are not ours to answer for under the leak checker.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" + Program.string() +
        "' --size " + size + " '" + png.string() + "' >/dev/null 2>'" + errorFile.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream file(errorFile);
    errors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

float Brightness(const Color& c) { return c.R + c.G + c.B; }

bool Near(const Color& a, const Color& b, float tolerance) {
    return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance && std::abs(a.B - b.B) <= tolerance;
}

struct GalleryCase {
    int width, height;
};
void PrintTo(const GalleryCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class GalleryScreenshot : public Ui::Testing::ToolkitTest, public ::testing::WithParamInterface<GalleryCase> {
protected:
    // The colour the screenshot shows 12 units right of the element's left edge, half-way up: inside
    // its fill and clear of its caption.
    Color FillOf(const Host::Image& shot, const std::string& name) {
        const Host::Ui::Element* element = Root().FindInSubtree(name);
        EXPECT_NE(element, nullptr) << name;
        const float scale = canvas.ScaleFactor();
        const glm::vec2 at{element->Rect().Min.x + 12, (element->Rect().Min.y + element->Rect().Max.y) / 2};
        return shot.GetPixel(int32_t(at.x * scale), int32_t(at.y * scale));
    }
};

} // namespace

TEST_P(GalleryScreenshot, ButtonsShowTheirStateTintsWhereTheLayoutPutsThem) {
    const auto [width, height] = GetParam();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const auto png = OutputDir / ("gallery-" + size + ".png");
    std::string errors;
    ASSERT_EQ(RunGallery(size, png, errors), 0) << errors;
    std::ifstream file(png, std::ios::binary);
    const auto shot = Host::DecodePicture({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->Width, width);
    ASSERT_EQ(shot->Height, height);

    // The same screen laid out headless at the same size.
    canvas.SetScreenSize(width, height);
    screen = {width, height, {0, 0, float(width), float(height)}};
    Ui::Gallery::BuildGallery(Root());
    Frame();
    Frame();

    const Color normal = FillOf(*shot, "Primary-Normal");
    EXPECT_TRUE(Near(normal, Theme::Accent, 0.03f)) << normal.R << " " << normal.G << " " << normal.B;
    EXPECT_GT(Brightness(FillOf(*shot, "Primary-Highlighted")), Brightness(normal) + 0.1f);
    EXPECT_LT(Brightness(FillOf(*shot, "Primary-Pressed")), Brightness(normal) - 0.1f);
    EXPECT_LT(Brightness(FillOf(*shot, "Primary-Disabled")), Brightness(normal) * 0.6f);
    const Color secondary = FillOf(*shot, "Secondary-Normal");
    EXPECT_TRUE(Near(secondary, Theme::SurfaceRaised, 0.03f))
        << secondary.R << " " << secondary.G << " " << secondary.B;
    // The ghost button shows the background through its transparent fill.
    EXPECT_LT(Brightness(FillOf(*shot, "Ghost-Normal")), Brightness(secondary));
    // The neon frame lights the dark fill with its accent.
    const Color neon = FillOf(*shot, "Neon-Normal");
    EXPECT_GT(neon.B, neon.R + 0.1f);
    EXPECT_GT(Brightness(FillOf(*shot, "Neon-Pressed")), Brightness(neon) + 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GalleryScreenshot, ::testing::Values(GalleryCase{1920, 1080}, GalleryCase{1280, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
