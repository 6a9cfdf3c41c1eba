/*
 * Carries packets between clients and the room service over ENet, sealed by a SecureSession. On
 * the client, Connect and ConnectTo open a host with one peer; Pump then drives it, sending the
 * hello, checking the key in the server's answer and releasing the packets that waited for it. On
 * the server, Poll turns ENet events into calls on one Link per peer, and the service is offered a
 * link once its handshake is answered. Opened payloads wait in the link's inbox until Receive
 * takes them. ENet queues what is sent until the host is serviced or flushed, so Pump, Poll and
 * Flush have to be called regularly.
 */
#include "platform/net/EnetTransport.h"

#include <enet/enet.h>
#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/net/RoomService.h"

namespace pinehunt {

namespace {

// Timeouts of an ENet peer (milliseconds): a server that stops answering is given up
// after about 10 s, as the client's own timeout would.
constexpr enet_uint32 kTimeoutLimit = 32;
// Until the minimum has passed, failed resends alone do not drop a peer; at the maximum it is
// dropped whatever the limit says.
constexpr enet_uint32 kTimeoutMinimumMs = 5000;
constexpr enet_uint32 kTimeoutMaximumMs = 10000;
// A server that has not answered the handshake by then is not there (ENet itself would
// try for as long as its timeouts allow).
constexpr std::chrono::seconds kConnectDeadline{5};

// The data of a disconnect event is the cause number the server gave in Link::Close. ENet reports
// 0 for a timeout, so 0 becomes ClientTimeout, as does a number beyond InvalidAuthentication, the
// highest let through to the cast. Before the handshake is done the number is not looked at.
DisconnectCause CauseFromData(enet_uint32 data, bool wasConnected) {
    if (!wasConnected) return DisconnectCause::ExceptionOnConnect;
    if (data == 0 || data > static_cast<enet_uint32>(DisconnectCause::InvalidAuthentication)) {
        return DisconnectCause::ClientTimeout;
    }
    return static_cast<DisconnectCause>(data);
}

// A packet sealed straight into ENet's buffer.
ENetPacket* MakeSealedPacket(SecureSession& session, const uint8_t* data, size_t size,
                             bool reliable) {
    // The channel is an input to the seal, and the receiver opens with the channel the packet
    // arrived on, so this must be the one it is sent on.
    const uint8_t channel = reliable ? kEnetReliableChannel : kEnetStreamChannel;
    // With null data ENet allocates without copying, and Seal fills the buffer; the size must
    // include kOverhead.
    ENetPacket* p = enet_packet_create(nullptr, size + SecureSession::kOverhead,
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (p != nullptr) session.Seal(channel, data, size, p->data);
    return p;
}

void SendSealed(ENetPeer* peer, SecureSession& session, const Bytes& packet, bool reliable) {
    ENetPacket* p = MakeSealedPacket(session, packet.data(), packet.size(), reliable);
    if (p == nullptr) return;
    // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
    // destroy.
    if (enet_peer_send(peer, reliable ? kEnetReliableChannel : kEnetStreamChannel, p) != 0) {
        enet_packet_destroy(p);
    }
}

// For the handshake messages, which go before both sides have a session. They are sent reliably
// because nothing here repeats a lost one.
void SendPlain(ENetPeer* peer, const Bytes& packet) {
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
    if (p != nullptr && enet_peer_send(peer, kEnetReliableChannel, p) != 0) enet_packet_destroy(p);
}

// ENet needs no set-up on this platform beyond enet_initialize, which is cheap and may be
// called once per host.
bool InitializeEnet() {
    return enet_initialize() == 0;
}

// The client's end of one connection. It owns the ENet host, and the peer lives inside that host.
// A null peer_ means the connection is over and closed_ says why; while it is set,
// session_.ready() separates the handshake from normal traffic.
class EnetClientLink final : public ClientLink {
  public:
    EnetClientLink(ENetHost* host, ENetPeer* peer, std::string address,
                   std::shared_ptr<ServerTrust> trust, std::optional<LinkKey> hopKey)
        : host_(host),
          peer_(peer),
          connectBy_(std::chrono::steady_clock::now() + kConnectDeadline),
          address_(std::move(address)),
          trust_(std::move(trust)),
          hopKey_(hopKey) {}
    ~EnetClientLink() override {
        // Close needs the peer and the socket, and both go with the host.
        Close();
        enet_host_destroy(host_);
    }

    void Pump() override {
        if (peer_ == nullptr) return;
        ENetEvent event;
        // A timeout of 0 takes what is there without blocking. peer_ is tested again each round
        // because a refusal or a disconnect inside the loop sets it to null.
        while (peer_ != nullptr && enet_host_service(host_, &event, 0) > 0) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    SendPlain(peer_, handshake_.Hello());
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    Received(event.channelID, event.packet->data, event.packet->dataLength);
                    // A received packet belongs to the receiver of the event; by now Received has
                    // taken out what it keeps.
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    // Whether the session was ready decides between a failed connect and a lost
                    // connection.
                    closed_ = CauseFromData(event.data, session_.ready());
                    peer_ = nullptr;
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
        // The deadline covers the ENet connect and the handshake together, so a server that
        // connects but does not answer the hello is given up too.
        if (peer_ != nullptr && !session_.ready() &&
            std::chrono::steady_clock::now() > connectBy_) {
            enet_peer_reset(peer_);
            peer_ = nullptr;
            closed_ = DisconnectCause::ExceptionOnConnect;
            return;
        }
        // Sends what this pass queued, such as the hello or the packets that waited, without
        // leaving it for the next Pump.
        if (peer_ != nullptr) enet_host_flush(host_);
    }

    void Send(const Bytes& packet, bool reliable) override {
        if (peer_ == nullptr || packet.empty()) return;
        // Counts the payload before sealing, and at the time of the call, even if the packet has
        // to wait for the handshake.
        sent_ += packet.size();
        if (!session_.ready()) {
            // Nothing of the game goes before the handshake is done.
            waiting_.emplace_back(packet, reliable);
            return;
        }
        SendSealed(peer_, session_, packet, reliable);
    }

    bool Receive(Bytes& out) override {
        // Does not look at peer_, so payloads that came before a disconnect can still be taken
        // afterwards.
        if (inbox_.empty()) return false;
        out = std::move(inbox_.front());
        inbox_.pop_front();
        return true;
    }

    std::optional<DisconnectCause> closed() const override { return closed_; }

    void Close() override {
        if (peer_ == nullptr) return;
        // Sent at once, unacknowledged: the server also notices by its timeout.
        enet_peer_disconnect_now(peer_, 0);
        // ENet raises no disconnect event after disconnect_now, so the state is settled here.
        peer_ = nullptr;
        if (!closed_) closed_ = DisconnectCause::DisconnectByClientLogic;
    }

    uint64_t bytesSent() const override { return sent_; }

  private:
    // Before the session is ready the one packet of use is the server's handshake answer; after
    // that everything must open under the session. A packet that fails either test is dropped and
    // the connection stays up.
    void Received(uint8_t channel, const uint8_t* data, size_t size) {
        if (session_.ready()) {
            Bytes payload;
            const SealedPacket verdict = session_.Open(channel, data, size, payload);
            if (verdict == SealedPacket::Open) {
                inbox_.push_back(std::move(payload));
            } else {
                Log::Warning("a packet from {} dropped ({})", address_,
                             verdict == SealedPacket::Replayed ? "replayed" : "it does not open");
            }
            return;
        }
        LinkKey serverKey{};
        // An answer on the other channel, or one without a readable key, is ignored; the deadline
        // in Pump still runs.
        if (channel != kEnetReliableChannel ||
            !ClientHandshake::ServerKeyOf(data, size, serverKey)) {
            Log::Warning("a packet from {} before the handshake dropped", address_);
            return;
        }
        std::string error;
        bool trusted = true;
        // A key given for a hop must match exactly and takes the place of the check against known
        // servers. Without one, known.Check decides by address and key and supplies the error
        // text.
        if (hopKey_) {
            trusted = *hopKey_ == serverKey;
            if (!trusted) {
                error = fmt::format(
                    "the server at {} shows key {}, not the key {} the lobby gave for it; refused",
                    address_, LinkKeyHex(serverKey), LinkKeyHex(*hopKey_));
            }
        } else {
            trusted = trust_->known.Check(address_, serverKey, error);
        }
        if (!trusted) return Refuse(error);
        // Comes after the key is accepted: up to here the server has merely shown the key, and
        // Finish fails if it does not hold it.
        if (!handshake_.Finish(data, size, session_)) {
            return Refuse(fmt::format("the server at {} does not hold the key {} it shows; refused",
                                      address_, LinkKeyHex(serverKey)));
        }
        // Sent in the order they were queued and before any later Send, which now bypasses the
        // queue.
        for (auto& [packet, reliable] : waiting_)
            SendSealed(peer_, session_, packet, reliable);
        waiting_.clear();
    }

    void Refuse(const std::string& error) {
        Log::Error(error);
        // Leaves the reason with the shared ServerTrust, where its other holders can read it;
        // closed_ has room just for a cause.
        trust_->refusal = error;
        enet_peer_disconnect_now(peer_, 0);
        peer_ = nullptr;
        closed_ = DisconnectCause::ExceptionOnConnect;
        waiting_.clear();
    }

    ENetHost* host_;
    // Null once the connection is over; calls on the peer are guarded by this.
    ENetPeer* peer_;
    std::chrono::steady_clock::time_point connectBy_;
    std::string address_;
    std::shared_ptr<ServerTrust> trust_;
    std::optional<LinkKey> hopKey_;
    ClientHandshake handshake_;
    SecureSession session_;
    std::optional<DisconnectCause> closed_;
    // Packets sent before the handshake was done, each with its reliable flag.
    std::vector<std::pair<Bytes, bool>> waiting_;
    std::deque<Bytes> inbox_;
    uint64_t sent_ = 0;
};

}  // namespace

// Writes host and port only on success and error only on failure.
bool ParseHostPort(std::string_view text, std::string& host, uint16_t& port, std::string& error) {
    // Splits at the last colon, so everything before it, further colons included, becomes the
    // host.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) {
        error = fmt::format("'{}' is not HOST:PORT", text);
        return false;
    }
    const std::string_view portText = text.substr(colon + 1);
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // The parse must reach the end of the text, which refuses "80x". The upper bound protects the
    // cast below: 65536 would become 0.
    if (ec != std::errc() || ptr != portText.data() + portText.size() || value == 0 ||
        value > 65535) {
        error = fmt::format("'{}' is not a port from 1 to 65535", portText);
        return false;
    }
    host = std::string(text.substr(0, colon));
    port = static_cast<uint16_t>(value);
    return true;
}

// A null trust is replaced by a fresh one, because the links use it without a test.
EnetClientTransport::EnetClientTransport(std::string host, uint16_t port,
                                         std::shared_ptr<ServerTrust> trust)
    : host_(std::move(host)),
      port_(port),
      trust_(trust != nullptr ? std::move(trust) : std::make_shared<ServerTrust>()) {}

std::unique_ptr<ClientLink> EnetClientTransport::Connect() {
    return Open(host_, port_, std::nullopt);
}

// Both texts are parsed before a socket is opened, and a null result means that no connection was
// started.
std::unique_ptr<ClientLink> EnetClientTransport::ConnectTo(const std::string& address,
                                                           const std::string& serverKey) {
    std::string host;
    uint16_t port = 0;
    std::string error;
    if (!ParseHostPort(address, host, port, error)) {
        Log::Warning("A server sent the client to {}", error);
        return nullptr;
    }
    LinkKey key{};
    if (!ParseLinkKey(serverKey, key)) {
        // The lobby always names the key; a hop without one would trust whoever answers.
        Log::Warning("A server sent the client to {} without its key", address);
        return nullptr;
    }
    return Open(host, port, key);
}

// Returns as soon as the connect request is on its way; success or failure shows later through the
// link's Pump and closed. Each early return gives back what was created before it.
std::unique_ptr<ClientLink> EnetClientTransport::Open(const std::string& hostName, uint16_t port,
                                                      std::optional<LinkKey> hopKey) {
    if (!InitializeEnet()) return nullptr;
    ENetAddress address{};
    if (enet_address_set_host(&address, hostName.c_str()) != 0) {
        Log::Warning("The server '{}' could not be found", hostName);
        return nullptr;
    }
    address.port = port;
    // A null address makes a host that accepts no incoming connections; it has one peer, and the
    // zeros leave bandwidth unlimited.
    ENetHost* host = enet_host_create(nullptr, 1, kEnetChannels, 0, 0);
    if (host == nullptr) {
        Log::Warning("No socket for a connection to {}:{}", hostName, port);
        return nullptr;
    }
    ENetPeer* peer = enet_host_connect(host, &address, kEnetChannels, 0);
    if (peer == nullptr) {
        enet_host_destroy(host);
        return nullptr;
    }
    enet_peer_timeout(peer, kTimeoutLimit, kTimeoutMinimumMs, kTimeoutMaximumMs);
    // Sends the connect request now, not at the first Pump. From the next line on the link owns
    // the host.
    enet_host_flush(host);
    return std::make_unique<EnetClientLink>(host, peer, fmt::format("{}:{}", hostName, port),
                                            trust_, hopKey);
}

// --- server -----------------------------------------------------------------------------

class EnetServer::Link final : public ServerLink {
  public:
    Link(ENetPeer* peer, Stats& stats, std::chrono::steady_clock::time_point handshakeBy)
        : peer_(peer), stats_(stats), handshakeBy_(handshakeBy) {}

