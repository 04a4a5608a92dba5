// quorvane-match-shots DIR WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) against the reference game server started in
// this process, and saves in DIR the title, the roster with an empty team and with a full one,
// the matchmaking screen, the battle's first board, and the result panel after a whole battle
// played by taps. Exits 1 when a
// screenshot is missing or blank, or the match did not get that far.
//
// One window size per run: the battle's meshes and the interface's textures are cached for the
// whole process, and a second window would bring a second GL context they do not belong to.
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/audio/RecordingAudioDevice.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/app/ShotRun.h"
#include "tests/app/ShotTool.h"

namespace {

using namespace Quorvane;
using App::Testing::ShotRun;

// Waits for the battle and shoots its first board, plays it to its end and waits for the result
// panel to fade in.
bool ToResult(ShotRun& run, App::AppView& view) {
    if (!run.ToBattle()) {
        return false;
    }
    run.Frames(0.6f);
    if (!run.Shoot("battle")) {
        return false;
    }
    const BattleScene::BattleView& battle = *view.Parts().Stage.Battle();
    for (int step = 0; step < 4000 && !battle.FinishReported(); ++step) {
        if (run.MyTurn()) {
            run.PlayTurn();
        } else {
            run.Frame(0.05f);
        }
    }
    const bool shown =
        run.Until([&view] { return Host::Testing::FindElement(view.Interface(), "ResultScreen") != nullptr; }, 20);
    run.Frames(0.6f);
    return battle.FinishReported() && shown;
}

bool ShootAt(const std::filesystem::path& dir, const std::string& origin, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string user = "ekran" + size;
    if (!App::Testing::RegisterAccount(origin, user)) {
        std::fprintf(stderr, "quorvane-match-shots: the account %s could not be made\n", user.c_str());
        return false;
    }
    auto host = Host::Testing::OpenShotWindow("quorvane-match-shots", "Quorvane", dir, width, height);
    if (!host) {
        return false;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-shots-prefs-" + user);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin, false});
    ShotRun run(*host, view, dir, size);
    bool ok = run.Until([&view] { return App::Testing::TitleReady(view); }, 10);
    ok = ok && run.Shoot("title") && run.Enter(user) && run.EmptyTeam() && run.Shoot("roster-empty");
    ok = ok && run.PickTeam() && run.Shoot("roster-full");
    ok = ok && run.Tap("Start") && (run.Frames(1.6f), view.Flow().Screen() == Presentation::AppScreen::Matchmaking) &&
         run.Shoot("matchmaking");
    ok = ok && ToResult(run, view) && run.Shoot("result");
    if (!ok) {
        std::fprintf(stderr, "quorvane-match-shots: the %s run stopped early\n", size.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return Quorvane::App::Testing::ShotToolMain(argc, argv, "quorvane-match-shots", ShootAt);
}
