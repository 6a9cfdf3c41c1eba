#include "platform/net/Link.h"

#include <algorithm>

namespace pinehunt {

void LinkDirection::Send(Bytes packet, bool reliable, double now) {
    if (packet.empty()) return;
    ++stats_.packetsSent;
    stats_.bytesSent += packet.size();
    if (conditions.blocked) {
        ++stats_.packetsDropped;
        return;
    }
    double delay = conditions.latency;
    if (conditions.jitter > 0) delay += conditions.jitter * random_.value();
    if (conditions.loss > 0 && random_.value() < conditions.loss) {
        if (!reliable) {
            ++stats_.packetsDropped;
            return;
        }
        ++stats_.packetsRetransmitted;
        delay += conditions.retransmitDelay + conditions.latency;
    }
    // In order per sender: a packet never overtakes the one before it.
    const double due = std::max(now + delay, lastDue_);
    lastDue_ = due;
    queue_.push_back(InFlight{due, std::move(packet)});
}

bool LinkDirection::Receive(double now, Bytes& out) {
    if (queue_.empty() || queue_.front().due > now + 1e-12) return false;
    out = std::move(queue_.front().data);
    queue_.pop_front();
    return true;
}

}  // namespace pinehunt
