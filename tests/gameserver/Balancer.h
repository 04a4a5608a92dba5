#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace Quorvane::GameServer::Testing {

// A port on 127.0.0.1 that nothing listened on a moment ago.
uint16_t FreeLoopbackPort();

// The project's own HAProxy configuration (deploy/haproxy.cfg) run on 127.0.0.1 in front of one
// server (its three backend lines all name it), started by the test and stopped with it.
class Balancer {
public:
    // False when haproxy is not installed: the tests that need it skip.
    static bool Available();

    // Throws std::runtime_error (with HAProxy's log) when it does not answer /healthz.
    Balancer(uint16_t serverPort, std::filesystem::path logFile);
    ~Balancer();
    Balancer(const Balancer&) = delete;
    Balancer& operator=(const Balancer&) = delete;

    uint16_t Port() const { return _port; }

private:
    pid_t _pid = -1;
    uint16_t _port = 0;
};

// One HTTP/1.1 exchange on a fresh connection made from `source` (any 127.x.y.z address, so a test
// plays several players on loopback): the whole answer, or empty when the connection was refused
// or closed before any answer.
std::string ExchangeFrom(const std::string& source, uint16_t port, const std::string& request);

// A connection from `source` that sends nothing; -1 when it could not be made.
int IdleConnectionFrom(const std::string& source, uint16_t port);

// Everything the peer sends on `fd` until it closes the connection (waiting for that).
std::string ReadUntilClosed(int fd);

} // namespace Quorvane::GameServer::Testing
