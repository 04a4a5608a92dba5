#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quorvane::GameServer::Testing {

// An HTTP proxy on 127.0.0.1 in front of a server. It passes every request on and every answer
// back, except that for the first `drops` requests whose path starts with `prefix` it reads the
// server's whole answer and then closes the client's connection without it: the server did the
// write, and its answer was lost on the way.
class DroppingProxy {
public:
    DroppingProxy(uint16_t serverPort, std::string prefix, int drops);
    ~DroppingProxy();
    DroppingProxy(const DroppingProxy&) = delete;
    DroppingProxy& operator=(const DroppingProxy&) = delete;

    uint16_t Port() const;
    std::string Origin() const;
    // The `Idempotency-Key` header of each request passed on with the prefix, in order (empty
    // where a request had none).
    std::vector<std::string> KeysSeen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Quorvane::GameServer::Testing
