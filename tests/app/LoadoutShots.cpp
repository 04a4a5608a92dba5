// quorvane-loadout-shots DIR WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) against the reference game server started in
// this process, and saves in DIR the loadout screen of an unlocked character wearing two items and
// of a locked character, as loadout-unlocked- and loadout-locked- + size + .png. Exits 1 when a
// screenshot is missing or blank, or the run did not get that far.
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

// Wheels the scroll list under `list` down until the element on `path` stands inside it.
bool ScrollTo(Host::SdlHost& host, ShotRun& run, App::AppView& view, std::string_view list, std::string_view path) {
    Host::UiLayer& ui = view.Interface();
    for (int tries = 0; tries < 40; ++tries) {
        const Host::Ui::Element* area = Host::Testing::FindElement(ui, list);
        const Host::Ui::Element* target = Host::Testing::FindElement(ui, path);
        if (area == nullptr || target == nullptr) {
            return false;
        }
        // Window pixels grow upwards: the target is in view once it is above the list's bottom.
        const float bottom = area->Rect().Min.y * ui.Canvas().ScaleFactor();
        const glm::vec2 at = Host::Testing::ScreenCentre(ui, *target);
        if (at.y > bottom + 20) {
            return true;
        }
        host.Input().MouseMove(Host::Testing::ScreenCentre(ui, *area));
        host.Input().MouseWheel(-2);
        run.Frames(0.1f);
    }
    return false;
}

bool ShootAt(const std::filesystem::path& dir, const std::string& origin, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string user = "kusam" + size;
    if (!App::Testing::RegisterAccount(origin, user)) {
        std::fprintf(stderr, "quorvane-loadout-shots: the account %s could not be made\n", user.c_str());
        return false;
    }
    auto host = Host::Testing::OpenShotWindow("quorvane-loadout-shots", "Quorvane", dir, width, height);
    if (!host) {
        return false;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-loadout-prefs-" + user);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin, false});
    ShotRun run(*host, view, dir, size);
    run.Frames(App::SplashScreen::SplashSeconds + 0.3f);

    // A new account holds the plasma blade, the carbon armour and the neon ring; the neon ring
    // stays in the grid for the eye, the other two go on.
    bool ok = run.Enter(user) && run.Tap("Card_NeonRay/Detail") && run.Tap("Gear_w_plazma/Toggle") &&
              ScrollTo(*host, run, view, "GearScroll", "Gear_a_karbon/Toggle") && run.Tap("Gear_a_karbon/Toggle");
    ok = ok && (run.Frames(0.6f), run.Shoot("loadout-unlocked"));
    // The first character a new account lacks.
    ok = ok && run.Tap("LoadoutScreen/Back") && ScrollTo(*host, run, view, "GridScroll", "Card_CipherWraith/Detail") &&
         run.Tap("Card_CipherWraith/Detail") &&
         run.Until([&view] { return !view.GameServer()->Catalog().empty(); }, 10) && (run.Frames(0.6f), true) &&
         run.Shoot("loadout-locked");
    if (!ok) {
        std::fprintf(stderr, "quorvane-loadout-shots: the %s run stopped early\n", size.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return Quorvane::App::Testing::ShotToolMain(argc, argv, "quorvane-loadout-shots", ShootAt);
}