    bool Receive(double, Bytes& out) override {
        if (inbox_.empty()) return false;
        out = std::move(inbox_.front());
        inbox_.pop_front();
        return true;
    }
    void Send(const Bytes& packet, bool reliable, double) override {
        // Unlike the client's link this one queues nothing before the handshake, since the service
        // does not get the link until then.
        if (peer_ == nullptr || closing_ || packet.empty() || !session_.ready()) return;
        ++stats_.packetsOut;
        stats_.bytesOut += packet.size();
        SendSealed(peer_, session_, packet, reliable);
    }
    // Set for any end of the connection, a timeout or a finished Close included.
    bool closedByClient() const override { return gone_; }
    void Close(DisconnectCause cause) override {
        if (peer_ == nullptr || closing_) return;
        // peer_ stays until ENet reports the disconnect; meanwhile this flag stops further sends
        // and arrivals.
        closing_ = true;
        inbox_.clear();
        // Lets packets already queued go out first. The cause travels as the event data that
        // CauseFromData reads on the client.
        enet_peer_disconnect_later(peer_, static_cast<enet_uint32>(cause));
    }

    // A packet that came on `channel`; false when the service is to see the connection
    // now (its handshake has just been answered).
    bool Arrived(const ServerIdentity& identity, uint8_t channel, const uint8_t* data,
                 size_t size) {
        if (closing_) return false;
        if (!session_.ready()) {
            Bytes reply;
            // A packet that is no valid hello is counted and dropped; the peer may try again until
            // its handshake time runs out.
            if (channel != kEnetReliableChannel ||
                !AnswerHandshake(identity, data, size, reply, session_)) {
                ++stats_.beforeHandshakePackets;
                return false;
            }
            // The answer goes unsealed because the client cannot finish its session before reading
            // it.
            SendPlain(peer_, reply);
            return true;
        }
        switch (session_.Open(channel, data, size, opened_)) {
            case SealedPacket::Open:
                ++stats_.packetsIn;
                stats_.bytesIn += opened_.size();
                inbox_.push_back(std::move(opened_));
                // A moved-from vector has unspecified contents, so it is emptied before the next
                // Open uses it.
                opened_.clear();
                break;
            case SealedPacket::Forged:
                ++stats_.forgedPackets;
                break;
            case SealedPacket::Replayed:
                ++stats_.replayedPackets;
                break;
        }
        return false;
    }
    // ENet may reuse the peer for another client, so the pointer is dropped. Others may still hold
    // this link; its Send and Close then do nothing.
    void Gone() {
        gone_ = true;
        peer_ = nullptr;
    }
    bool handshakeOverdue(std::chrono::steady_clock::time_point now) const {
        // Leaving out links that are closing keeps one timeout from being counted again at the
        // next check.
        return !session_.ready() && !closing_ && now > handshakeBy_;
    }

