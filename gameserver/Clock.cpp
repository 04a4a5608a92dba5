/*
 * Reads the system clock as whole epoch seconds and writes such times as UTC text.
 */
#include "gameserver/Clock.h"

#include <chrono>
#include <ctime>

namespace Quorvane::GameServer {

int64_t SystemClock::NowSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string FormatUtc(int64_t seconds, const char* format) {
    const std::time_t time = std::time_t(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    // strftime returns 0 when the text does not fit in 64 bytes; the result is then empty.
    char text[64];
    return std::strftime(text, sizeof text, format, &utc) > 0 ? text : "";
}

} // namespace Quorvane::GameServer
