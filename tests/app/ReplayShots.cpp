// quorvane-replay-shots DIR WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) against the reference game server started in
// this process. A player first plays a solo match through a client of its own; then the game signs
// in as that player, opens the match's replay from the history, steps through it and plays it to
// the end, and saves in DIR the replay screen part way and at the result. Exits 1 when a screenshot
// is missing or blank, when the run did not get that far, or when the replay does not end at the
// fingerprint the server recorded.
#include "app/MatchStage.h"
#include "app/ReplayScreen.h"
#include "core/EnemyPlanner.h"
#include "core/Placement.h"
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

constexpr const char* Player = "izleyici";

bool Wait(Host::HttpClient& http, const std::function<void(Server::Done)>& call) {
    bool done = false, ok = false;
    call([&](bool success, const std::string& error) {
        done = true;
        ok = success;
        if (!success) {
            std::fprintf(stderr, "quorvane-replay-shots: %s\n", error.c_str());
        }
    });
    return Quorvane::Testing::StepUntil([&http] { http.Step(); }, [&done] { return done; }) && ok;
}

// A solo match the planner plays on the player's side too, reported as the device would.
bool PlaySoloMatch(const std::string& origin) {
    if (!App::Testing::RegisterAccount(origin, Player)) {
        return false;
    }
    Host::HttpClient http;
    Server::GameServer client(http, origin);
    if (!Wait(http, [&](Server::Done done) { client.SignIn(Player, App::Testing::ShotPassword, std::move(done)); }) ||
        !Wait(http, [&](Server::Done done) { client.StartSoloMatch(std::move(done), true); }) || !client.Setup()) {
        return false;
    }
    const Server::SoloSetup& setup = *client.Setup();
    Core::MatchSetup match;
    match.Arena = *Core::ArenaCatalog::ById(setup.arenaId);
    match.PlayerNames = setup.playerTeam;
    match.EnemyNames = setup.enemyTeam;
    match.PlayerGear = Core::KusamiCoz(setup.playerLoadoutLines);
    match.EnemyGear = Core::KusamiCoz(setup.enemyLoadoutLines);
    Core::Placement placement = Core::StandardPlacement(match);
    Core::Battle battle(std::move(placement.Field), std::move(placement.Units));
    std::vector<Core::BattleCommand> transcript;
    while (battle.Outcome() == Core::BattleOutcome::Ongoing && battle.CurrentUnit() != nullptr) {
        const bool players = battle.CurrentUnit()->Team() == Core::Team::Player;
        Core::EnemyPlanner::Act(battle, battle.CurrentUnit(), players ? &transcript : nullptr);
    }
    return Wait(http,
                [&](Server::Done done) { client.ReportSoloMatch(App::ToWire(transcript), std::move(done), false); });
}

bool ShootAt(const std::filesystem::path& dir, const std::string& origin, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (!PlaySoloMatch(origin)) {
        std::fprintf(stderr, "quorvane-replay-shots: the solo match could not be played\n");
        return false;
    }
    auto host = Host::Testing::OpenShotWindow("quorvane-replay-shots", "Quorvane", dir, width, height);
    if (!host) {
        return false;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-replay-shots-prefs-" + size);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin, false});
    ShotRun run(*host, view, dir, size);
    run.Frames(App::SplashScreen::SplashSeconds + 0.3f);

    App::ReplayScreen& replay = view.Parts().Replay;
    const auto rowShown = [&view] {
        return Host::Testing::FindElement(view.Interface(), "MenuPanel/HistoryList/Match0/Watch") != nullptr;
    };
    bool ok = run.Enter(Player) && run.Tap("TopBar/Menu") && run.Tap("MenuPanel/Tab_savaslar") &&
              run.Until(rowShown, 10) && (run.Frames(0.3f), true) && run.Tap("MenuPanel/HistoryList/Match0/Watch") &&
              run.Until([&replay] { return replay.Player() != nullptr; }, 10);
    // Part way: forward eight commands, back one.
    for (int step = 0; ok && step < 8; ++step) {
        ok = run.Tap("ReplayScreen/Controls/Forward");
    }
    ok = ok && run.Tap("ReplayScreen/Controls/Back") && (run.Frames(1.0f), true) && run.Shoot("replay-adim");
    ok = ok && run.Tap("ReplayScreen/Controls/Speed") && run.Tap("ReplayScreen/Controls/Speed") &&
         run.Tap("ReplayScreen/Controls/Play") && run.Until([&replay] { return replay.Player()->AtEnd(); }, 120) &&
         (run.Frames(1.0f), true) && run.Shoot("replay-sonuc");
    if (ok &&
        (replay.Player()->Broken() || replay.Player()->FinalFingerprint() != replay.Player()->RecordedFingerprint())) {
        std::fprintf(stderr, "quorvane-replay-shots: the replay does not end where the server's match did\n");
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "quorvane-replay-shots: the %s run stopped early\n", size.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return Quorvane::App::Testing::ShotToolMain(argc, argv, "quorvane-replay-shots", ShootAt);
}
