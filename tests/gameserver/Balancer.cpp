/*
 * Runs HAProxy as a child process in front of a test server and gives tests raw loopback sockets
 * to reach it with. The Balancer constructor picks a port, forks, and returns only once a request
 * has passed through to the server; the destructor stops the child and reaps it. The socket
 * helpers bind each client to a chosen source address before connecting, so the proxy sees
 * separate clients on one machine.
 */
#include "tests/gameserver/Balancer.h"

#include "tests/gameserver/ServerProcess.h"
#include "tests/support/Waits.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace Quorvane::GameServer::Testing {

namespace {

sockaddr_in Loopback(const std::string& address, uint16_t port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &result.sin_addr);
    return result;
}

// Returns a connected descriptor that the caller must close, or -1 with the socket already closed
// here. Source port 0 leaves that choice to the kernel.
int ConnectFrom(const std::string& source, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in from = Loopback(source, 0);
    const sockaddr_in to = Loopback("127.0.0.1", port);
    // Every read below waits for a state; the guard only turns a hang into a failure.
    const timeval guard{Quorvane::Testing::HangGuard.count(), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Binding to port 0 makes the kernel pick a free port, which getsockname then reads back into the
// address.
uint16_t FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback("127.0.0.1", 0);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool Balancer::Available() { return ::system("command -v haproxy >/dev/null 2>&1") == 0; }

Balancer::Balancer(uint16_t serverPort, std::filesystem::path logFile) : _port(FreeLoopbackPort()) {
    const std::string front = "127.0.0.1:" + std::to_string(_port);
    const std::string server = "127.0.0.1:" + std::to_string(serverPort);
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    _pid = ::fork();
    if (_pid == 0) {
        ::setenv("QUORVANE_FRONT", front.c_str(), 1);
        // The configuration takes its addresses from the environment, so they are set in the child
        // before exec and the test process keeps its own unchanged.
        for (const char* name : {"QUORVANE_BACKEND_1", "QUORVANE_BACKEND_2", "QUORVANE_BACKEND_3"}) {
            ::setenv(name, server.c_str(), 1);
        }
        ::dup2(log, STDERR_FILENO);
        ::dup2(log, STDOUT_FILENO);
        ::execlp("haproxy", "haproxy", "-db", "-f", QUORVANE_HAPROXY_CONFIG, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(log);
    // Up once it passes a request on to the server (its health check has found the server).
    httplib::Client client("127.0.0.1", _port);
    const auto answers = [&] {
        const auto result = client.Get("/healthz");
        return result && result->status == 200;
    };
    // With WNOHANG, waitpid gives 0 while the child runs; once it gives the pid, the child is
    // reaped and must not be signalled or waited for again.
    const auto gone = [&] { return ::waitpid(_pid, nullptr, WNOHANG) == _pid; };
    bool ended = false;
    // A child that exits early, say with 127 because exec failed, also ends the wait, so ended
    // separates that from success. A throwing constructor never reaches the destructor, so a child
    // still running is killed and reaped here.
    if (!Quorvane::Testing::StepUntil([] {}, [&] { return answers() || (ended = gone()); }) || ended) {
        if (!ended) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        _pid = -1;
        throw std::runtime_error("HAProxy did not start:\n" + ReadAll(logFile));
    }
}

Balancer::~Balancer() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
}

std::string ReadUntilClosed(int fd) {
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    // A close gives 0 and an error or receive time-out gives -1; either ends the loop and keeps
    // what had arrived.
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        answer.append(buffer, size_t(got));
    }
    return answer;
}

// The request should make the peer close, as with "Connection: close"; otherwise reading lasts
// until the peer gives up or the receive time-out strikes.
std::string ExchangeFrom(const std::string& source, uint16_t port, const std::string& request) {
    const int fd = ConnectFrom(source, port);
    if (fd < 0) {
        return {};
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer = ReadUntilClosed(fd);
    ::close(fd);
    return answer;
}

int IdleConnectionFrom(const std::string& source, uint16_t port) { return ConnectFrom(source, port); }

} // namespace Quorvane::GameServer::Testing
