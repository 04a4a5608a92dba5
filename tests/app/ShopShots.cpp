// quorvane-shop-shots DIR WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) against the reference game server started in
// this process, signs a new player in and saves in DIR each tab of the shop, the rewards page
// with the welcome box waiting, and the reveal of what came out of it.
// Exits 1 when a screenshot is missing or blank, or the run did not get that far.
//
// One window size per run: the interface's textures are cached for the whole process, and a
// second window would bring a second GL context they do not belong to.
#include "app/ShopPage.h"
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

bool Shows(App::AppView& view, std::string_view path) {
    const Host::Ui::Element* element = Host::Testing::FindElement(view.Interface(), path);
    return element != nullptr;
}

bool ShootShop(ShotRun& run, App::AppView& view) {
    if (!run.Tap("TopBar/Menu") || !run.Tap("MenuPanel/Tab_magaza") ||
        !run.Until([&view] { return Shows(view, "MenuPanel/ShopRow_0"); }, 10)) {
        return false;
    }
    for (const std::string_view tab : App::ShopTabKeys) {
        // Three of each on the tabs that take a count, so the rows show their totals.
        const bool counted = run.Tap("MenuPanel/ShopTab_" + std::string(tab)) &&
                             (!Shows(view, "MenuPanel/Qty3") || run.Tap("MenuPanel/Qty3"));
        if (!counted || (run.Frames(0.3f), !run.Shoot("magaza-" + std::string(tab)))) {
            return false;
        }
    }
    return true;
}

bool ShootRewards(ShotRun& run, App::AppView& view) {
    return run.Tap("MenuPanel/Tab_oduller") &&
           run.Until([&view] { return Shows(view, "MenuPanel/RewardRow_0"); }, 10) && run.Shoot("oduller") &&
           run.Tap("MenuPanel/RewardRow_0/Claim") &&
           run.Until([&view] { return Shows(view, "MenuPanel/Reveal"); }, 10) && (run.Frames(0.5f), true) &&
           run.Shoot("oduller-acilis");
}

bool ShootAt(const std::filesystem::path& dir, const std::string& origin, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string user = "shop" + size;
    if (!App::Testing::RegisterAccount(origin, user)) {
        std::fprintf(stderr, "quorvane-shop-shots: the account %s could not be made\n", user.c_str());
        return false;
    }
    auto host = Host::Testing::OpenShotWindow("quorvane-shop-shots", "Quorvane", dir, width, height);
    if (!host) {
        return false;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-shop-shots-prefs-" + user);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin, false});
    ShotRun run(*host, view, dir, size);
    run.Frames(App::SplashScreen::SplashSeconds + 0.3f);

    const bool ok = run.Enter(user) && ShootShop(run, view) && ShootRewards(run, view);
    if (!ok) {
        std::fprintf(stderr, "quorvane-shop-shots: the %s run stopped early\n", size.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return Quorvane::App::Testing::ShotToolMain(argc, argv, "quorvane-shop-shots", ShootAt);
}
