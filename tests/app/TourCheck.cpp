// quorvane-tour-check SCRIPT BUILD_DIR OUT_DIR: runs the screen tour script once at 1280x720
// against its own local game server and fails when a step's screenshot or layout report is
// missing, a screenshot is blank, the layout check found a text under 8 dp or a target under
// 44 dp, or the game's log lacks "TUR BITTI". The screenshots and the contact sheet stay in OUT_DIR.
#include "host/gfx/Picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

// Every step of a tour signed in with -tourClaim, in order.
constexpr const char* Steps[] = {"0-acilis",      "1-giris",   "1b-kayit",       "2-kadro",    "3-kadro-secili",
                                 "4-kusam",       "5a-profil", "5-menu-kartlar", "6-magaza",   "7-oduller",
                                 "8-gecmis",      "8g-tekrar", "8b-odul-acilis", "8c-reaktor", "8d-arkadaslar",
                                 "8e-malzemeler", "8f-esya",   "9-eslesme",      "10-savas"};

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// What is wrong with the screenshot of a step: missing, unreadable, or all one colour (nothing drawn
// over the cleared frame); empty when it is fine.
std::string ShotProblem(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return "missing";
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto image = Quorvane::Host::DecodePicture(bytes);
    if (!image || image->Empty()) {
        return "not a readable picture";
    }
    const auto& pixels = image->Pixels;
    for (size_t i = 4; i < pixels.size(); i += 4) {
        if (!std::equal(pixels.begin(), pixels.begin() + 3, pixels.begin() + i)) {
            return "";
        }
    }
    return "blank (one colour)";
}

bool LogHasLine(const std::filesystem::path& log, const std::string& wanted) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quorvane-tour-check SCRIPT BUILD_DIR OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path script = argv[1], buildDir = argv[2], out = argv[3];
    const std::string command =
        Quoted(script) + " --bin-dir " + Quoted(buildDir) + " --sizes 1280x720 --out " + Quoted(out);
    const int status = std::system(command.c_str());
    std::printf("%s: exit %d\n", command.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    const std::filesystem::path folder = out / "1280x720";
    int problems = 0;
    if (!LogHasLine(folder / "tour.log", "TUR BITTI")) {
        std::printf("the log %s lacks TUR BITTI\n", (folder / "tour.log").c_str());
        ++problems;
    }
    for (const char* step : Steps) {
        const std::string problem = ShotProblem(folder / (std::string(step) + ".png"));
        if (!problem.empty()) {
            std::printf("%s: %s\n", step, problem.c_str());
            ++problems;
        }
        if (!std::filesystem::exists(folder / (std::string(step) + ".layout.json"))) {
            std::printf("%s: no layout report\n", step);
            ++problems;
        }
    }
    if (!LogHasLine(folder / "layout-check.txt", "layout-check: 0 faults")) {
        std::printf("texts or targets under their minimum sizes, see %s\n", (folder / "layout-check.txt").c_str());
        ++problems;
    }
    std::printf("%d problem(s); contact sheet %s\n", problems, (out / "index.html").c_str());
    return problems == 0 ? 0 : 1;
}
