// Preloaded into the game by quorvane-startup: the first SDL_GL_SwapWindow presents the frame,
// then writes the monotonic clock's nanoseconds to the descriptor QUORVANE_FIRST_FRAME_FD names
// and ends the process at once. So the probe sees, from outside, when the first frame was shown.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real != nullptr) {
        real(window);
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* fd = std::getenv("QUORVANE_FIRST_FRAME_FD")) {
        const std::string line = std::to_string(int64_t(now.tv_sec) * 1000000000 + now.tv_nsec) + "\n";
        [[maybe_unused]] const ssize_t written = write(std::atoi(fd), line.data(), line.size());
    }
    _exit(0);
}
