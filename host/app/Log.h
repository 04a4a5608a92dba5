#pragma once

#include <functional>
#include <string_view>

namespace Quorvane::Host {

enum class LogLevel { Info, Error };
using LogSink = std::function<void(LogLevel, std::string_view)>;

// The host's log: one line per call, to standard error unless a sink is installed (the headless
// host collects the lines for tests).
void Log(std::string_view line);
void LogError(std::string_view line);
// Installs a sink (empty: back to standard error) and returns the previous one.
LogSink SetLogSink(LogSink sink);

} // namespace Quorvane::Host
