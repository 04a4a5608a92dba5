/*
 * Checks the path from an ISO 8601 text to an instant in universal time, then to calendar fields
 * in the device's zone, then to Turkish display text. Parsing does not depend on the zone, while
 * ToLocal does, so its test sets the process's TZ variable and restores it at the end.
 */
#include "host/time/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace Quorvane::Host::Time {
namespace {

using namespace std::chrono;

// Milliseconds since 1970 in universal time, for readable expectations.
int64_t Millis(TimePoint moment) { return duration_cast<milliseconds>(moment.time_since_epoch()).count(); }

constexpr int64_t March5At140309 = 1772719389000; // 2026-03-05T14:03:09Z

TEST(ParseIso8601Test, ReadsTheServersForms) {
    struct Case {
        const char* text;
        int64_t millis;
    };
    for (const Case& c : {
             // An offset is subtracted to reach universal time: 17:03 at +03:00 is 14:03, and
             // 12:33 at -01:30 is 14:03 as well. Missing seconds count as zero, hence the 9000 ms
             // less, and a date alone means midnight.
             Case{"2026-03-05T14:03:09Z", March5At140309},
             Case{"2026-03-05T14:03:09", March5At140309}, // no zone: universal time
             Case{"2026-03-05T14:03:09.25Z", March5At140309 + 250},
             Case{"2026-03-05T14:03:09.1234567Z", March5At140309 + 123},
             Case{"2026-03-05T17:03:09+03:00", March5At140309},
             Case{"2026-03-05T12:33:09-0130", March5At140309},
             Case{"2026-03-05T17:03:09.000+03", March5At140309},
             Case{"2026-03-05 14:03:09z", March5At140309},
             Case{"2026-03-05T14:03Z", March5At140309 - 9000},
             Case{"2026-03-05", March5At140309 - (14 * 3600 + 3 * 60 + 9) * 1000},
             Case{"2024-02-29T00:00:00Z", 1709164800000},
         }) {
        const auto parsed = ParseIso8601(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(Millis(*parsed), c.millis) << c.text;
    }
}

TEST(ParseIso8601Test, RefusesAnythingElse) {
    // Fields need their full digits and real ranges: 2025 has no 29 February, unlike 2024 above. A
    // decimal point needs digits after it, and a T needs at least hours and minutes.
    for (const char* text :
         {"", "yesterday", "2026-3-05T14:03:09Z", "2026-02-30T00:00:00Z", "2025-02-29", "2026-13-01",
          "2026-03-05T24:00:00Z", "2026-03-05T14:60:00Z", "2026-03-05T14:03:60Z", "2026-03-05T14:03:09.Z",
          "2026-03-05T14:03:09+3:00", "2026-03-05T14:03:09Z junk", "2026-03-05T", "2026-03-05T14"}) {
        EXPECT_FALSE(ParseIso8601(text)) << text;
    }
}

TEST(LocalTimeTest, ConvertsToTheDevicesZoneAndWritesTurkishDates) {
    // A POSIX zone rule needs no zone database: three hours east of universal time.
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string previous = saved != nullptr ? saved : "";
    setenv("TZ", "TRT-3", 1);
    // Makes the C library read the changed TZ.
    tzset();

    // 21:05 plus three hours is 00:05 on the next day, so the date must move along with the hour.
    const LocalDateTime local = ToLocal(*ParseIso8601("2026-02-04T21:05:09Z"));
    EXPECT_EQ(local.date, year_month_day(year(2026), February, day(5)));
    EXPECT_EQ(local.hour, 0);
    EXPECT_EQ(local.minute, 5);
    EXPECT_EQ(local.second, 9);
    EXPECT_EQ(FormatHourMinute(local), "00:05");
    EXPECT_EQ(FormatTrDayMonthTime(local), "5 Şub 00:05");
    EXPECT_EQ(FormatTrDayMonthTime(ToLocal(*ParseIso8601("2026-08-20T20:30:00Z"))), "20 Ağu 23:30");

    // An unset TZ is not the same as an empty one, so each case is restored in its own way.
    if (saved != nullptr) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(LocalTimeTest, MonthAbbreviationsFollowTurkish) {
    const char* expected[] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
    for (unsigned month = 1; month <= 12; ++month) {
        EXPECT_EQ(TrMonthAbbreviation(month), expected[month - 1]);
    }
    // Months count from 1; a number outside 1 to 12 gives an empty text instead of reading past
    // the table.
    EXPECT_EQ(TrMonthAbbreviation(0), "");
    EXPECT_EQ(TrMonthAbbreviation(13), "");
}

TEST(LocalTimeTest, NowIsTheSystemClock) {
    const auto before = system_clock::now();
    const auto now = Now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, system_clock::now());
}

} // namespace
} // namespace Quorvane::Host::Time
