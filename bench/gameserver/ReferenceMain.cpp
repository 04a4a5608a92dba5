// quorvane-reference-http PORT THREADS BODY_BYTES — the benchmark's reference server as a process
// of its own, for load tools such as wrk: answers every request with a JSON body of BODY_BYTES
// bytes until it receives SIGINT or SIGTERM.
#include "ReferenceServer.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: quorvane-reference-http PORT THREADS BODY_BYTES\n";
        return 2;
    }
    const long port = std::strtol(argv[1], nullptr, 10);
    const long threads = std::strtol(argv[2], nullptr, 10);
    const long bytes = std::strtol(argv[3], nullptr, 10);
    if (port < 0 || port > 65535 || threads < 1 || threads > 256 || bytes < 10 || bytes > 1 << 20) {
        std::cerr << "quorvane-reference-http: PORT 0-65535, THREADS 1-256, BODY_BYTES 10-1048576\n";
        return 2;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const std::string body = "{\"pad\":\"" + std::string(size_t(bytes) - 10, 'x') + "\"}";
    ReferenceServer server(body, int(threads), uint16_t(port));
    std::cout << "quorvane-reference-http listening on 127.0.0.1:" << server.Port() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    return 0;
}
