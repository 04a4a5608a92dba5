/*
 * Turns ISO 8601 text into moments in universal time, and moments into device-local fields and
 * short Turkish strings. Parsing moves one Cursor through the text from left to right: the date,
 * an optional time, an optional zone, then a check that nothing is left over. A reader that meets
 * a mismatch returns nullopt and the whole parse ends, since the cursor may then stand partway
 * through a number. For display, a moment goes through ToLocal first and the formatters work on
 * its result.
 */
#include "host/time/Time.h"

#include <array>
#include <ctime>

namespace Quorvane::Host::Time {

namespace {

// A small cursor over the text; every read either consumes exactly what it wants or fails.
class Cursor {
public:
    explicit Cursor(std::string_view text) : _text(text) {}

    bool AtEnd() const { return _position == _text.size(); }
    // The '\0' given at the end is neither a digit nor one of the separators the readers ask for,
    // so a read there simply fails.
    char Peek() const { return AtEnd() ? '\0' : _text[_position]; }

    bool Take(char c) {
        if (Peek() != c) {
            return false;
        }
        ++_position;
        return true;
    }

    // Exactly `count` decimal digits.
    std::optional<int> Digits(int count) {
        // On a mismatch the digits already read stay consumed, so a caller must give up rather
        // than try another form from here.
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = Peek();
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
            ++_position;
        }
        return value;
    }

    // One or more digits after the decimal point, as nanoseconds (digits past the ninth are read
    // and dropped).
    std::optional<std::chrono::nanoseconds> Fraction() {
        int64_t nanos = 0;
        int count = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            // A tenth digit is finer than a nanosecond. It adds nothing to the value but is still
            // consumed, or the zone after it could not be read.
            if (count < 9) {
                nanos = nanos * 10 + (Peek() - '0');
            }
            ++count;
            ++_position;
        }
        if (count == 0) {
            return std::nullopt;
        }
        // Scales a short fraction up to nine digits: "1234567" has seven, so 1234567 is multiplied
        // by 100 and gives 123456700 ns.
        for (int i = count; i < 9; ++i) {
            nanos *= 10;
        }
        return std::chrono::nanoseconds(nanos);
    }

private:
    std::string_view _text;
    size_t _position = 0;
};

std::optional<std::chrono::sys_days> ReadDate(Cursor& cursor) {
    const auto year = cursor.Digits(4);
    if (!year || !cursor.Take('-')) {
        return std::nullopt;
    }
    const auto month = cursor.Digits(2);
    if (!month || !cursor.Take('-')) {
        return std::nullopt;
    }
    const auto day = cursor.Digits(2);
    if (!day) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // The conversion below would carry April 31 over into May 1, so dates that do not exist are
    // refused first.
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date);
}

// Hours and minutes are required, so "14" alone is refused, as are hour 24 and second 60. Once a
// decimal point or comma is taken, at least one digit must follow.
std::optional<std::chrono::nanoseconds> ReadTimeOfDay(Cursor& cursor) {
    const auto hour = cursor.Digits(2);
    if (!hour || *hour > 23 || !cursor.Take(':')) {
        return std::nullopt;
    }
    const auto minute = cursor.Digits(2);
    if (!minute || *minute > 59) {
        return std::nullopt;
    }
    std::chrono::nanoseconds time = std::chrono::hours(*hour) + std::chrono::minutes(*minute);
    if (!cursor.Take(':')) {
        return time;
    }
    const auto second = cursor.Digits(2);
    if (!second || *second > 59) {
        return std::nullopt;
    }
    time += std::chrono::seconds(*second);
    if (cursor.Take('.') || cursor.Take(',')) {
        const auto fraction = cursor.Fraction();
        if (!fraction) {
            return std::nullopt;
        }
        time += *fraction;
    }
    return time;
}

// The zone's offset from universal time; zero for "Z" and for no zone at all.
std::optional<std::chrono::minutes> ReadZone(Cursor& cursor) {
    if (cursor.AtEnd() || cursor.Take('Z') || cursor.Take('z')) {
        return std::chrono::minutes(0);
    }
    // Noted before the sign is consumed by the next line.
    const bool negative = cursor.Peek() == '-';
    if (!cursor.Take('+') && !cursor.Take('-')) {
        return std::nullopt;
    }
    const auto hours = cursor.Digits(2);
    // A colon or a further digit announces minutes: "+03" has neither and gets 0, while "-0130"
    // reads 30 and gives -90 minutes.
    const bool withMinutes = cursor.Take(':') || (cursor.Peek() >= '0' && cursor.Peek() <= '9');
    const auto minutes = withMinutes ? cursor.Digits(2) : std::optional<int>(0);
    if (!hours || !minutes || *hours > 23 || *minutes > 59) {
        return std::nullopt;
    }
    const std::chrono::minutes offset = std::chrono::hours(*hours) + std::chrono::minutes(*minutes);
    return negative ? -offset : offset;
}

std::string TwoDigits(int value) {
    std::string text(value < 10 ? 1 : 0, '0');
    text += std::to_string(value);
    return text;
}

} // namespace

TimePoint Now() { return std::chrono::system_clock::now(); }

std::optional<TimePoint> ParseIso8601(std::string_view text) {
    Cursor cursor(text);
    const auto date = ReadDate(cursor);
    if (!date) {
        return std::nullopt;
    }
    std::chrono::nanoseconds timeOfDay{0};
    // A separator commits to a time: a date followed by a lone space is refused, while a zone
    // directly after the date is accepted.
    if (cursor.Take('T') || cursor.Take('t') || cursor.Take(' ')) {
        const auto time = ReadTimeOfDay(cursor);
        if (!time) {
            return std::nullopt;
        }
        timeOfDay = *time;
    }
    const auto offset = ReadZone(cursor);
    if (!offset || !cursor.AtEnd()) {
        return std::nullopt;
    }
    // A zone's clock shows universal time plus the offset, so the offset is subtracted: 14:03 at
    // +03:00 is 11:03, and 23:30 at -01:30 is 01:00 on the next day.
    const auto utc = std::chrono::sys_time<std::chrono::nanoseconds>(*date) + timeOfDay - *offset;
    return std::chrono::time_point_cast<TimePoint::duration>(utc);
}

LocalDateTime ToLocal(TimePoint moment) {
    // Rounding down keeps moments before 1970 in the right second: half a second before the epoch
    // becomes -1, not 0.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(moment));
    std::tm local{};
    localtime_r(&seconds, &local);
    // The C library counts years from 1900 and months from 0, so March 2026 arrives as 126 and 2.
    return LocalDateTime{std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                                     std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                                     std::chrono::day(static_cast<unsigned>(local.tm_mday))},
                         local.tm_hour, local.tm_min, local.tm_sec};
}

std::string_view TrMonthAbbreviation(unsigned month) {
    static constexpr std::array<std::string_view, 12> Names = {"Oca", "Şub", "Mar", "Nis", "May", "Haz",
                                                               "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
    // The view points at string literals, so it stays valid after the return.
    return month >= 1 && month <= 12 ? Names[month - 1] : std::string_view{};
}

std::string FormatHourMinute(const LocalDateTime& moment) {
    return TwoDigits(moment.hour) + ":" + TwoDigits(moment.minute);
}

std::string FormatTrDayMonthTime(const LocalDateTime& moment) {
    return std::to_string(static_cast<unsigned>(moment.date.day())) + " " +
           std::string(TrMonthAbbreviation(static_cast<unsigned>(moment.date.month()))) + " " +
           FormatHourMinute(moment);
}

} // namespace Quorvane::Host::Time
