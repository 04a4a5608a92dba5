#pragma once

#include "gameserver/http/Message.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
};

// HTTP/1.1 with keep-alive on Boost.Beast, served by several I/O threads. Each request is handed
// to the handler on an I/O thread; bodies over the limit answer 413 and unreadable requests 400,
// both as JSON errors, and the observer sees every answered request (the access log and metrics).
class HttpServer {
public:
    using Handler = std::function<Response(Request&)>;
    using Observer = std::function<void(const Request&, int status, double seconds)>;

    HttpServer(HttpServerOptions options, Handler handler, Observer observer);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts the I/O threads; throws std::runtime_error with the reason when the address
    // cannot be bound or the certificate cannot be read.
    void Start();
    // Stops accepting, ends every connection and joins the threads. Safe to call twice.
    void Stop();
    uint16_t Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Quorvane::GameServer
