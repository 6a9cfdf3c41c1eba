#pragma once
// The seam between the room service, its clients and whatever carries their packets: the
// in-process links (TransportInProcess.h, the default) or a network (EnetTransport.h).
// Both ends speak the one codec; a link moves whole packets, each either reliable and
// ordered (calls, properties, creations, room operations) or unreliable and sequenced
// (state streams: may be lost, never arrive out of order or twice).
//
// Everything here runs on the thread that steps the service or the client; no link is
// shared between threads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/Link.h"
#include "platform/net/NetTypes.h"
#include "platform/net/Value.h"

namespace pinehunt {

// The service's end of one client's connection. The service holds it from Accept until
// the connection is closed by either end.
class ServerLink {
  public:
    virtual ~ServerLink() = default;
    // The service's number for the connection (set when it accepts the link; logs and the
    // region summary use it).
    int id = 0;
    // Once per service step, before the service reads: `now` is the service's clock.
    virtual void BeginStep(double now) { (void)now; }
    // Takes the next packet that has arrived by `now`; false when there is none.
    virtual bool Receive(double now, Bytes& out) = 0;
    // The link copies what it keeps, so the caller may reuse `packet`'s storage.
    virtual void Send(const Bytes& packet, bool reliable, double now) = 0;
    // The client went away: it closed the connection, or the transport lost it.
    virtual bool closedByClient() const = 0;
    // The service closes the connection; what it sent before still reaches the client,
    // which then sees `cause`. Called once.
    virtual void Close(DisconnectCause cause) = 0;
};

// A client's end of its connection to the service. Owned by the client's NetworkClient.
class ClientLink {
  public:
    virtual ~ClientLink() = default;
    // Moves what the transport holds (incoming packets, connection events); the client
    // calls it before it receives and after it sends.
    virtual void Pump() {}
    // As the service's Send: the caller keeps `packet`'s storage.
    virtual void Send(const Bytes& packet, bool reliable) = 0;
    // Takes the next packet that has arrived; false when there is none.
    virtual bool Receive(Bytes& out) = 0;
    // The cause, once the service closed the connection or the transport lost it. Packets
    // that arrived before remain to be received.
    virtual std::optional<DisconnectCause> closed() const = 0;
    // The client leaves; the link sends nothing more. The service sees the client go.
    virtual void Close() = 0;
    // Simulated latency, jitter and loss: only the in-process link has them.
    virtual void SetConditions(const LinkConditions& conditions) { (void)conditions; }
    // Payload bytes handed to Send over this connection.
    virtual uint64_t bytesSent() const = 0;
};

// Makes a client's connections to one service.
class ClientTransport {
  public:
    virtual ~ClientTransport() = default;
    // A new connection being opened, or nullptr when none can be opened at all (the
    // service does not accept any, an address that does not resolve); the client then
    // reports ExceptionOnConnect.
    virtual std::unique_ptr<ClientLink> Connect() = 0;
    // A connection to another server of the same shared lobby ("HOST:PORT" and its public
    // key in hex, from a Redirect); nullptr when the transport reaches only its one service.
    virtual std::unique_ptr<ClientLink> ConnectTo(const std::string& address,
                                                  const std::string& serverKey) {
        (void)address;
        (void)serverKey;
        return nullptr;
    }
};

}  // namespace pinehunt
