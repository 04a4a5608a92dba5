// quorvane-pvp-shots DIR WIDTHxHEIGHT: two players meet in a match through the reference game
// server started in this process. Each plays in a process of its own, with its own window on the
// real backend (SDL_VIDEODRIVER=offscreen needs no display), by tapping, until the match has taken
// a few commands; then neither acts any more, and each saves its board as pvp-NAME-SIZE.png in DIR,
// with that board's fingerprint beside it in pvp-NAME-SIZE.board. Exits 1 when a screenshot is
// missing or blank, a player did not get that far, or the two boards differ.
//
// Two processes, because one process cannot hold two GL windows: the battle's meshes and the
// interface's textures are cached for the whole process.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/audio/RecordingAudioDevice.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/app/ReferenceServer.h"
#include "tests/app/ShotRun.h"

namespace {

using namespace Quorvane;
using App::Testing::ShotRun;

constexpr int32_t CommandsBeforeTheShot = 6;
constexpr const char* Players[] = {"alper", "bora"};

std::filesystem::path FileOf(const std::filesystem::path& dir, const std::string& user, const std::string& size,
                             const char* extension) {
    return dir / ("pvp-" + user + "-" + size + extension);
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Plays until the match has taken enough commands, then stops acting: with both players past
// that count nobody moves the match on, so both end on the same board.
bool PlayToTheMoment(ShotRun& run, App::AppView& view) {
    for (float t = 0; t < 120 && view.Parts().Pvp.PvpSince() < CommandsBeforeTheShot; t += 0.05f) {
        if (view.Parts().Pvp.PvpMatchId() == std::nullopt) {
            return false; // the match ended early
        }
        if (run.MyTurn() && !view.Parts().Pvp.PvpBusy()) {
            run.PlayTurn();
        } else {
            run.Frame(0.05f);
        }
    }
    run.Frames(2.0f); // the last moves have played out on the board
    return view.Parts().Pvp.PvpSince() >= CommandsBeforeTheShot;
}

// One player's process: signs in, makes a team, waits for the other player to be as far, searches,
// plays and saves its board.
int Player(const std::filesystem::path& dir, const std::string& size, const std::string& origin,
           const std::string& user, const std::string& other) {
    int width = 0, height = 0;
    std::sscanf(size.c_str(), "%dx%d", &width, &height);
    auto host = Host::Testing::OpenShotWindow("quorvane-pvp-shots", "Quorvane — " + user, dir, width, height);
    if (!host) {
        return 1;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-pvp-shots-prefs-" + user + "-" + size);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin, false});
    ShotRun run(*host, view, dir, size, true);
    run.Until([&view] { return App::Testing::TitleReady(view); }, 10);

    // Each step in turn; the first that fails is named.
    const char* failed = nullptr;
    const auto step = [&failed](const char* name, auto&& action) {
        if (failed == nullptr && !action()) {
            failed = name;
        }
    };
    step("sign-in", [&] { return run.Enter(user); });
    step("team", [&] { return run.EmptyTeam() && run.PickTeam(); });
    step("meeting", [&] {
        std::ofstream(FileOf(dir, user, size, ".ready")) << "ready\n";
        return run.Until([&] { return std::filesystem::exists(FileOf(dir, other, size, ".ready")); }, 60);
    });
    step("search", [&] { return run.Tap("Pvp") && run.ToBattle() && view.Parts().Stage.Battle()->IsPvp(); });
    step("match", [&] { return PlayToTheMoment(run, view); });
    step("screenshot", [&] { return run.Shoot("pvp-" + user); });
    if (failed == nullptr) {
        std::ofstream(FileOf(dir, user, size, ".board"))
            << view.Parts().Pvp.PvpSince() << " "
            << Core::BattleCommandExtensions::StateFingerprint(*view.Parts().Stage.Battle()->GetBattle()) << "\n";
    } else {
        std::fprintf(stderr, "quorvane-pvp-shots: %s stopped at the %s (after %d commands)\n", user.c_str(), failed,
                     view.Parts().Pvp.PvpSince());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return failed == nullptr ? 0 : 1;
}

pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for the player's process; one that has not ended by the deadline is stopped.
bool Succeeded(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int Match(const std::filesystem::path& dir, const std::string& size) {
    std::filesystem::create_directories(dir);
    App::Testing::ReferenceServer server;
    std::vector<pid_t> players;
    for (const char* user : Players) {
        for (const char* extension : {".ready", ".board"}) {
            std::filesystem::remove(FileOf(dir, user, size, extension));
        }
        if (!App::Testing::RegisterAccount(server.Origin(), user)) {
            std::fprintf(stderr, "quorvane-pvp-shots: the account %s could not be made\n", user);
            return 1;
        }
    }
    for (int i = 0; i < 2; ++i) {
        players.push_back(
            Spawn({"quorvane-pvp-shots", "--player", dir.string(), size, server.Origin(), Players[i], Players[1 - i]}));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    bool ok = true;
    for (pid_t pid : players) {
        ok = Succeeded(pid, deadline) && ok;
    }
    const std::string boardA = ReadAll(FileOf(dir, Players[0], size, ".board"));
    const std::string boardB = ReadAll(FileOf(dir, Players[1], size, ".board"));
    if (ok && boardA != boardB) {
        std::fprintf(stderr, "quorvane-pvp-shots: the two boards differ:\n%s%s", boardA.c_str(), boardB.c_str());
        ok = false;
    }
    for (const char* user : Players) {
        std::filesystem::remove(FileOf(dir, user, size, ".ready"));
    }
    return ok ? 0 : 1;
}

bool ValidSize(const std::string& size) {
    int width = 0, height = 0;
    return std::sscanf(size.c_str(), "%dx%d", &width, &height) == 2 && width >= 64 && height >= 64 && width <= 8192 &&
           height <= 8192;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 6 && arguments[0] == "--player" && ValidSize(arguments[2])) {
        return Player(arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
    }
    if (arguments.size() != 2 || !ValidSize(arguments[1])) {
        std::fprintf(stderr, "usage: quorvane-pvp-shots DIR WIDTHxHEIGHT\n");
        return 2;
    }
    return Match(arguments[0], arguments[1]);
}
