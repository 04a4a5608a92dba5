#pragma once

#include "gameserver/http/Message.h"

#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::GameServer {

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    // 0 picks a free port; `HttpServer::Port()` tells which.
    uint16_t port = 8080;
    int threads = 4;
    // Both set: every connection speaks HTTPS with this certificate chain and key (PEM files).
    std::string tlsCertFile;
    std::string tlsKeyFile;
    size_t bodyLimit = 64 * 1024;
    std::chrono::seconds idleTimeout{30};
    // Open connections at most. At the cap the connection idle longest is closed to make room;
    // with none idle the server stops accepting until one closes (the waiting ones stay in the
    // listen backlog).
    size_t maxConnections = 10000;
    // Open connections from one address at most; a further one is closed as soon as accepted.
    size_t maxConnectionsPerAddress = 256;
    // How long accepting pauses when the process or the system is out of file descriptors.
    std::chrono::milliseconds acceptPause{100};
    // Load balancers in front of the server, as IP addresses. A connection from one of them carries
    // many players: it is not held to the per-address cap, and its requests count as coming from the
    // address the balancer put last in their X-Forwarded-For header. Anyone else's header is ignored,
    // since a player can write one.
    std::vector<std::string> trustedProxies;
};

// The address a balancer appended last to an X-Forwarded-For header, written the way the server
// counts addresses (`CountedAddress`); empty when the last entry is not an IP address.
std::string ForwardedClient(std::string_view header);

// An address as the limits count it: IPv4 plainly (also when a dual-stack socket sees it as
// ::ffff:a.b.c.d), IPv6 as its /64 without a zone ("2001:db8:1:2::/64"), since one subscriber holds
// a whole /64 and could otherwise take a fresh address for every request.
std::string CountedAddress(const boost::asio::ip::address& address);

// Counts of the listener, for the metrics.
struct ConnectionFigures {
    size_t open = 0;
    // Times accepting paused for want of file descriptors.
    uint64_t acceptPauses = 0;
    // Connections closed at once for their address's cap.
    uint64_t refusedByAddress = 0;
    // Idle connections closed at the overall cap to make room for a new one.
    uint64_t evictedIdle = 0;
};

// Raises the soft limit of open files to the hard one, so the connection caps, not the default of
// 1024, bound the server. The soft limit afterwards.
uint64_t RaiseOpenFileLimit();

// HTTP/1.1 with keep-alive on Boost.Beast, served by several I/O threads. Each request is handed
// to the handler on an I/O thread; bodies over the limit answer 413 and unreadable requests 400,
// both as JSON errors, and the observer sees every answered request (the access log and metrics).
// Out of file descriptors, accepting pauses and retries; the open connections are served on.
class HttpServer {
public:
    using Handler = std::function<Response(Request&)>;
    using Observer = std::function<void(const Request&, const Response&, double seconds)>;

    HttpServer(HttpServerOptions options, Handler handler, Observer observer);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts the I/O threads; throws std::runtime_error with the reason when the address
    // cannot be bound or the certificate cannot be read.
    void Start();
    // Stops accepting and lets the open connections finish: each request already read (or
    // arriving in its connection's buffer) is answered, on a connection that then closes, and idle
    // connections close at once. Returns once no connection is open (true) or the deadline has
    // passed (false); `Stop` ends whatever is left.
    bool Drain(std::chrono::milliseconds deadline);
    // Stops accepting, ends every connection and joins the threads. Safe to call twice.
    void Stop();
    uint16_t Port() const;
    ConnectionFigures Connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Quorvane::GameServer
