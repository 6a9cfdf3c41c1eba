#pragma once
// The device's local calendar date and time. This is the only place the game reads the
// wall clock: everything else asks LocalDate::Now(), which a test or the simulator can
// replace per device with its own provider (SetProvider), so a run is repeatable.
//
// Text form: the moment is written as "yyyy-MM-dd HH:mm:ss" (24-hour clock, zero padded).
// Parse reads that form back, and also a date alone ("yyyy-MM-dd"), a time without seconds
// and a 'T' between date and time; anything else (or a date that does not exist, such as
// 2023-02-29) reads as nothing.

#include <compare>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pinehunt {

struct LocalDateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31, within the month
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;

    // Whether every field is in range and the day exists in its month (leap years too).
    bool IsValid() const;
    // The same time of day `days` calendar days later (earlier for a negative count).
    LocalDateTime AddDays(int days) const;
    // Only the calendar date, at midnight.
    LocalDateTime Date() const { return {year, month, day, 0, 0, 0}; }

    std::string ToText() const;
    static std::optional<LocalDateTime> Parse(std::string_view text);

    auto operator<=>(const LocalDateTime&) const = default;
};

class LocalDate {
  public:
    LocalDate() = delete;
    using Provider = std::function<LocalDateTime()>;

    // The current device's local date and time: its provider's answer, or the system's
    // local time when none is set. A provider answering an impossible date is a
    // programming error and stops the program.
    static LocalDateTime Now();
    // For the current device only; an empty provider goes back to the system's clock.
    static void SetProvider(Provider provider);
    // The system's local date and time (the default provider): SystemTime of the clock.
    static LocalDateTime SystemNow();
    // A moment of the system clock as a local date and time, in the process's time zone.
    static LocalDateTime SystemTime(std::time_t moment);
};

}  // namespace pinehunt
