#pragma once
// The advertising service's own thread, on which every report (load result, show events,
// reward, start completion) arrives, as a real service's do. The service hands it the
// reports due in a frame as one batch and waits until they have run, so reports reach the
// game in a repeatable order while still arriving off the main loop.
//
// RunBatch is called by one thread at a time (the device's main loop). Reports must not
// touch game state: they store values and post work to the main loop.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pinehunt {

class ReportThread {
  public:
    ReportThread() = default;
    ~ReportThread();
    ReportThread(const ReportThread&) = delete;
    ReportThread& operator=(const ReportThread&) = delete;

    // Runs every report on the thread, in order, and returns when the last has run. The
    // thread starts with the first batch. A report that throws is caught and counted.
    void RunBatch(std::vector<std::function<void()>> reports);
    // The thread's id (default-constructed before the first batch).
    std::thread::id id() const;
    int failedReports() const;

  private:
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::function<void()>> batch_;
    bool hasBatch_ = false;
    bool stop_ = false;
    int failed_ = 0;
    std::thread thread_;
};

}  // namespace pinehunt
