#pragma once
// Steps several devices in one process on virtual time. Each device has its own clock and
// frame length; Advance(seconds) runs every device's frames up to that point in virtual
// time, interleaved by their due times, with the room service (or any other process-wide
// participant) stepped between frames.
//
// With Options::realTime the same frames run on the wall clock: a frame does not start
// before its virtual start time has come in real time (the runner sleeps until then), and
// a runner that falls behind runs its frames back to back, each still of its own length,
// until it has caught up. Virtual time 0 is the wall clock at the first Advance.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Device.h"

namespace pinehunt {

class DeviceRunner {
  public:
    struct Options {
        uint64_t seed = 1;
        double frameTime = 1.0 / 60.0;
        std::filesystem::path dataDir;  // empty: stores in memory
        LogLevel echoLevel = LogLevel::Warning;
        bool realTime = false;
    };
    DeviceRunner() : DeviceRunner(Options{}) {}
    explicit DeviceRunner(Options options) : options_(std::move(options)) {}

    // Adds a device named `name` (or "device<N>") with the next index.
    Device& AddDevice(std::string name = "");
    // Gives one device its own frame length (a slower phone).
    void SetFrameTime(Device& device, double frameTime);
    // Runs before every device frame (the room service delivering between phones).
    void AddStepHook(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }

    // Runs frames until virtual time has advanced by `seconds`.
    void Advance(double seconds);
    // One frame of every device, in device order.
    void StepAll();
    // Frames until the predicate holds or `maxSeconds` pass; returns whether it held.
    bool AdvanceUntil(const std::function<bool()>& predicate, double maxSeconds);

    double now() const { return now_; }
    const std::vector<std::unique_ptr<Device>>& devices() const { return devices_; }
    Device& device(size_t i) { return *devices_.at(i); }

  private:
    struct Slot {
        double frameTime;
        double nextFrameAt;
    };
    void StepDevice(size_t i);
    // Real time: sleeps until the wall clock reaches virtual time `t`.
    void WaitForRealTime(double t);

    Options options_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<Slot> slots_;
    std::vector<std::function<void()>> hooks_;
    double now_ = 0;
    std::chrono::steady_clock::time_point realOrigin_{};
    bool realOriginSet_ = false;
};

}  // namespace pinehunt
