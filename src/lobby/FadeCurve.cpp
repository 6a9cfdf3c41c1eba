/*
 * Evaluates a curve of straight segments between keys; a curve with no keys returns the time
 * unchanged.
 */
#include "lobby/FadeCurve.h"

namespace pinehunt {

float FadeCurve::Evaluate(float time) const {
    if (keys_.empty()) return time;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    for (size_t i = 1; i < keys_.size(); ++i) {
        const Key& a = keys_[i - 1];
        const Key& b = keys_[i];
        if (time > b.time) continue;
        const float span = b.time - a.time;
        if (span <= 0) return b.value;
        // With keys (0.5, 0.2) and (1, 1), time 0.75 gives 0.2 + 0.8 * 0.25 / 0.5 = 0.6.
        return a.value + (b.value - a.value) * (time - a.time) / span;
    }
    return keys_.back().value;
}

}  // namespace pinehunt
