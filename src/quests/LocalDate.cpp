/*
 * Turns the system clock, or a device's replacement for it, into a checked local date and time,
 * and converts such moments to and from text. Parse walks the text with one position that Digits
 * and Expect move forward, then lets IsValid decide whether the date exists. Now asks the device's
 * provider when one is set and otherwise goes through SystemNow to SystemTime. IsValid and AddDays
 * both leave the calendar rules to std::chrono by way of CalendarDate.
 */
#include "quests/LocalDate.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"

namespace pinehunt {

namespace {

const DeviceLocal<LocalDate::Provider> g_provider;

std::chrono::year_month_day CalendarDate(const LocalDateTime& t) {
    return std::chrono::year_month_day{std::chrono::year{t.year},
                                       std::chrono::month{static_cast<unsigned>(t.month)},
                                       std::chrono::day{static_cast<unsigned>(t.day)}};
}

// Reads exactly `digits` decimal digits at `pos`; advances past them.
std::optional<int> Digits(std::string_view text, size_t& pos, size_t digits) {
    // pos moves only on success, so a failed read leaves it where it was. Signs and spaces are
    // refused like other non-digits.
    if (pos + digits > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return std::nullopt;
        // "2024" builds up as 2, 20, 202, 2024.
        value = value * 10 + (c - '0');
    }
    pos += digits;
    return value;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

bool LocalDateTime::IsValid() const {
    // The ranges must be checked before CalendarDate: std::chrono's month and day are only sure to
    // hold values up to 255, so a larger number could turn into another, valid one.
    if (year < 1 || year > 9999) return false;
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return false;
    }
    // Settles what the ranges cannot: 31 April passes the checks above and fails here.
    return CalendarDate(*this).ok();
}

LocalDateTime LocalDateTime::AddDays(int days) const {
    // Counting in whole days carries over month and year ends: 2024-02-28 plus 2 gives 2024-03-01.
    const std::chrono::sys_days shifted =
        std::chrono::sys_days{CalendarDate(*this)} + std::chrono::days{days};
    const std::chrono::year_month_day date{shifted};
    LocalDateTime out = *this;
    out.year = static_cast<int>(date.year());
    out.month = static_cast<int>(static_cast<unsigned>(date.month()));
    out.day = static_cast<int>(static_cast<unsigned>(date.day()));
    return out;
}

std::string LocalDateTime::ToText() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute,
                       second);
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
    size_t pos = 0;
    LocalDateTime t;
    const auto year = Digits(text, pos, 4);
    if (!year || !Expect(text, pos, '-')) return std::nullopt;
    const auto month = Digits(text, pos, 2);
    if (!month || !Expect(text, pos, '-')) return std::nullopt;
    const auto day = Digits(text, pos, 2);
    if (!day) return std::nullopt;
    t.year = *year;
    t.month = *month;
    t.day = *day;
    // Text that ends after the date keeps the default time, midnight.
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
        ++pos;
        const auto hour = Digits(text, pos, 2);
        if (!hour || !Expect(text, pos, ':')) return std::nullopt;
        const auto minute = Digits(text, pos, 2);
        if (!minute) return std::nullopt;
        t.hour = *hour;
        t.minute = *minute;
        if (pos < text.size()) {
            if (!Expect(text, pos, ':')) return std::nullopt;
            const auto second = Digits(text, pos, 2);
            if (!second) return std::nullopt;
            t.second = *second;
        }
        // Trailing characters make the whole text unreadable, even after a good time.
        if (pos != text.size()) return std::nullopt;
    }
    if (!t.IsValid()) return std::nullopt;
    return t;
}

LocalDateTime LocalDate::Now() {
    const Provider& provider = g_provider.get();
    if (!provider) return SystemNow();
    const LocalDateTime now = provider();
    if (!now.IsValid()) Fatal("the local-date provider answered an impossible date");
    return now;
}

void LocalDate::SetProvider(Provider provider) {
    g_provider.get() = std::move(provider);
}

LocalDateTime LocalDate::SystemNow() {
    return SystemTime(std::time(nullptr));
}

LocalDateTime LocalDate::SystemTime(std::time_t moment) {
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) Fatal("the system's local time cannot be read");
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. A leap second
    // may give 60, which IsValid would refuse, hence the limit of 59.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

}  // namespace pinehunt
