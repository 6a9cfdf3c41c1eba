/*
 * Checks calendar date-times as text, in day arithmetic and as readings of a clock. The text and
 * calendar tests work on plain values and need no device. The provider test moves between two
 * devices with DeviceScope, because a provider set under one must not show under the other. The
 * system clock test changes the time zone of the whole process, so a guard object puts the old
 * zone back when the test ends.
 */
#include "quests/LocalDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

TEST(LocalDateText, RoundTripsThroughItsTextForm) {
    const LocalDateTime t{2024, 2, 29, 23, 5, 9};
    EXPECT_EQ(t.ToText(), "2024-02-29 23:05:09");
    EXPECT_EQ(LocalDateTime::Parse(t.ToText()), t);
}

TEST(LocalDateText, ReadsTheShorterForms) {
    EXPECT_EQ(LocalDateTime::Parse("2023-12-31"), (LocalDateTime{2023, 12, 31, 0, 0, 0}));
    EXPECT_EQ(LocalDateTime::Parse("2023-12-31T08:30"), (LocalDateTime{2023, 12, 31, 8, 30, 0}));
    EXPECT_EQ(LocalDateTime::Parse("2023-12-31 08:30:15"),
              (LocalDateTime{2023, 12, 31, 8, 30, 15}));
}

TEST(LocalDateText, TextsThatAreNoDateReadAsNothing) {
    // Parse must refuse these outright rather than adjust them: 2023-02-29 may not roll over into
    // March 1, and 24:00:00 may not become the next midnight. Text left over after a readable
    // date, such as the "x" or " PM", also spoils the whole text.
    const std::vector<std::string> bad = {
        "",
        "yesterday",
        "2023-02-29",  // not a leap year
        "2023-13-01",
        "2023-00-10",
        "2023-04-31",
        "2023-1-5",
        "2023-01-05 24:00:00",
        "2023-01-05 10:60",
        "2023-01-05 10:00:00 PM",
        "2023-01-05x",
        "12/31/2023 11:59:59 PM",
        "0000-01-01",
    };
    for (const std::string& text : bad)
        EXPECT_FALSE(LocalDateTime::Parse(text).has_value()) << '"' << text << '"';
}

TEST(LocalDateCalendar, DaysAcrossMonthsYearsAndLeapDays) {
    struct Case {
        LocalDateTime from;
        int days;
        LocalDateTime to;
    };
    const std::vector<Case> cases = {
        {{2024, 3, 1, 7, 0, 0}, -1, {2024, 2, 29, 7, 0, 0}},
        {{2023, 3, 1, 7, 0, 0}, -1, {2023, 2, 28, 7, 0, 0}},
        {{2024, 1, 1, 0, 0, 0}, -1, {2023, 12, 31, 0, 0, 0}},
        {{2023, 12, 31, 23, 59, 59}, 1, {2024, 1, 1, 23, 59, 59}},
        {{2024, 4, 30, 12, 0, 0}, 1, {2024, 5, 1, 12, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from.AddDays(c.days), c.to) << c.from.ToText() << " + " << c.days;
}

TEST(LocalDateCalendar, DatesCompareByCalendarDateFirst) {
    const LocalDateTime lastOfYear{2023, 12, 31, 23, 59, 0};
    const LocalDateTime firstOfYear{2024, 1, 1, 0, 1, 0};
    EXPECT_LT(lastOfYear.Date(), firstOfYear.Date());
    EXPECT_EQ((LocalDateTime{2024, 1, 1, 5, 0, 0}).Date(), firstOfYear.Date());
}

TEST(LocalDateProvider, EachDeviceHasItsOwnAndTheDefaultIsTheSystemClock) {
    TestDevice a("a");
    DeviceConfig config;
    config.name = "b";
    config.echoLevel = LogLevel::Off;
    Device b(config);
    {
        DeviceScope scope(a.device());
        LocalDate::SetProvider([] { return LocalDateTime{2030, 1, 2, 3, 4, 5}; });
        EXPECT_EQ(LocalDate::Now(), (LocalDateTime{2030, 1, 2, 3, 4, 5}));
    }
    {
        DeviceScope scope(b);
        // The clock runs on between calls, so Now is held between two direct readings instead of
        // being compared for equality.
        const LocalDateTime before = LocalDate::SystemNow();
        const LocalDateTime now = LocalDate::Now();
        const LocalDateTime after = LocalDate::SystemNow();
        EXPECT_LE(before, now) << "b reads the system's clock";
        EXPECT_LE(now, after) << "b reads the system's clock";
    }
    DeviceScope scope(a.device());
    LocalDate::SetProvider(nullptr);
    const LocalDateTime before = LocalDate::SystemNow();
    const LocalDateTime now = LocalDate::Now();
    EXPECT_LE(before, now) << "an empty provider goes back to the system's clock";
    EXPECT_LE(now, LocalDate::SystemNow());
    EXPECT_NE(now, (LocalDateTime{2030, 1, 2, 3, 4, 5}));
}

// The time zone of the process for one test, restored after it.
class ProcessTimeZone {
  public:
    // The old value is copied into a string before setenv, which may invalidate the pointer from
    // getenv. tzset then makes the C library take up the new zone.
    explicit ProcessTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ProcessTimeZone() {
        // An empty optional means TZ was not set at all, which differs from being set to an empty
        // text, so it is removed again.
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    std::optional<std::string> saved_;
};

TEST(LocalDateSystemClock, AMomentReadsAsTheLocalCalendarTime) {
    const ProcessTimeZone utc("UTC0");
    // 1700000000 s after 1970-01-01 00:00:00 UTC: 19675 days and 80000 s.
    EXPECT_EQ(LocalDate::SystemTime(1700000000), (LocalDateTime{2023, 11, 14, 22, 13, 20}));
    // 951782400 s is exactly 11016 days: 10957 up to 2000-01-01, then 31 for January and 28 more,
    // which lands on the leap day.
    EXPECT_EQ(LocalDate::SystemTime(951782400), (LocalDateTime{2000, 2, 29, 0, 0, 0}));
    // POSIX zone texts count hours west of UTC, so -2 lies east and 22:13:20 becomes 00:13:20 of
    // the next day. The guards unwind in reverse order, this one back to UTC0 first.
    const ProcessTimeZone twoHoursEast("XYZ-2");
    EXPECT_EQ(LocalDate::SystemTime(1700000000), (LocalDateTime{2023, 11, 15, 0, 13, 20}));
}

}  // namespace
}  // namespace pinehunt
