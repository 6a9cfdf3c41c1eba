#pragma once
// At most `lines` lines in any `windowSeconds` of time: a sliding window over the times
// of the lines let through. Times are the caller's clock (unscaled, so a paused game
// does not stretch the window).

#include <cstddef>
#include <deque>

namespace pinehunt {

class LineRateLimit {
  public:
    LineRateLimit(size_t lines, double windowSeconds) : lines_(lines), window_(windowSeconds) {}

    // True (and counted) when a line at `now` stays within the limit.
    bool Allow(double now) {
        while (!times_.empty() && now - times_.front() >= window_)
            times_.pop_front();
        if (times_.size() >= lines_) return false;
        times_.push_back(now);
        return true;
    }

  private:
    size_t lines_;
    double window_;
    std::deque<double> times_;
};

}  // namespace pinehunt
