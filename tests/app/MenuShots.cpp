// quorvane-menu-shots DIR WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) against the reference game server started in
// this process, signs in and saves in DIR the menu's collection of cards and its profile page.
// Exits 1 when a screenshot is missing or blank, or the run did not get that far.
//
// One window size per run: the interface's textures are cached for the whole process, and a
// second window would bring a second GL context they do not belong to.
#include "host/audio/RecordingAudioDevice.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/app/ShotRun.h"
#include "tests/app/ShotTool.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace Quorvane;
using App::Testing::ShotRun;

bool ShootAt(const std::filesystem::path& dir, const std::string& origin, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string user = "menu" + size;
    if (!App::Testing::RegisterAccount(origin, user)) {
        std::fprintf(stderr, "quorvane-menu-shots: the account %s could not be made\n", user.c_str());
        return false;
    }
    auto host = Host::Testing::OpenShotWindow("quorvane-menu-shots", "Quorvane", dir, width, height);
    if (!host) {
        return false;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-menu-shots-prefs-" + user);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin, false});
    ShotRun run(*host, view, dir, size);
    run.Frames(App::SplashScreen::SplashSeconds + 0.3f);

    // The rows slide in one after another; the last has settled after half a second.
    bool ok = run.Enter(user) && run.Tap("TopBar/Menu") && (run.Frames(0.6f), true) && run.Shoot("menu-kartlar");
    ok = ok && run.Tap("MenuPanel/Tab_profil") &&
         run.Until([&view] { return view.GameServer()->Player() && !view.GameServer()->Player()->playerCode.empty(); },
                   10) &&
         (run.Frames(0.3f), true) && run.Shoot("menu-profil");
    if (!ok) {
        std::fprintf(stderr, "quorvane-menu-shots: the %s run stopped early\n", size.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return Quorvane::App::Testing::ShotToolMain(argc, argv, "quorvane-menu-shots", ShootAt);
}
