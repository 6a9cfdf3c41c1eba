/*
 * Keeps each event in memory and mirrors it to a file that is opened at the first event and held
 * open until destruction. LogEvent stamps the event with the time, and Append writes the line
 * built by ToJsonLine. The first failed open or write sets fileFailed_, which ends file output for
 * good while events_ keeps growing.
 */
#include "platform/analytics/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace pinehunt {

AnalyticsService::~AnalyticsService() {
    if (file_ != nullptr) std::fclose(file_);
}

std::filesystem::path AnalyticsService::filePath() const {
    const DeviceConfig& c = device().config();
    // The empty path tells Append to skip the file without marking it as failed.
    if (c.dataDir.empty()) return {};
    return c.dataDir / c.name / "analytics.jsonl";
}

void AnalyticsService::LogEvent(const std::string& name,
                                std::map<std::string, std::string> parameters) {
    AnalyticsEvent event{name, std::move(parameters), device().time().unscaledTime};
    // Append must come first, because the move below empties the event.
    Append(event);
    events_.push_back(std::move(event));
}

int AnalyticsService::Count(const std::string& name) const {
    int n = 0;
    for (const AnalyticsEvent& e : events_)
        n += e.name == name ? 1 : 0;
    return n;
}

std::string AnalyticsService::ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::json line;
    line["event"] = event.name;
    // Without this, an event with no parameters would be written with null instead of {}.
    line["params"] = nlohmann::json::object();
    for (const auto& [key, value] : event.parameters)
        line["params"][key] = value;
    line["time"] = event.time;
    // Names come from content and callers; invalid UTF-8 is replaced, never thrown.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsService::Append(const AnalyticsEvent& event) {
    if (fileFailed_) return;
    const std::filesystem::path path = filePath();
    if (path.empty()) return;
    if (file_ == nullptr) {
        // The error code keeps directory creation from throwing; if it fails, fopen fails too and
        // is handled below.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        file_ = std::fopen(path.c_str(), "a");
        if (file_ == nullptr) {
            fileFailed_ = true;
            Log::Error("analytics: cannot open {}; events are kept in memory only", path.string());
            return;
        }
    }
    const std::string line = ToJsonLine(event) + "\n";
    // Flushing each line hands it to the system at once, so a later crash of the process does not
    // lose it.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
        fileFailed_ = true;
        Log::Error("analytics: cannot write {}; events are kept in memory only", path.string());
    }
}

}  // namespace pinehunt
