#include "platform/net/ServerGuard.h"

namespace pinehunt {

MessageRateLimit::Verdict MessageRateLimit::Admit(double now, int limit, int strikesToDisconnect) {
    if (limit <= 0) return Verdict::Pass;
    if (!started_ || now >= windowStart_ + 1.0) {
        // A window that stayed under the limit forgives the earlier strikes; windows in
        // which nothing arrived count as calm too.
        if (!struck_ || now >= windowStart_ + 2.0) strikes_ = 0;
        started_ = true;
        windowStart_ = now;
        count_ = 0;
        struck_ = false;
    }
    if (count_ < limit) {
        ++count_;
        return Verdict::Pass;
    }
    if (!struck_) {
        struck_ = true;
        ++strikes_;
    }
    return strikes_ >= strikesToDisconnect ? Verdict::Disconnect : Verdict::Drop;
}

}  // namespace pinehunt
