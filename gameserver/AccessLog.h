#pragma once

#include "gameserver/PerThread.h"
#include "gameserver/http/Message.h"

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace Quorvane::GameServer {

// The access log on standard error: UTC time, method, route pattern, status, microseconds; never a
// token, password, code or body. Each I/O thread appends its lines to a buffer of its own, which
// goes out in one write when it is full and, from a thread of the log's, at most a fifth of a
// second after its first line; the rest is written when the log ends.
class AccessLog {
public:
    AccessLog();
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void Write(const Request& request, int status, double seconds);

private:
    struct Buffer {
        std::string lines;
        // The time text of the second the last line was written in.
        std::time_t second = -1;
        std::string secondText;
    };
    static void WriteOut(std::string& lines);
    void Flush();

    PerThread<Buffer> _buffers;
    std::mutex _stopMutex;
    std::condition_variable _stop;
    bool _stopping = false;
    std::thread _flusher;
};

} // namespace Quorvane::GameServer
