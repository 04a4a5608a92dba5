// quorvane-server: the reference game server. Reads its settings from the command line and the
// QUORVANE_SERVER_* environment, serves until SIGINT or SIGTERM, then stops cleanly.
#include "gameserver/App.h"
#include "gameserver/http/HttpServer.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/stat.h>

using namespace Quorvane::GameServer;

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
        int received = 0;
        sigwait(&stopSignals, &received);
        app.Stop();
    } catch (const std::exception& error) {
        std::cerr << "quorvane-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
