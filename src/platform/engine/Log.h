#pragma once
// Per-device debug log. Every device keeps its own entries (tests read them) and echoes
// lines at or above its echo level with the device's name in front.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace pinehunt {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

struct LogEntry {
    LogLevel level;
    std::string message;
    int frame;  // the device's frame count when the line was written
};

class DeviceLog {
  public:
    void Write(LogLevel level, std::string message, int frame);

    const std::vector<LogEntry>& entries() const { return entries_; }
    // True when any entry of the given level contains the fragment.
    bool Contains(std::string_view fragment, LogLevel level = LogLevel::Info) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

    // Lines below this level are kept but not printed.
    LogLevel echoLevel = LogLevel::Info;
    std::string deviceName;

  private:
    std::vector<LogEntry> entries_;
};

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
