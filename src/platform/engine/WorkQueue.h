#pragma once
// Work handed to a device's main loop from any thread. Items run on a following frame, at
// the start of the frame, each once, in the order they arrived.

#include <functional>
#include <mutex>
#include <vector>

namespace pinehunt {

class WorkQueue {
  public:
    // Thread-safe.
    void Post(std::function<void()> work);
    // Main loop only: runs everything posted before this call; work posted while it runs
    // waits for the next frame.
    void RunPending();
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
};

}  // namespace pinehunt
