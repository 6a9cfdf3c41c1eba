/*
 * Keeps a bounded log for each device and echoes it to stderr. Log::Write finds the current device
 * and hands the line to its DeviceLog with the frame count, or only prints when there is no
 * device. DeviceLog::Write cuts, counts, folds repeats, echoes and then stores, in that order.
 */
#include "platform/engine/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>  // _Exit

#include "platform/engine/Device.h"

namespace pinehunt {

namespace {
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Off:
            break;
    }
    return "?";
}
}  // namespace

// The first copy was printed when it was written, so five equal lines show once and then as "4
// more times". This runs only when a different line arrives.
void DeviceLog::EchoRepeats(const LogEntry& entry) const {
    if (entry.repeats > 1 && entry.level >= echoLevel) {
        std::fprintf(stderr, "[%s] %s: (the line above %d more times)\n", deviceName.c_str(),
                     LevelName(entry.level), entry.repeats - 1);
    }
}

void DeviceLog::Write(LogLevel level, std::string message, int frame) {
    // Off has no slot in counts_, so it must not reach the increment below.
    if (level == LogLevel::Off) return;
    // Cutting comes before the comparison, so a long line written twice still equals its stored,
    // shortened form and is folded.
    if (message.size() > kMaxMessageLength) {
        const size_t full = message.size();
        message.resize(kMaxMessageLength);
        message += fmt::format("...({} bytes)", full);
    }
    // Counted before folding, so repeats are included in Count.
    ++counts_[static_cast<int>(level)];
    if (!entries_.empty()) {
        LogEntry& last = entries_.back();
        if (last.level == level && last.message == message) {
            if (last.repeats < INT32_MAX) ++last.repeats;
            return;
        }
        EchoRepeats(last);
    }
    if (level >= echoLevel) {
        std::fprintf(stderr, "[%s] %s: %s\n", deviceName.c_str(), LevelName(level),
                     message.c_str());
    }
    if (entries_.size() >= kMaxEntries) {
        entries_.pop_front();
        ++dropped_;
    }
    entries_.push_back(LogEntry{level, std::move(message), frame});
}

bool DeviceLog::Contains(std::string_view fragment, LogLevel level) const {
    for (const auto& e : entries_) {
        // Entries above `level` match as well, and dropped entries are no longer searched.
        if (e.level >= level && e.message.find(fragment) != std::string::npos) return true;
    }
    return false;
}

int DeviceLog::Count(LogLevel level) const {
    if (level == LogLevel::Off) return 0;
    return counts_[static_cast<int>(level)];
}

void DeviceLog::Clear() {
    entries_.clear();
    dropped_ = 0;
    counts_[0] = counts_[1] = counts_[2] = 0;
}

std::string LoggableName(std::string_view name) {
    if (name.size() <= kMaxLoggedName) return std::string(name);
    return fmt::format("{}...({} bytes)", name.substr(0, kMaxLoggedName), name.size());
}

void Log::Write(LogLevel level, std::string message) {
    Device* device = Device::currentOrNull();
    if (device == nullptr) {
        // Outside any device (start-up, tools): print only.
        std::fprintf(stderr, "%s: %s\n", LevelName(level), message.c_str());
        return;
    }
    device->log().Write(level, std::move(message), device->time().frameCount);
}

void Fatal(std::string_view message) {
    std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    // _Exit runs no destructors or exit handlers and need not flush streams, so the message is
    // flushed by hand.
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace pinehunt
