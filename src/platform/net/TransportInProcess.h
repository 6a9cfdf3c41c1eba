#pragma once
// The in-process transport: a client and the service in one process, joined by a shared
// Connection (Link.h) whose two one-way links deliver at the receiver's step with the
// simulated latency, jitter and loss. Runs on the run's virtual time: the client stamps
// its packets with the service's clock as of the service's last step.

#include <memory>

#include "platform/net/Link.h"
#include "platform/net/Transport.h"

namespace pinehunt {

class RoomService;

class InProcessServerLink final : public ServerLink {
  public:
    explicit InProcessServerLink(std::shared_ptr<Connection> conn) : conn_(std::move(conn)) {}
    void BeginStep(double now) override { conn_->serviceTime = now; }
    bool Receive(double now, Bytes& out) override { return conn_->up.Receive(now, out); }
    void Send(const Bytes& packet, bool reliable, double now) override {
        conn_->down.Send(packet, reliable, now);
    }
    bool closedByClient() const override { return conn_->closedByClient; }
    void Close(DisconnectCause cause) override {
        conn_->closedByService = true;
        conn_->serviceCloseCause = cause;
    }

  private:
    std::shared_ptr<Connection> conn_;
};

class InProcessClientLink final : public ClientLink {
  public:
    explicit InProcessClientLink(std::shared_ptr<Connection> conn) : conn_(std::move(conn)) {}
    ~InProcessClientLink() override { conn_->closedByClient = true; }
    void Send(const Bytes& packet, bool reliable) override {
        conn_->up.Send(packet, reliable, conn_->serviceTime);
    }
    bool Receive(Bytes& out) override { return conn_->down.Receive(conn_->serviceTime, out); }
    std::optional<DisconnectCause> closed() const override {
        if (!conn_->closedByService) return std::nullopt;
        return conn_->serviceCloseCause;
    }
    void Close() override { conn_->closedByClient = true; }
    void SetConditions(const LinkConditions& conditions) override {
        conn_->SetConditions(conditions);
    }
    uint64_t bytesSent() const override { return conn_->up.stats().bytesSent; }

  private:
    std::shared_ptr<Connection> conn_;
};

// Connects to a service of this process. The service must outlive the transport's use.
class InProcessTransport final : public ClientTransport {
  public:
    explicit InProcessTransport(RoomService& service) : service_(service) {}
    std::unique_ptr<ClientLink> Connect() override;

  private:
    RoomService& service_;
};

}  // namespace pinehunt
