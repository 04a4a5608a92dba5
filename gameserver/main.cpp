// quorvane-server: the reference game server. Reads its settings from the command line and the
// QUORVANE_SERVER_* environment, serves until SIGINT or SIGTERM, then stops cleanly.
#include "gameserver/App.h"
#include "gameserver/http/HttpServer.h"

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Quorvane::GameServer;

namespace {

// Tells the service manager that started the server (systemd, Type=notify) how it is: a datagram
// to the socket named by NOTIFY_SOCKET; nothing when there is none.
void NotifyServiceManager(const char* state) {
    const char* path = std::getenv("NOTIFY_SOCKET");
    if (path == nullptr || (path[0] != '/' && path[0] != '@')) {
        return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t length = std::strlen(path);
    if (length >= sizeof(address.sun_path)) {
        return;
    }
    std::memcpy(address.sun_path, path, length);
    if (path[0] == '@') {
        address.sun_path[0] = '\0'; // an abstract socket
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    ::sendto(fd, state, std::strlen(state), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
             socklen_t(offsetof(sockaddr_un, sun_path) + length));
    ::close(fd);
}

// Waits until the store takes writes, checking once a second and saying why not, then tells the
// service manager the server is ready. False when a stop signal came first.
bool AwaitReady(App& app, const sigset_t& stopSignals) {
    std::string cause;
    while (!app.Ready(&cause)) {
        std::clog << "quorvane-server: not ready, the store takes no writes: " << cause.substr(0, cause.find('\n'))
                  << "\n";
        const timespec second{1, 0};
        if (sigtimedwait(&stopSignals, nullptr, &second) > 0) {
            return false;
        }
    }
    NotifyServiceManager("READY=1");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const SettingsParse parse = ParseSettings(arguments, [](const char* name) { return std::getenv(name); });
    if (parse.help) {
        std::cout << UsageText();
        return 0;
    }
    if (!parse.settings) {
        std::cerr << "quorvane-server: " << parse.error << "\n" << UsageText();
        return 2;
    }
    for (const std::string& warning : parse.warnings) {
        std::cerr << "quorvane-server: warning: " << warning << "\n";
    }
    // Every file the server makes (database, journal, outgoing mail with live codes, secret) is
    // readable by its owner only.
    ::umask(077);
    if (!InitCrypto()) {
        std::cerr << "quorvane-server: libsodium could not start\n";
        return 1;
    }
    RaiseOpenFileLimit();
    // Past a file size limit a write fails (and the store says so) instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any thread starts, so only the wait below receives them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        App app(*parse.settings);
        app.Start();
        std::clog << "quorvane-server listening on " << parse.settings->listenHost << ":" << app.Port() << "\n";
        if (AwaitReady(app, stopSignals)) {
            int received = 0;
            sigwait(&stopSignals, &received);
        }
        app.Stop();
    } catch (const std::exception& error) {
        std::cerr << "quorvane-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
