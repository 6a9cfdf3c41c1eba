#pragma once
// Real-time tests over the loopback network: a room server on a thread of its own, on a
// free port of 127.0.0.1, and devices whose clients reach it through ENet, stepped on the
// wall clock. Every wait is bounded (a few seconds); the server's counters are read only
// after StopServer, when its thread has ended.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/net/EnetTransport.h"
#include "platform/net/Messages.h"
#include "platform/net/NetTestWorld.h"
#include "platform/net/RoomServer.h"
#include "platform/net/SecureChannel.h"

namespace pinehunt::testing {

class LoopbackServer {
  public:
    explicit LoopbackServer(RoomServer::Options options = {}) {
        options.bind = "127.0.0.1";
        options.port = 0;
        std::string error;
        opened_ = server_.Open(options, error);
        EXPECT_TRUE(opened_) << error;
        if (opened_) thread_ = std::thread([this] { server_.Run(stop_); });
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Ends the server's thread; the server itself stays for inspection.
    void Stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        thread_.join();
    }
    uint16_t port() const { return server_.port(); }
    // Only once stopped.
    RoomServer& server() {
        EXPECT_FALSE(thread_.joinable()) << "stop the server before reading it";
        return server_;
    }

  private:
    RoomServer server_;
    bool opened_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class LoopbackWorld {
  public:
    explicit LoopbackWorld(int devices, RoomServer::Options options = {})
        : server(options), runner(RunnerOptions()) {
        for (int i = 0; i < devices; ++i)
            Add();
    }

    Device& Add() { return AddFor(server.port()); }
    // A device whose client reaches the server on `port` of 127.0.0.1.
    Device& AddFor(uint16_t port) {
        const std::string name(1, static_cast<char>('a' + runner.devices().size()));
        Device& d = runner.AddDevice(name);
        DeviceScope scope(d);
        NetworkClient& c = NetworkClient::Of(d);
        c.SetTransport(std::make_shared<EnetClientTransport>("127.0.0.1", port));
        c.SetNickName("player-" + name);
        c.SetUserId("user-" + name);
        NetTestWorld::RegisterContent(d);
        GameObject& probe = d.world().Create("probe");
        d.world().DontDestroyOnLoad(probe);
        probe.AddComponent<Probe>();
        JournalOf(d);
        return d;
    }

    Device& device(size_t i) { return runner.device(i); }
    NetworkClient& client(size_t i) { return NetworkClient::Of(device(i)); }
    Journal& journal(size_t i) { return JournalOf(device(i)); }

    void Advance(double seconds) { runner.Advance(seconds); }
    bool AdvanceUntil(const std::function<bool()>& predicate, double maxSeconds = 5) {
        return runner.AdvanceUntil(predicate, maxSeconds);
    }
    template <typename Fn>
    auto On(size_t i, Fn&& fn) {
        DeviceScope scope(device(i));
        return fn(client(i));
    }
    void Connect(size_t i) {
        On(i, [](NetworkClient& c) { return c.ConnectUsingSettings(); });
        ASSERT_TRUE(AdvanceUntil([&] { return client(i).isConnectedAndReady(); }))
            << "device " << i << " did not connect";
    }
    void CreateRoom(size_t i, const std::string& name, RoomOptions options = {},
                    std::string_view secret = {}) {
        if (!client(i).isConnectedAndReady()) Connect(i);
        ASSERT_TRUE(On(i, [&](NetworkClient& c) { return c.CreateRoom(name, options, secret); }));
        ASSERT_TRUE(AdvanceUntil([&] { return client(i).inRoom(); })) << "create " << name;
    }
    void JoinRoom(size_t i, const std::string& name) {
        if (!client(i).isConnectedAndReady()) Connect(i);
        ASSERT_TRUE(On(i, [&](NetworkClient& c) { return c.JoinRoom(name); }));
        ASSERT_TRUE(AdvanceUntil([&] { return client(i).inRoom(); })) << "join " << name;
    }

    LoopbackServer server;
    DeviceRunner runner;

  private:
    static DeviceRunner::Options RunnerOptions() {
        DeviceRunner::Options o;
        o.echoLevel = LogLevel::Off;
        o.realTime = true;
        return o;
    }
};

// A peer that speaks ENet but not necessarily the protocol: it sends whatever bytes a test
// gives it, on either channel, and keeps what arrives. Secure (the default), it runs the
// link's handshake first and seals what it sends, as a client would, so the bytes reach
// the service; SendSealed and SendRaw let a test alter, repeat or skip that.
class RawPeer {
  public:
    explicit RawPeer(uint16_t port, bool secure = true) : secure_(secure) {
        host_ = enet_host_create(nullptr, 1, kEnetChannels, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, kEnetChannels, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!connected_ && std::chrono::steady_clock::now() < deadline)
            Pump(10);
        if (connected_ && secure) {
            SendRaw(handshake_.Hello());
            while (!session_.ready() && !disconnected_ &&
                   std::chrono::steady_clock::now() < deadline)
                Pump(10);
        }
    }
    ~RawPeer() {
        if (peer_ != nullptr && !disconnected_) enet_peer_reset(peer_);
        enet_host_destroy(host_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Secure: the handshake is done.
    bool connected() const { return connected_ && (session_.ready() || !secure_); }
    bool disconnected() const { return disconnected_; }
    enet_uint32 disconnectData() const { return disconnectData_; }
    const LinkKey& serverKey() const { return serverKey_; }

    void Send(const Bytes& bytes, bool reliable = true) {
        if (!session_.ready()) return SendRaw(bytes, reliable);
        SendRaw(Seal(bytes, reliable), reliable);
    }
    // Sealed as Send does, then changed by `alter` before it goes.
    void SendSealed(const Bytes& bytes, bool reliable, const std::function<void(Bytes&)>& alter) {
        Bytes sealed = Seal(bytes, reliable);
        alter(sealed);
        SendRaw(sealed, reliable);
    }
    Bytes Seal(const Bytes& bytes, bool reliable) {
        Bytes sealed(bytes.size() + SecureSession::kOverhead);
        session_.Seal(reliable ? kEnetReliableChannel : kEnetStreamChannel, bytes.data(),
                      bytes.size(), sealed.data());
        return sealed;
    }
    // As it is, past the link's sealing.
    void SendRaw(const Bytes& bytes, bool reliable = true) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                           reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, reliable ? kEnetReliableChannel : kEnetStreamChannel, p);
        enet_host_flush(host_);
    }
    template <typename M>
    void SendMessage(const M& message) {
        Bytes packet;
        wire::AppendMessage(packet, message);
        Send(packet);
    }
    void Pump(int waitMs) {
        ENetEvent event;
        int wait = waitMs;
        while (enet_host_service(host_, &event, static_cast<enet_uint32>(wait)) > 0) {
            wait = 0;
            if (event.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                Arrived(event.channelID, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected_ = true;
                disconnectData_ = event.data;
            }
        }
    }
    // Pumps until the predicate holds, for at most `seconds`.
    bool PumpUntil(const std::function<bool()>& predicate, double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!predicate() && std::chrono::steady_clock::now() < deadline)
            Pump(5);
        return predicate();
    }
    // Opened, when secure.
    const std::vector<Bytes>& received() const { return received_; }

  private:
    void Arrived(uint8_t channel, const uint8_t* data, size_t size) {
        if (session_.ready()) {
            Bytes payload;
            if (session_.Open(channel, data, size, payload) == SealedPacket::Open)
                received_.push_back(std::move(payload));
            return;
        }
        if (secure_ && ClientHandshake::ServerKeyOf(data, size, serverKey_)) {
            handshake_.Finish(data, size, session_);
            return;
        }
        received_.emplace_back(data, data + size);
    }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool secure_ = true;
    bool connected_ = false;
    bool disconnected_ = false;
    enet_uint32 disconnectData_ = 0;
    ClientHandshake handshake_;
    SecureSession session_;
    LinkKey serverKey_{};
    std::vector<Bytes> received_;
};

// The kinds of the messages a raw peer received, in order.
inline std::vector<wire::MsgKind> KindsOf(const std::vector<Bytes>& packets) {
    std::vector<wire::MsgKind> kinds;
    for (const Bytes& p : packets) {
        wire::ForEachMessage(p.data(), p.size(),
                             [&](wire::MsgKind kind, ByteReader&) { kinds.push_back(kind); });
    }
    return kinds;
}

}  // namespace pinehunt::testing
