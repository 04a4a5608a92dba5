#pragma once

// A TCP relay on 127.0.0.1 in front of a server, for tests of a connection that drops.

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Quorvane::App::Testing {

// A TCP relay on 127.0.0.1 in front of the server. While cut, it drops every open connection and
// closes each new one at once, as a phone that lost its network would see it. While answers are
// lost, requests still reach the server, but its answer is dropped and the connection closed: the
// server did the work, the device never hears of it.
class Relay {
public:
    explicit Relay(uint16_t target) : _target(target) {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_listener, 16);
        socklen_t length = sizeof address;
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Run(); });
    }
    ~Relay() {
        _stop = true;
        _thread.join();
        CloseAll();
        close(_listener);
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
    void SetCut(bool cut) { _cut = cut; }
    void SetAnswersLost(bool lost) { _answersLost = lost; }
    // Connections passed through at the moment; none once a cut has been carried out.
    size_t Open() const { return _open; }
    int Refused() const { return _refused; }

private:
    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    void CloseAll() {
        for (auto [client, server] : _pairs) {
            close(client);
            close(server);
        }
        _pairs.clear();
    }
    void Accept() {
        const int client = accept(_listener, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        if (_cut) {
            close(client);
            ++_refused;
            return;
        }
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(_target);
        if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(client);
            close(server);
            return;
        }
        _pairs.emplace_back(client, server);
    }
    // Copies what is readable on `from` to `to`; false when the connection ended.
    static bool Forward(int from, int to) {
        char buffer[16384];
        const ssize_t n = recv(from, buffer, sizeof buffer, 0);
        return n > 0 && send(to, buffer, size_t(n), MSG_NOSIGNAL) == n;
    }
    void Run() {
        while (!_stop) {
            if (_cut) {
                CloseAll();
            }
            std::vector<pollfd> fds{{_listener, POLLIN, 0}};
            for (auto [client, server] : _pairs) {
                fds.push_back({client, POLLIN, 0});
                fds.push_back({server, POLLIN, 0});
            }
            _open = _pairs.size();
            if (poll(fds.data(), fds.size(), 10) <= 0) {
                continue;
            }
            // The pairs first, then the new connection: `fds` holds only the pairs polled.
            for (size_t i = _pairs.size(); i-- > 0;) {
                const auto [client, server] = _pairs[i];
                const short fromClient = fds[1 + 2 * i].revents, fromServer = fds[2 + 2 * i].revents;
                const bool ok = (fromClient == 0 || Forward(client, server)) &&
                                (fromServer == 0 || (!_answersLost && Forward(server, client)));
                if (!ok) {
                    close(client);
                    close(server);
                    _pairs.erase(_pairs.begin() + std::ptrdiff_t(i));
                }
            }
            if ((fds[0].revents & POLLIN) != 0) {
                Accept();
            }
        }
    }

    uint16_t _target;
    int _listener = -1;
    uint16_t _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _cut{false};
    std::atomic<bool> _answersLost{false};
    std::atomic<int> _refused{0};
    std::atomic<size_t> _open{0};
    std::vector<std::pair<int, int>> _pairs; // used by the relay's thread only
    std::thread _thread;
};

} // namespace Quorvane::App::Testing
