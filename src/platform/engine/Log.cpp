#include "platform/engine/Log.h"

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

void DeviceLog::Write(LogLevel level, std::string message, int frame) {
    if (level >= echoLevel && level != LogLevel::Off) {
        std::fprintf(stderr, "[%s] %s: %s\n", deviceName.c_str(), LevelName(level),
                     message.c_str());
    }
    entries_.push_back(LogEntry{level, std::move(message), frame});
}

bool DeviceLog::Contains(std::string_view fragment, LogLevel level) const {
    for (const auto& e : entries_) {
        if (e.level >= level && e.message.find(fragment) != std::string::npos) return true;
    }
    return false;
}

int DeviceLog::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_)
        n += e.level == level ? 1 : 0;
    return n;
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
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace pinehunt
