/*
 * Runs the frames of several devices on the calling thread. The vectors devices_ and slots_ run in
 * parallel, so one index gives both a device and its schedule. Advance, AdvanceUntil and StepAll
 * all end in StepDevice, which calls the hooks, runs the frame and then moves that device's due
 * time on by its own frame length.
 */
#include "platform/engine/Runner.h"

#include <algorithm>
#include <limits>
#include <thread>

namespace pinehunt {

Device& DeviceRunner::AddDevice(std::string name) {
    const int index = static_cast<int>(devices_.size());
    DeviceConfig config;
    config.name = name.empty() ? "device" + std::to_string(index) : std::move(name);
    config.index = index;
    config.runSeed = options_.seed;
    config.dataDir = options_.dataDir;
    config.echoLevel = options_.echoLevel;
    devices_.push_back(std::make_unique<Device>(std::move(config)));
    // The first frame is due at now_, so a device added late does not run the time it missed.
    slots_.push_back(Slot{options_.frameTime, now_});
    return *devices_.back();
}

void DeviceRunner::SetFrameTime(Device& device, double frameTime) {
    for (size_t i = 0; i < devices_.size(); ++i) {
        if (devices_[i].get() == &device) slots_[i].frameTime = frameTime;
    }
}

void DeviceRunner::StepDevice(size_t i) {
    for (auto& hook : hooks_)
        hook();
    devices_[i]->Frame(static_cast<float>(slots_[i].frameTime));
    slots_[i].nextFrameAt += slots_[i].frameTime;
}

void DeviceRunner::StepAll() {
    for (size_t i = 0; i < devices_.size(); ++i)
        StepDevice(i);
    double earliest = std::numeric_limits<double>::max();
    for (const Slot& s : slots_)
        earliest = std::min(earliest, s.nextFrameAt);
    if (!slots_.empty()) now_ = std::max(now_, earliest);
}

// Runs only frames that end by `end`. With frames of 0.1 s, Advance(0.25) from 0 runs those due at
// 0 and 0.1; the one due at 0.2 would end at 0.3 and is left to a later call.
void DeviceRunner::Advance(double seconds) {
    const double end = now_ + seconds;
    for (;;) {
        // The device whose next frame is due first; ties go to the lower index.
        size_t next = devices_.size();
        for (size_t i = 0; i < devices_.size(); ++i) {
            // Frame lengths such as 1/60 are not exact in binary: a frame that ends within a
            // thousandth of a frame of `end` belongs to this call.
            const Slot& s = slots_[i];
            if (s.nextFrameAt + s.frameTime > end + s.frameTime * 1e-3) continue;
            if (next == devices_.size() || slots_[i].nextFrameAt < slots_[next].nextFrameAt)
                next = i;
        }
        if (next == devices_.size()) break;
        if (options_.realTime) WaitForRealTime(slots_[next].nextFrameAt);
        now_ = slots_[next].nextFrameAt;
        StepDevice(next);
    }
    now_ = end;
}

void DeviceRunner::WaitForRealTime(double t) {
    using Clock = std::chrono::steady_clock;
    if (!realOriginSet_) {
        // Puts virtual now_ at the present moment. It is set once, so a late runner keeps its
        // schedule and can catch up.
        realOrigin_ = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(now_));
        realOriginSet_ = true;
    }
    const auto due =
        realOrigin_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t));
    if (Clock::now() < due) std::this_thread::sleep_until(due);
}

bool DeviceRunner::AdvanceUntil(const std::function<bool()>& predicate, double maxSeconds) {
    const double step = options_.frameTime;
    // Whole steps only: with steps of 0.25 s, a maxSeconds of 0.6 allows three, 0.75 s in all.
    for (double t = 0; t < maxSeconds; t += step) {
        if (predicate()) return true;
        Advance(step);
    }
    return predicate();
}

}  // namespace pinehunt
