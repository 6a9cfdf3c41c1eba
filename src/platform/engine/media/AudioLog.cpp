/*
 * Keeps a bounded log of sounds, from which the oldest go first, beside a running total that
 * dropping or clearing records never lowers.
 */
#include "platform/engine/media/AudioLog.h"

#include <limits>

namespace pinehunt {

void AudioHistory::Add(const AudioRecord& record) {
    if (total_ < std::numeric_limits<int64_t>::max()) ++total_;
    // With limit 0 the record still counts in the total but is not kept.
    if (limit_ == 0) {
        records_.clear();
        return;
    }
    records_.PushRecycled(limit_) = record;
}

int AudioHistory::Count(AudioAction action, const std::string& clip) const {
    int n = 0;
    for (const auto& r : records_) {
        if (r.action == action && (clip.empty() || r.clip == clip)) ++n;
    }
    return n;
}

void AudioHistory::setLimit(size_t limit) {
    limit_ = limit;
    while (records_.size() > limit_)
        records_.pop_front();
}

}  // namespace pinehunt
