// quorvane-title-shot FILE.png WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed), steps it frame by frame with a fixed time until
// the title screen is ready, and saves it at FILE.png. No server listens on port 9, so the title
// shows without any. Exits 1 when the title never got ready or the picture was not written.
//
// One window size per run: the interface's textures are cached for the whole process, and a
// second window would bring a second GL context they do not belong to.
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/audio/RecordingAudioDevice.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/app/ShotRun.h"

namespace {

using namespace Quorvane;

bool ShootTitle(const std::filesystem::path& png, int32_t width, int32_t height) {
    const std::filesystem::path dir = png.parent_path();
    auto host = Host::Testing::OpenShotWindow("quorvane-title-shot", "Quorvane", dir, width, height);
    if (!host) {
        return false;
    }
    // A private preference folder keeps the player's own settings (a muted sound, say) out.
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-title-shot-" + png.stem().string());
    Host::RecordingAudioDevice audio;
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, "http://127.0.0.1:9", false});
    App::Testing::ShotRun run(*host, view, dir, "");
    // The splash alone takes 1.8 s; ten seconds of frames mean the title will never come.
    const bool ready = run.Until([&view] { return App::Testing::TitleReady(view); }, 10);
    const bool shot = ready && Host::Testing::ShootWindow(*host, png, App::Testing::ShotFrame);
    if (!ready) {
        std::fprintf(stderr, "quorvane-title-shot: the title screen never got ready\n");
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return shot;
}

} // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (argc != 3 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 64 || height < 64 || width > 8192 ||
        height > 8192) {
        std::fprintf(stderr, "usage: quorvane-title-shot FILE.png WIDTHxHEIGHT\n");
        return 2;
    }
    return ShootTitle(argv[1], width, height) ? 0 : 1;
}
