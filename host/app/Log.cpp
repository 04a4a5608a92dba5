/*
 * Sends each line to the installed sink, or to standard error when there is none.
 */
#include "host/app/Log.h"

#include <cstdio>
#include <utility>

namespace Quorvane::Host {

namespace {

LogSink& Sink() {
    // Created on first use, so logging works even from another file's static initialisation.
    static LogSink sink;
    return sink;
}

void Write(LogLevel level, std::string_view line) {
    if (Sink()) {
        Sink()(level, line);
        return;
    }
    // The explicit length matters because a string_view need not end in a null.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "", int(line.size()), line.data());
}

} // namespace

void Log(std::string_view line) { Write(LogLevel::Info, line); }
void LogError(std::string_view line) { Write(LogLevel::Error, line); }
LogSink SetLogSink(LogSink sink) { return std::exchange(Sink(), std::move(sink)); }

} // namespace Quorvane::Host
