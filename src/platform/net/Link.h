#pragma once
// The in-process transport between one client and the room service: two one-way links
// that deliver packets at the receiver's frame boundary, in order, after a simulated
// latency with jitter. Loss drops unreliable packets (state streams); a reliable packet
// that "is lost" is delayed by a retransmission instead, so reliable traffic only ever
// arrives late, never out of order and never not at all. Every draw comes from a
// generator seeded by the service's seed and the connection number.

#include <cstdint>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/RingQueue.h"
#include "platform/net/NetTypes.h"
#include "platform/net/Value.h"

namespace pinehunt {

struct LinkConditions {
    double latency = 0;            // seconds, one way
    double jitter = 0;             // seconds, added uniformly in [0, jitter]
    double loss = 0;               // probability that a packet is lost, 0..1
    double retransmitDelay = 0.2;  // extra delay of a lost reliable packet
    bool blocked = false;          // nothing gets through (a pulled cable)
};

struct LinkStats {
    uint64_t packetsSent = 0;
    uint64_t bytesSent = 0;
    uint64_t packetsDropped = 0;
    uint64_t packetsRetransmitted = 0;
};

class LinkDirection {
  public:
    explicit LinkDirection(uint64_t seed) : random_(seed) {}

    // Queues a copy of a packet sent at `now` (service time). The sender keeps its buffer
    // (and its storage, for the next packet).
    void Send(const Bytes& packet, bool reliable, double now);
    // Takes the next packet due at `now`, if any, into `out`; the buffer `out` held is
    // kept for a later packet. A receiver that hands in buffers it is done with, and a
    // sender that keeps its own, leave the link nothing to allocate once buffers have
    // grown to the packets' size.
    bool Receive(double now, Bytes& out);
    bool empty() const { return queue_.empty(); }

    LinkConditions conditions;
    const LinkStats& stats() const { return stats_; }

  private:
    struct InFlight {
        double due;
        Bytes data;
    };
    Random random_;
    RingQueue<InFlight> queue_;
    std::vector<Bytes> spare_;  // emptied buffers, storage kept
    // Every buffer is given room for the largest packet so far (rounded up to a power of
    // two): whichever buffer the next packet gets, it rarely needs to grow.
    size_t largestPacket_ = 0;
    double lastDue_ = 0;
    LinkStats stats_;
};

// One client's connection to the service. Shared by both ends, so either may go away
// first: the other end sees the closed flag.
struct Connection {
    Connection(int id, uint64_t seed) : id(id), up(seed * 2 + 1), down(seed * 2 + 2) {}
    const int id;
    LinkDirection up;    // client -> service
    LinkDirection down;  // service -> client
    // The service's clock as of its last step; the client stamps its sends with it.
    double serviceTime = 0;
    bool closedByClient = false;
    bool closedByService = false;
    DisconnectCause serviceCloseCause = DisconnectCause::None;

    void SetConditions(const LinkConditions& c) {
        up.conditions = c;
        down.conditions = c;
    }
};

}  // namespace pinehunt
