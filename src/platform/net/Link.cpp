/*
 * Send fixes a packet's arrival time when it is queued, and Receive hands out the front packet
 * once that time has come. Buffers go round between the two through spare_.
 */
#include "platform/net/Link.h"

#include <algorithm>
#include <bit>

namespace pinehunt {

void LinkDirection::Send(const Bytes& packet, bool reliable, double now) {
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
        // With latency 0.05, no jitter and the default 0.2, a lost packet sent at 0 is due at 0.3.
        delay += conditions.retransmitDelay + conditions.latency;
    }
    // In order per sender: a packet never overtakes the one before it.
    const double due = std::max(now + delay, lastDue_);
    // Due times therefore never fall along the queue, so Receive need look only at the front.
    lastDue_ = due;
    Bytes copy;
    if (!spare_.empty()) {
        copy = std::move(spare_.back());
        spare_.pop_back();
    }
    largestPacket_ = std::max(largestPacket_, std::bit_ceil(packet.size()));
    if (copy.capacity() < largestPacket_) copy.reserve(largestPacket_);
    copy.assign(packet.begin(), packet.end());
    queue_.push_back(InFlight{due, std::move(copy)});
}

bool LinkDirection::Receive(double now, Bytes& out) {
    if (queue_.empty() || queue_.front().due > now + 1e-12) return false;
    Bytes& data = queue_.front().data;
    out.swap(data);
    // After the swap this is the caller's old buffer; one without storage would save no
    // allocation.
    if (data.capacity() > 0) {
        data.clear();
        spare_.push_back(std::move(data));
    }
    queue_.pop_front();
    return true;
}

}  // namespace pinehunt
