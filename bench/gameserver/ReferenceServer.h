#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The smallest HTTP/1.1 keep-alive server Boost.Beast makes: one event loop per thread, every
// request answered with the same JSON body. The server benchmark measures it beside
// quorvane-server in the same run, so the game server's figures read against what the HTTP layer
// alone costs on this machine at that moment.
class ReferenceServer {
public:
    // Listens on 127.0.0.1 at `port` (0: a free one) with `threads` event loops.
    ReferenceServer(std::string body, int threads, uint16_t port = 0);
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    uint16_t Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
