#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace Quorvane::GameServer {

// Wall-clock time in whole seconds since the Unix epoch (UTC). Every rule that depends on the date
// (daily claims, seasons, expiry of codes, tokens and setups) reads it from here, so tests can step
// through days without waiting.
class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t NowSeconds() const = 0;
};

class SystemClock final : public IClock {
public:
    int64_t NowSeconds() const override;
};

// A clock that stands still until it is set or advanced; for tests and benchmarks.
class ManualClock final : public IClock {
public:
    explicit ManualClock(int64_t start) : _now(start) {}
    int64_t NowSeconds() const override { return _now.load(); }
    void Set(int64_t seconds) { _now.store(seconds); }
    void Advance(int64_t seconds) { _now.fetch_add(seconds); }

private:
    std::atomic<int64_t> _now;
};

inline constexpr int64_t SecondsPerDay = 86400;

// The UTC day number (days since 1970-01-01) of a time.
inline int64_t UtcDay(int64_t seconds) {
    return seconds >= 0 ? seconds / SecondsPerDay : (seconds - SecondsPerDay + 1) / SecondsPerDay;
}

// A time (seconds since the epoch) written in UTC with a strftime format.
std::string FormatUtc(int64_t seconds, const char* format);

// "2026-12-23T16:27:35Z": the times the answers and the access log carry.
inline std::string IsoUtc(int64_t seconds) { return FormatUtc(seconds, "%Y-%m-%dT%H:%M:%SZ"); }

} // namespace Quorvane::GameServer
