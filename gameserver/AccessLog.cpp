/*
 * Collects request lines in per-thread buffers and writes them to a file descriptor in batches.
 * Write first asks Admit whether the line fits the budget of the current second, which all threads
 * share through atomics, and then appends it under its own slot's lock. Buffers go out when they
 * fill up, at the flusher thread's interval, and once more in the destructor.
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

AccessLog::AccessLog(const IClock& clock, int fd, size_t bytesPerSecond)
    : _clock(clock), _fd(fd), _bytesPerSecond(bytesPerSecond) {
    _flusher = std::thread([this] {
        std::unique_lock lock(_stopMutex);
        while (!_stop.wait_for(lock, FlushInterval, [this] { return _stopping; })) {
            // The mutex is free during the write, so the destructor can set the flag without
            // waiting for slow output. A stop set meanwhile is not missed, since the wait tests
            // the flag before it sleeps.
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
    // Joined before the last flush, so that flush also picks up whatever the thread left behind.
    _flusher.join();
    Flush();
}

bool AccessLog::Admit(int64_t second, size_t size, uint64_t& leftOutBefore) {
    int64_t current = _budgetSecond.load();
    // Only the thread that wins the exchange resets the count and takes over the number of lines
    // left out. A clock that steps back does not start a new budget.
    if (second > current && _budgetSecond.compare_exchange_strong(current, second)) {
        _bytesThisSecond.store(0);
        leftOutBefore = _leftOut.exchange(0);
    }
    // fetch_add returns the old total, so the size is added again to compare the new one. A
    // refused line still counts: with a budget of 100 and 90 used, a line of 20 is refused at 110,
    // and a later one of 5 at 115.
    if (_bytesThisSecond.fetch_add(size) + size > _bytesPerSecond) {
        _leftOut.fetch_add(1);
        return false;
    }
    return true;
}

void AccessLog::Write(const Request& request, int status, double seconds) {
    const int64_t now = _clock.NowSeconds();
    const std::string address = request.remoteAddress.empty() ? "-" : request.remoteAddress;
    const size_t size = 20 + 1 + address.size() + 1 + request.method.size() + 1 + request.route.size() + 16;
    uint64_t leftOutBefore = 0;
    const bool admitted = Admit(now, size, leftOutBefore);
    auto& slot = _buffers.Local();
    std::lock_guard lock(slot.mutex);
    Buffer& buffer = slot.value;
    if (now != buffer.second) {
        buffer.second = now;
        buffer.secondText = IsoUtc(now);
    }
    std::string& lines = buffer.lines;
    // Comes before the admission test, because the count was already taken out of the shared
    // counter and would be lost if this line were refused.
    if (leftOutBefore > 0) {
        lines.append(buffer.secondText)
            .append(" access log: ")
            .append(std::to_string(leftOutBefore))
            .append(" lines left out, over the budget of a second\n");
    }
    if (!admitted) {
        return;
    }
    lines.append(buffer.secondText)
        .append(1, ' ')
        .append(address)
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

void AccessLog::WriteOut(std::string& lines) const {
    size_t written = 0;
    while (written < lines.size()) {
        // A write may take only part of the text, so the next one continues after the bytes
        // already written.
        const ssize_t n = ::write(_fd, lines.data() + written, lines.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break; // a log that cannot be written must not stop the server
        }
        written += size_t(n);
    }
    // Cleared even after a failed write, which drops the unwritten rest but keeps the buffer from
    // growing without end.
    lines.clear();
}

void AccessLog::Flush() {
    _buffers.ForEach([this](Buffer& buffer) {
        if (!buffer.lines.empty()) {
            WriteOut(buffer.lines);
        }
    });
}

} // namespace Quorvane::GameServer
