#pragma once
// Per-device debug log. Every device keeps its own entries (tests read them) and echoes
// lines at or above its echo level with the device's name in front.
//
// The log stays bounded whatever a peer sends: it keeps the latest kMaxEntries entries
// (older ones are dropped and counted), a line written again right after itself (same
// level, same text) is folded into the earlier entry's repeat count, and a line longer
// than kMaxMessageLength is cut. Names that come from outside (remote-call names,
// template names) are cut further with LoggableName before they are formatted in.

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace pinehunt {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

struct LogEntry {
    LogLevel level;
    std::string message;
    int frame;        // the device's frame count when the line was first written
    int repeats = 1;  // how many times the line was written in a row
};

class DeviceLog {
  public:
    static constexpr size_t kMaxEntries = 4096;
    static constexpr size_t kMaxMessageLength = 2048;

    void Write(LogLevel level, std::string message, int frame);

    // Oldest first; at most kMaxEntries.
    const std::deque<LogEntry>& entries() const { return entries_; }
    // True when any entry of the given level contains the fragment.
    bool Contains(std::string_view fragment, LogLevel level = LogLevel::Info) const;
    // Lines of exactly that level written since the last Clear, folded repeats and
    // dropped entries included.
    int Count(LogLevel level) const;
    // Entries dropped to keep the bound, since the last Clear.
    uint64_t droppedEntries() const { return dropped_; }
    void Clear();

    // Lines below this level are kept but not printed.
    LogLevel echoLevel = LogLevel::Info;
    std::string deviceName;

  private:
    void EchoRepeats(const LogEntry& entry) const;

    std::deque<LogEntry> entries_;
    uint64_t dropped_ = 0;
    int counts_[3] = {0, 0, 0};
};

// A name from outside the program, cut to a readable length for a log line: longer names
// keep their first kMaxLoggedName bytes followed by "...(N bytes)".
inline constexpr size_t kMaxLoggedName = 64;
std::string LoggableName(std::string_view name);

// The game-facing log: writes to the current device's log.
namespace Log {
void Write(LogLevel level, std::string message);
inline void Info(std::string message) {
    Write(LogLevel::Info, std::move(message));
}
inline void Warning(std::string message) {
    Write(LogLevel::Warning, std::move(message));
}
inline void Error(std::string message) {
    Write(LogLevel::Error, std::move(message));
}

template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}
}  // namespace Log

// A programming or content error: prints the message and stops the program. Used where
// continuing would corrupt state; gameplay failures are logged instead.
[[noreturn]] void Fatal(std::string_view message);

}  // namespace pinehunt
