#pragma once

#include "gameserver/http/Message.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace Quorvane::GameServer {

// Every failed request (status 500 and above) with its cause, on standard error, also when the
// access log is off: method, route pattern, status and the cause's first line (a database's
// message without the detail lines that may quote values; never a body, token or password). At
// most `PerSecond` lines a second, so a store that fails every request cannot flood the log; the
// next line written says how many were left out.
class FailureLog {
public:
    static constexpr int PerSecond = 10;
    using Clock = std::chrono::steady_clock;
    using Sink = std::function<void(const std::string& line)>;

    // The sink writes a line (standard error when none is given).
    explicit FailureLog(Sink sink = {});

    void Write(const Request& request, int status, const std::string& cause, Clock::time_point now = Clock::now());

private:
    Sink _sink;
    std::mutex _mutex;
    Clock::time_point _windowStart{};
    int _inWindow = 0;
    uint64_t _leftOut = 0;
};

// The first line of an error's text.
std::string FirstLine(const std::string& text);

} // namespace Quorvane::GameServer
