#pragma once
// Where every analytics event of the program is sent: the ad manager's LogEvent. Bound by
// the ad manager for its lifetime; with none bound an event is dropped (logged once).
// Calls run on the main loop with the device current and never call back.

#include <string>

#include "platform/engine/Port.h"

namespace pinehunt {

class AnalyticsPort {
  public:
    virtual ~AnalyticsPort() = default;
    // LogEvent(Information): one event by its exact name.
    virtual void LogEvent(const std::string& information) = 0;
};

class NullAnalyticsPort final : public AnalyticsPort {
  public:
    void LogEvent(const std::string&) override {}
};

inline const Port<AnalyticsPort, NullAnalyticsPort> analyticsPort{"analytics (ad manager)"};

}  // namespace pinehunt
