#pragma once
// How a room service keeps one client from flooding it: at most `limit` messages in any
// one-second window. Messages beyond it are dropped for the rest of the window (the
// window is a strike); a client with `strikesToDisconnect` strikes in a row, without a
// calm window between them, is to be disconnected.

#include <cstdint>

namespace pinehunt {

struct GuardStats {
    uint64_t malformedPackets = 0;     // framing broken: the rest of the packet dropped
    uint64_t malformedMessages = 0;    // a message that did not decode, or of no known kind
    uint64_t rateLimitedMessages = 0;  // over a client's limit, dropped
    uint64_t floodDisconnects = 0;     // clients closed for flooding
};

class MessageRateLimit {
  public:
    enum class Verdict { Pass, Drop, Disconnect };
    // One message at `now` (seconds). A limit of 0 or less lets everything pass.
    Verdict Admit(double now, int limit, int strikesToDisconnect);

  private:
    double windowStart_ = 0;
    bool started_ = false;
    int count_ = 0;
    int strikes_ = 0;
    bool struck_ = false;  // this window is over the limit
};

}  // namespace pinehunt
