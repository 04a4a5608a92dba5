/*
 * Formats a failed request as one line and passes it to the sink, within a limit per one-second
 * window. The mutex guards the counters and stays held during the sink call, so lines come out one
 * at a time and a sink must not call Write on the same log.
 */
#include "gameserver/FailureLog.h"

#include <cstdio>

namespace Quorvane::GameServer {

FailureLog::FailureLog(Sink sink) : _sink(std::move(sink)) {
    if (!_sink) {
        _sink = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    }
}

void FailureLog::Write(const Request& request, int status, const std::string& cause, Clock::time_point now) {
    std::string line = "quorvane-server: " + (request.method.empty() ? std::string("-") : request.method) + " " +
                       (request.route.empty() ? std::string("-") : request.route) + " answered " +
                       std::to_string(status) + ": " + (cause.empty() ? std::string("no cause given") : cause);
    std::lock_guard lock(_mutex);
    if (now - _windowStart >= std::chrono::seconds(1)) {
        _windowStart = now;
        _inWindow = 0;
    }
    // With 25 failures in one window, 10 are written and 15 counted; the next window's first line
    // reports the 15.
    if (_inWindow == PerSecond) {
        ++_leftOut;
        return;
    }
    ++_inWindow;
    if (_leftOut > 0) {
        line += " (" + std::to_string(_leftOut) + " failures before it left out of the log)";
        _leftOut = 0;
    }
    _sink(line);
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

} // namespace Quorvane::GameServer
