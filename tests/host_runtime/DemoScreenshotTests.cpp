// Runs the demo program on the real backend (SDL offscreen driver, Mesa's GLES) and checks what
// it drew: the boxes in their colours, the camera's clear colour around the board.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "host/demo/DemoScene.h"
#include "host/gfx/Picture.h"

using namespace Quorvane::Host;

namespace {

const std::filesystem::path Demo = QUORVANE_HOST_DEMO;

struct DemoRun {
    int ExitCode = -1;
    std::string Errors;
};

// Runs the demo with the display variables cleared and `environment` set; `argument` is the
// screenshot path (or nothing).
DemoRun RunDemo(const std::string& environment, const std::filesystem::path& argument,
                const std::filesystem::path& errors) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + environment + " '" +
                                Demo.string() + "' " + (argument.empty() ? "" : "'" + argument.string() + "'") +
                                " 2>'" + errors.string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream file(errors);
    DemoRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Errors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return run;
}

std::filesystem::path Scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("quorvane-demo-" + std::to_string(getpid()) + "-" + name);
}

int Distance(const Color& a, const Color& b) {
    const auto channel = [](float x, float y) { return std::abs(int(x * 255.0f + 0.5f) - int(y * 255.0f + 0.5f)); };
    return channel(a.R, b.R) + channel(a.G, b.G) + channel(a.B, b.B);
}

} // namespace

TEST(DemoScreenshot, BoxesShowInDistinctColoursAndTheClearColourElsewhere) {
    const auto png = Scratch("shot.png"), errors = Scratch("shot.err");
    // Mesa's own allocations are not ours to answer for under the leak checker.
    const DemoRun run = RunDemo("SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0", png, errors);
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    std::ifstream file(png, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto shot = DecodePicture(bytes);
    std::filesystem::remove(png);
    std::filesystem::remove(errors);
    ASSERT_TRUE(shot.has_value());
    ASSERT_GT(shot->Width, 0);

    Camera camera;
    camera.SetScreenSize(shot->Width, shot->Height);
    Demo::FitCamera(camera, shot->Width, shot->Height);
    std::vector<Color> boxColours;
    for (const Demo::DemoBox& box : Demo::TallBoxes) {
        const glm::vec3 top = camera.WorldToScreenPoint(box.Centre + glm::vec3(0, box.Size.y * 0.5f, 0));
        const Color seen = shot->GetPixel(int32_t(top.x), int32_t(top.y));
        EXPECT_GT(Distance(seen, Demo::ClearColor), 60) << "box at x " << box.Centre.x;
        // The box's own hue: its strongest channel is the tint's strongest channel.
        const auto strongest = [](const Color& c) { return c.R >= c.G && c.R >= c.B ? 0 : (c.G >= c.B ? 1 : 2); };
        EXPECT_EQ(strongest(seen), strongest(box.Tint)) << "box at x " << box.Centre.x;
        boxColours.push_back(seen);
    }
    for (size_t i = 0; i < boxColours.size(); ++i) {
        for (size_t j = i + 1; j < boxColours.size(); ++j) {
            EXPECT_GT(Distance(boxColours[i], boxColours[j]), 60) << "boxes " << i << " and " << j;
        }
    }
    // The upper-right corner and the right edge hold no board and no sprite.
    const int32_t w = shot->Width, h = shot->Height;
    for (const auto& [x, y] : {std::pair{w - 4, h - 4}, std::pair{w - 4, h / 2}, std::pair{w / 2, h - 4}}) {
        EXPECT_LE(Distance(shot->GetPixel(x, y), Demo::ClearColor), 6) << x << "," << y;
    }
}

TEST(DemoScreenshot, WithoutADisplayItSaysSoOnOneLineAndExitsWithOne) {
    const auto errors = Scratch("nodisplay.err");
    const DemoRun run = RunDemo("", Scratch("never.png"), errors);
    std::filesystem::remove(errors);
    EXPECT_EQ(run.ExitCode, 1);
    ASSERT_FALSE(run.Errors.empty());
    EXPECT_EQ(run.Errors.find('\n'), run.Errors.size() - 1) << run.Errors;
    EXPECT_NE(run.Errors.find("no display"), std::string::npos) << run.Errors;
}
