#pragma once
// The analytics service of one device: logs an event by name, with parameters where the
// caller gives them. Events are kept in memory (tests and the simulator read them) and,
// when the device has a data directory, appended as one JSON line each to
// <data-dir>/<device>/analytics.jsonl:
//
//   {"event":"Splash_Scene","params":{},"time":12.5}
//
// `time` is the device's unscaled virtual time. A file that cannot be opened or written is
// logged once and the events stay in memory. Main loop only.

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Device.h"

namespace pinehunt {

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
    double time = 0;
};

class AnalyticsService : public DeviceService {
  public:
    AnalyticsService() = default;
    ~AnalyticsService() override;

    static AnalyticsService& Of(Device& device) { return device.Service<AnalyticsService>(); }

    void LogEvent(const std::string& name, std::map<std::string, std::string> parameters = {});

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    int Count(const std::string& name) const;
    // The JSON-lines file, or empty when the device keeps no files.
    std::filesystem::path filePath() const;

    // One event as its JSON line (without the line end).
    static std::string ToJsonLine(const AnalyticsEvent& event);

  private:
    void Append(const AnalyticsEvent& event);

    std::vector<AnalyticsEvent> events_;
    std::FILE* file_ = nullptr;
    bool fileFailed_ = false;
};

}  // namespace pinehunt