  private:
    ENetPeer* peer_;
    Stats& stats_;
    std::chrono::steady_clock::time_point handshakeBy_;
    SecureSession session_;
    bool closing_ = false;
    bool gone_ = false;
    Bytes opened_;
    std::deque<Bytes> inbox_;
};

EnetServer::EnetServer(RoomService& service, const ServerIdentity& identity)
    : service_(service), identity_(identity) {}

EnetServer::~EnetServer() {
    // Links can outlive the server through their shared pointers, so each lets go of its peer
    // before the host is destroyed. The reset tells the clients nothing; Shutdown is what does.
    for (auto& [peer, link] : links_) {
        link->Gone();
        enet_peer_reset(peer);
    }
    links_.clear();
    if (host_ != nullptr) enet_host_destroy(host_);
}

bool EnetServer::Open(const Options& options, std::string& error) {
    options_ = options;
    if (!InitializeEnet()) {
        error = "the network library could not start";
        return false;
    }
    ENetAddress address{};
    if (options.bind.empty() || enet_address_set_host_ip(&address, options.bind.c_str()) != 0) {
        error = fmt::format("'{}' is not an IPv4 address to listen on", options.bind);
        return false;
    }
    address.port = options.port;
    // maxClients is the number of peers, so ENet itself turns away connections beyond it.
    host_ = enet_host_create(&address, options.maxClients, kEnetChannels, 0, 0);
    if (host_ == nullptr) {
        error = fmt::format(
            "cannot listen on {}:{}: the port is in use or the address is not this machine's",
            options.bind, options.port);
        return false;
    }
    // ENet's own limit stays at its default (far above ours, bounded per peer by its waiting
    // data), so that an oversized packet reaches Poll and is counted there.
    ENetAddress bound{};
    // Asks the socket for its port, because with port 0 in the options the system picks one.
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
    return true;
}

void EnetServer::Poll(int timeoutMs) {
    if (host_ == nullptr) return;
    HandleEvents(timeoutMs);
}

void EnetServer::HandleEvents(int timeoutMs) {
    ENetEvent event;
    // Only the first call may wait. With a timeout of 10 it waits up to 10 ms for one event, then
    // the rest are drained without waiting.
    int wait = timeoutMs;
    while (enet_host_service(host_, &event, static_cast<enet_uint32>(wait)) > 0) {
        wait = 0;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // The service sees the connection once its handshake is done.
                const auto by = std::chrono::steady_clock::now() +
                                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(options_.handshakeSeconds));
                enet_peer_timeout(event.peer, kTimeoutLimit, kTimeoutMinimumMs, kTimeoutMaximumMs);
                // Keyed by the peer's address, which ENet reuses; the assignment replaces any
                // entry still there.
                links_[event.peer] = std::make_shared<Link>(event.peer, stats_, by);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                ENetPacket* packet = event.packet;
                // Measured on the sealed packet, before any work is spent on opening it. Just the
                // packet is dropped, not the connection.
                if (packet->dataLength > options_.maxPacketBytes) {
                    ++stats_.oversizedPackets;
                    service_.log().Write(LogLevel::Warning,
                                         fmt::format("a packet of {} bytes dropped (more than {})",
                                                     packet->dataLength, options_.maxPacketBytes),
                                         0);
                } else {
                    Received(event.peer, event.channelID, packet->data, packet->dataLength);
                }
                enet_packet_destroy(packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                auto it = links_.find(event.peer);
                if (it != links_.end()) {
                    // Marks the link before the map lets go of it, so that another holder sees
                    // closedByClient.
                    it->second->Gone();
                    links_.erase(it);
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    CloseSilentPeers();
}

void EnetServer::Received(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size) {
    auto it = links_.find(peer);
    if (it == links_.end()) return;
    Link& link = *it->second;
    // True once per link, when its handshake has been answered, so Accept is not called again for
    // later packets.
    if (!link.Arrived(identity_, channel, data, size)) return;
    if (!service_.Accept(it->second)) {
        ++stats_.refused;
        // The entry stays in links_ until the disconnect event arrives, as ENet still uses the
        // peer.
        link.Close(DisconnectCause::ExceptionOnConnect);
        return;
    }
    ++stats_.accepted;
}

void EnetServer::CloseSilentPeers() {
    const auto now = std::chrono::steady_clock::now();
    // Limits the walk over all links to one in 100 ms, however often Poll is called.
    if (now < nextSilentCheck_) return;
    nextSilentCheck_ = now + std::chrono::milliseconds(100);
    for (auto& [peer, link] : links_) {
        if (!link->handshakeOverdue(now)) continue;
        ++stats_.handshakeTimeouts;
        // Close leaves the entry in links_, so the loop's iterators stay valid.
        link->Close(DisconnectCause::ExceptionOnConnect);
    }
}

void EnetServer::Flush() {
    if (host_ != nullptr) enet_host_flush(host_);
}

void EnetServer::Shutdown(DisconnectCause cause) {
    if (host_ == nullptr) return;
    for (auto& [peer, link] : links_)
        link->Close(cause);
    enet_host_flush(host_);
    // A short grace for the disconnects to be acknowledged; a client that does not answer
    // times out on its own.
    ENetEvent event;
    // Twenty waits of 5 ms give about 100 ms when nothing arrives, and the loop ends early once
    // all links are gone. Those left over are reset by the destructor.
    for (int i = 0; i < 20 && !links_.empty(); ++i) {
        while (enet_host_service(host_, &event, 5) > 0) {
            // Late packets are thrown away unread, but they still have to be freed.
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                auto it = links_.find(event.peer);
                if (it != links_.end()) {
                    it->second->Gone();
                    links_.erase(it);
                }
            }
        }
    }
}

}  // namespace pinehunt
