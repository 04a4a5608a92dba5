/*
 * Turns each request and its outcome into one text line, gathers lines per thread and sends them
 * to standard error. A buffer goes out either from the thread that fills it or from the flusher
 * thread's regular pass, and both use the same write loop. The stop flag and its condition
 * variable serve only to end the flusher.
 */
#include "gameserver/AccessLog.h"

#include "gameserver/Clock.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace Quorvane::GameServer {

namespace {

constexpr size_t FullBuffer = 32 * 1024;
constexpr std::chrono::milliseconds FlushInterval{200};

} // namespace

AccessLog::AccessLog() {
    _flusher = std::thread([this] {
        std::unique_lock lock(_stopMutex);
        while (!_stop.wait_for(lock, FlushInterval, [this] { return _stopping; })) {
            // The stop mutex is free during output, so the destructor can set the flag while a
            // slow write is under way.
            lock.unlock();
            Flush();
            lock.lock();
        }
    });
}

AccessLog::~AccessLog() {
    {
        std::lock_guard lock(_stopMutex);
        _stopping = true;
    }
    _stop.notify_all();
    _flusher.join();
    // After the join no flusher is left, and this pass sends what was added since its last one.
    Flush();
}

void AccessLog::Write(const Request& request, int status, double seconds) {
    auto& slot = _buffers.Local();
    std::lock_guard lock(slot.mutex);
    Buffer& buffer = slot.value;
    const std::time_t now = std::time(nullptr);
    // The time text is rebuilt only when the second changes.
    if (now != buffer.second) {
        buffer.second = now;
        buffer.secondText = IsoUtc(now);
    }
    std::string& lines = buffer.lines;
    lines.append(buffer.secondText)
        .append(1, ' ')
        .append(request.method.empty() ? "-" : request.method)
        .append(1, ' ')
        .append(request.route)
        .append(1, ' ')
        .append(std::to_string(status))
        .append(1, ' ')
        .append(std::to_string(int64_t(seconds * 1e6)))
        .append("us\n");
    if (lines.size() >= FullBuffer) {
        WriteOut(lines);
    }
}

void AccessLog::WriteOut(std::string& lines) {
    size_t written = 0;
    while (written < lines.size()) {
        // A write may take only part of the text, so the loop goes on from where it stopped.
        const ssize_t n = ::write(STDERR_FILENO, lines.data() + written, lines.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break; // a log that cannot be written must not stop the server
        }
        written += size_t(n);
    }
    lines.clear();
}

void AccessLog::Flush() {
    _buffers.ForEach([](Buffer& buffer) {
        if (!buffer.lines.empty()) {
            WriteOut(buffer.lines);
        }
    });
}

} // namespace Quorvane::GameServer
