#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvane::Host::Time {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint Now();

// Reads the server's ISO 8601 date-times: "2026-03-05T14:03:09.1234567Z", with or without
// fractional seconds, seconds, or a zone ("Z", "+03:00", "-0130", "+03"); "T" may also be a space, and a
// bare date means its midnight. A text without a zone is universal time, which is what the server
// sends. None for anything else, including impossible dates such as February 30.
std::optional<TimePoint> ParseIso8601(std::string_view text);

// A moment on the device's wall clock.
struct LocalDateTime {
    std::chrono::year_month_day date;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The moment in the device's time zone (the TZ rules of the C library).
LocalDateTime ToLocal(TimePoint moment);

// Turkish abbreviated month names, 1 = "Oca" ... 12 = "Ara"; empty outside 1..12.
std::string_view TrMonthAbbreviation(unsigned month);

// "HH:mm", 24-hour, e.g. "09:05".
std::string FormatHourMinute(const LocalDateTime& moment);

// The tr-TR pattern "d MMM HH:mm": day without a leading zero, abbreviated month, 24-hour time,
// e.g. "5 Şub 09:05".
std::string FormatTrDayMonthTime(const LocalDateTime& moment);

} // namespace Quorvane::Host::Time
