#pragma once

#include "gameserver/Clock.h"
#include "gameserver/PerThread.h"
#include "gameserver/http/Message.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace Quorvane::GameServer {

// The access log on standard error: UTC time, the client's address (as the limits count it), method,
// route pattern, status, microseconds; never a token, password, code or body. Each I/O thread
// appends its lines to a buffer of its own, which goes out in one write when it is full and, from
// a thread of the log's, at most a fifth of a second after its first line; the rest is written
// when the log ends. At most `bytesPerSecond` of lines are kept in any second of the clock; the
// rest are counted and left out, and the next second's first line says how many, so a flood of
// requests cannot fill the disk through the log.
class AccessLog {
public:
    static constexpr size_t DefaultBytesPerSecond = 1 << 20;

    explicit AccessLog(const IClock& clock, int fd = 2, size_t bytesPerSecond = DefaultBytesPerSecond);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void Write(const Request& request, int status, double seconds);

private:
    struct Buffer {
        std::string lines;
        // The time text of the second the last line was written in.
        int64_t second = -1;
        std::string secondText;
    };
    void WriteOut(std::string& lines) const;
    void Flush();
    // Whether a line of `size` bytes fits this second's budget; how many were left out before, when
    // this is the first line of a new second.
    bool Admit(int64_t second, size_t size, uint64_t& leftOutBefore);

    const IClock& _clock;
    const int _fd;
    const size_t _bytesPerSecond;
    std::atomic<int64_t> _budgetSecond{-1};
    std::atomic<size_t> _bytesThisSecond{0};
    std::atomic<uint64_t> _leftOut{0};

    PerThread<Buffer> _buffers;
    std::mutex _stopMutex;
    std::condition_variable _stop;
    bool _stopping = false;
    std::thread _flusher;
};

} // namespace Quorvane::GameServer
