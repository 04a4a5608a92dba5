// quorvane-startup [RUNS]: the game's start-up measured whole, from outside: the time from exec
// to the first frame presented (dynamic loading, static start-up, SDL, GL and sound set-up, the
// first frame drawn), on SDL's offscreen driver at 1920x1080. The game runs with a preloaded
// library that reports the first SDL_GL_SwapWindow and ends the process there. Prints each run in
// milliseconds and the median for scripts/bench:
//   FIGURE startup_median_ms 98.1
// Preferences go to a scratch folder, so a run never touches the player's own.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

int64_t NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// One start: milliseconds from the spawn to the first frame, or a negative number when the game
// ended without presenting one.
double StartOnce(const std::filesystem::path& scratch) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    std::vector<std::string> settings = {
        "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" QUORVANE_FIRST_FRAME_EXIT,
        "QUORVANE_FIRST_FRAME_FD=" + std::to_string(fds[1]), "XDG_DATA_HOME=" + scratch.string()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(settings.begin(), settings.end(),
                         [&](const std::string& s) { return s.rfind(name + "=", 0) == 0; })) {
            settings.push_back(entry);
        }
    }
    std::vector<char*> environment;
    for (std::string& entry : settings) {
        environment.push_back(entry.data());
    }
    environment.push_back(nullptr);
    std::string program = QUORVANE_GAME, window = "--window", size = "1920x1080";
    char* arguments[] = {program.data(), window.data(), size.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int64_t start = NowNanoseconds();
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    double milliseconds = -1;
    if (spawned == 0) {
        char line[64] = {};
        ssize_t got = 0, total = 0;
        while ((got = read(fds[0], line + total, sizeof line - 1 - size_t(total))) > 0) {
            total += got;
        }
        if (total > 0) {
            milliseconds = double(std::strtoll(line, nullptr, 10) - start) / 1e6;
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(fds[0]);
    return milliseconds;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (argc > 2 || runs < 1 || runs > 100) {
        std::fprintf(stderr, "usage: quorvane-startup [RUNS (1-100, default 7)]\n");
        return 2;
    }
    const auto scratch = std::filesystem::temp_directory_path() / ("quorvane-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = StartOnce(scratch);
        if (ms < 0) {
            std::fprintf(stderr, "quorvane-startup: the game ended without showing a frame\n");
            std::filesystem::remove_all(scratch);
            return 1;
        }
        std::printf("run %d: %.1f ms\n", i + 1, ms);
        times.push_back(ms);
    }
    std::filesystem::remove_all(scratch);
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    const double median = times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    std::printf("FIGURE startup_median_ms %.1f\n", median);
    return 0;
}
