/*
 * Passes batches from the calling thread to one worker, using hasBatch_ under the mutex: RunBatch
 * sets it and sleeps, Loop runs the reports, then clears it and wakes the caller.
 */
#include "platform/ads/ReportThread.h"

namespace pinehunt {

ReportThread::~ReportThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ReportThread::RunBatch(std::vector<std::function<void()>> reports) {
    if (reports.empty()) return;
    std::unique_lock lock(mutex_);
    // A new thread blocks on the mutex held here until the wait below releases it, then finds
    // hasBatch_ already set.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    batch_ = std::move(reports);
    hasBatch_ = true;
    wake_.notify_all();
    done_.wait(lock, [this] { return !hasBatch_; });
}

std::thread::id ReportThread::id() const {
    std::lock_guard lock(mutex_);
    return thread_.get_id();
}

int ReportThread::failedReports() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void ReportThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return hasBatch_ || stop_; });
        if (stop_) return;
        std::vector<std::function<void()>> reports = std::move(batch_);
        batch_.clear();
        // Reports run unlocked, so one may call id() or failedReports() without deadlock; failures
        // are counted locally until the lock is retaken.
        lock.unlock();
        int failed = 0;
        for (auto& report : reports) {
            try {
                report();
            } catch (...) {
                ++failed;  // a report's receiver is the game's; the service goes on
            }
        }
        lock.lock();
        failed_ += failed;
        hasBatch_ = false;
        done_.notify_all();
    }
}

}  // namespace pinehunt
