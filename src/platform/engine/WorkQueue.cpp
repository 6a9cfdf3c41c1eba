/*
 * Collects work from other threads under a lock and runs it in batches on the main loop.
 */
#include "platform/engine/WorkQueue.h"

#include <exception>

#include "platform/engine/Log.h"

namespace pinehunt {

void WorkQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

void WorkQueue::RunPending() {
    {
        std::lock_guard lock(mutex_);
        // Items run from running_ without the lock, so one may call Post itself without deadlock
        // or disturbing the loop.
        running_.swap(queue_);
    }
    for (auto& work : running_) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error("Main-loop work failed: {}", e.what());
        }
    }
    running_.clear();
}

size_t WorkQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace pinehunt
