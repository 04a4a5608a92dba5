// Runs the game's shell on the real backend (SDL's offscreen driver, Mesa's GLES, no sound) at
// three window shapes, saves the title screen once it is ready, and checks the picture: not blank, and the sign-in
// panel's card standing where the layout puts it. The PNGs stay in the build folder for people to look at.
#include "host/gfx/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Quorvane::Host::Color;
using Quorvane::Host::Image;

const std::filesystem::path TitleShot = QUORVANE_TITLE_SHOT;
const std::filesystem::path ShotFolder = QUORVANE_SHOT_FOLDER;

struct Shape {
    int Width, Height;
};

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

int Byte(float channel) { return int(channel * 255.0f + 0.5f); }

// The accent outline of the card: clearly blue.
bool IsOutline(const Color& c) { return Byte(c.B) - Byte(c.R) > 40; }

// Runs the game once at `shape` and checks its title screen.
void CheckTitleScreen(const Shape& shape) {
    const std::string size = std::to_string(shape.Width) + "x" + std::to_string(shape.Height);
    const auto png = ShotFolder / ("title-" + size + ".png");
    const auto home = std::filesystem::temp_directory_path() / ("quorvane-shot-home-" + std::to_string(getpid()));
    std::filesystem::remove(png);
    std::filesystem::create_directories(home);
    // The shell steps with a fixed frame time until its title is ready, so the shot shows the same
    // screen however slowly the machine draws. A private home keeps the player's preferences out.
    // Mesa's own allocations are not ours to answer for under the leak checker.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                "ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME=" +
                                Quoted(home) + " HOME=" + Quoted(home) + " " + Quoted(TitleShot) + " " + Quoted(png) +
                                " " + size + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::filesystem::remove_all(home);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    std::ifstream file(png, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto shot = Quorvane::Host::DecodePicture(bytes);
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->Width, shape.Width);
    ASSERT_EQ(shot->Height, shape.Height);

    std::set<uint32_t> colours;
    int darkest = 255, brightest = 0;
    for (int32_t y = 0; y < shot->Height; y += 4) {
        for (int32_t x = 0; x < shot->Width; x += 4) {
            const Color c = shot->GetPixel(x, y);
            colours.insert(c.PackRgba8());
            darkest = std::min(darkest, Byte(c.G));
            brightest = std::max(brightest, Byte(c.G));
        }
    }
    EXPECT_GT(colours.size(), 100u) << "the picture is blank";
    EXPECT_GT(brightest - darkest, 150) << "no bright text or button on the picture";

    // The card hangs 140 units in from the right edge of the composition, which is at most 1920
    // units wide and centred; it is 700 wide and centred in height. The screen is 1080 units high.
    const float scale = float(shape.Height) / 1080.0f;
    const float stage = std::min(float(shape.Width), 1920.0f * scale);
    const float right = (float(shape.Width) + stage) / 2 - 140.0f * scale;
    const float left = right - 700.0f * scale;
    const int32_t middle = shape.Height / 2;
    const auto outlineNear = [&](float expected) {
        for (int32_t x = int32_t(expected) - 3; x <= int32_t(expected) + 3; ++x) {
            if (IsOutline(shot->GetPixel(x, middle))) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(outlineNear(left)) << "no card edge near x " << left;
    EXPECT_TRUE(outlineNear(right)) << "no card edge near x " << right;
    EXPECT_FALSE(IsOutline(shot->GetPixel(int32_t(left - 20 * scale), middle))) << "something blue left of the card";
}

// One test for the three shapes, so the runs (each a whole software-rendered game) go one after
// another rather than in parallel with each other.
TEST(GameScreenshot, TitleScreenShowsTheSignInCardInPlaceAtEveryWindowShape) {
    for (const Shape shape : {Shape{1280, 720}, Shape{1920, 1080}, Shape{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(shape.Width) + "x" + std::to_string(shape.Height));
        CheckTitleScreen(shape);
    }
}

} // namespace
