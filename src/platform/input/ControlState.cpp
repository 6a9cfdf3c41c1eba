/*
 * Stamps input with its frame number and answers for the frame before the one asked about.
 * Sequence numbers order a press and a release that share a frame.
 */
#include "platform/input/ControlState.h"

#include <cmath>

namespace pinehunt {

void ButtonState::Press(int frame) {
    if (down_) return;  // a second finger on a held control changes nothing
    down_ = true;
    pressFrame_ = frame;
    pressSeq_ = ++seq_;
}

void ButtonState::Release(int frame) {
    if (!down_) return;
    down_ = false;
    releaseFrame_ = frame;
    releaseSeq_ = ++seq_;
}

bool ButtonState::held(int frame) const {
    if (pressSeq_ == 0 || pressFrame_ > frame - 1) return false;
    // A release and then a new press, both in frame 5, leave pressSeq_ higher, so held(6) is true.
    const bool releasedSince = releaseSeq_ > pressSeq_ && releaseFrame_ <= frame - 1;
    return !releasedSince;
}

void AxisAccumulator::Add(int frame, float amount) {
    if (!std::isfinite(amount)) return;
    if (current_.frame != frame) {
        // Amounts arriving in the current frame must not overwrite the previous frame's sum, which
        // is still being read.
        previous_ = current_;
        current_ = Bucket{frame, 0};
    }
    current_.sum += amount;
}

float AxisAccumulator::Read(int frame) const {
    if (current_.frame == frame - 1) return current_.sum;
    if (previous_.frame == frame - 1) return previous_.sum;
    return 0;
}

}  // namespace pinehunt
