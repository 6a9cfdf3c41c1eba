// One room server on the loopback network (its own thread and ENet host, as `pinehunt
// serve` runs it) and R rooms of 4 phones driven from one load thread (one ENet host with a
// peer per phone). Each phone sends 20 packets a second, each carrying one remote call to
// the others of its room with its send time in the arguments. Reported per R: the server
// thread's CPU per room (percent of one core), the bytes per second per player on the wire
// (both directions, ENet's headers included) and the call latency from send to delivery,
// p50 and p99. Every phone runs the encrypted link's handshake and seals and opens every
// packet, as a real client does (SecureChannel.h).
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/EnetTransport.h"
#include "platform/net/Messages.h"
#include "platform/net/RoomServer.h"
#include "platform/net/SecureChannel.h"

namespace pinehunt {
namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never jumps back, and sender and receiver share this process, so the difference
// of two readings is a true elapsed time.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Reads the CPU time used by another thread, which leaves out the time it sleeps. The thread must
// not have been joined yet. Returns 0 if its clock cannot be obtained.
double ThreadCpuSeconds(pthread_t thread) {
    clockid_t id;
    if (pthread_getcpuclockid(thread, &id) != 0) return 0;
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The flags are set in the order connected, secured, joined. Each ENet peer holds a pointer to its
// Phone, so a Phone must not move once its peer exists.
struct Phone {
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool joined = false;
    std::unique_ptr<ClientHandshake> handshake = std::make_unique<ClientHandshake>();
    std::unique_ptr<SecureSession> session = std::make_unique<SecureSession>();
    bool secured = false;
};

// Drives all the phones from the calling thread through one ENet host. Gather must succeed before
// Play, since calls can only be sealed and routed once every phone is secured and in its room.
// Pump is the single place where arriving packets are handled, and it sets the flags that the
// waits look at.
class Load {
  public:
    // The vector gets its full size here and is never resized, which keeps the Phone pointers
    // stored in the peers valid. The null address makes a host that accepts no incoming
    // connections, and the two zeros leave its bandwidth unlimited.
    Load(uint16_t port, int phones) : phones_(static_cast<size_t>(phones)) {
        host_ = enet_host_create(nullptr, phones_.size(), kEnetChannels, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        for (Phone& p : phones_) {
            p.peer = enet_host_connect(host_, &address, kEnetChannels, 0);
            p.peer->data = &p;
        }
    }
    // A reset drops each peer at once without telling the server. It comes before the host is
    // destroyed, because the host owns the peers.
    ~Load() {
        for (Phone& p : phones_)
            enet_peer_reset(p.peer);
        enet_host_destroy(host_);
    }

    template <typename M>
    void Send(Phone& p, const M& message) {
        packet_.clear();
        wire::AppendMessage(packet_, message);
        // The packet is created without data but with room for the seal's extra bytes, so Seal can
        // write straight into it without another copy.
        ENetPacket* sealed = enet_packet_create(nullptr, packet_.size() + SecureSession::kOverhead,
                                                ENET_PACKET_FLAG_RELIABLE);
        p.session->Seal(kEnetReliableChannel, packet_.data(), packet_.size(), sealed->data);
        // This only queues the packet. It leaves on the next flush or service call.
        enet_peer_send(p.peer, kEnetReliableChannel, sealed);
    }

    // Takes what has arrived; with `measure`, the latency of every call delivered.
    void Pump(int waitMs, bool measure) {
        ENetEvent event;
        int wait = waitMs;
        // Only the first call may block, for up to waitMs. Once an event has come the wait drops
        // to 0, so the rest of the queue is drained without delay.
        while (enet_host_service(host_, &event, static_cast<enet_uint32>(wait)) > 0) {
            wait = 0;
            auto* phone = static_cast<Phone*>(event.peer->data);
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                phone->connected = true;
                // The handshake's first message goes out unsealed, since the session has no keys
                // until the reply has been processed.
                const Bytes hello = phone->handshake->Hello();
                enet_peer_send(
                    phone->peer, kEnetReliableChannel,
                    enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
            }
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            // Taken before the packet is opened, so the unsealing and decoding of this packet do
            // not add to its latency. All calls in one packet share this time.
            const int64_t now = NowNs();
            // Until the handshake finishes, a received packet is taken as its reply and not as
            // game messages. If Finish fails, the phone stays unsecured and WaitAll runs into its
            // deadline.
            if (!phone->secured) {
                phone->secured = phone->handshake->Finish(
                    event.packet->data, event.packet->dataLength, *phone->session);
                enet_packet_destroy(event.packet);
                continue;
            }
            if (phone->session->Open(event.channelID, event.packet->data, event.packet->dataLength,
                                     opened_) != SealedPacket::Open) {
                enet_packet_destroy(event.packet);
                continue;
            }
            // Joined is noted in either mode, but calls are skipped unless measuring, so nothing
            // is recorded while the rooms fill.
            wire::ForEachMessage(
                opened_.data(), opened_.size(), [&](wire::MsgKind k, ByteReader& b) {
                    if (k == wire::MsgKind::Joined) phone->joined = true;
                    if (k != wire::MsgKind::RpcEvent || !measure) return;
                    wire::RpcEvent e;
                    // The size is checked before the copy so that only a whole stamp is read.
                    // memcpy is used because the bytes may not be aligned for an int64_t.
                    if (!wire::ReadBody(b, e) || e.args.size != sizeof(int64_t)) return;
                    int64_t sent = 0;
                    std::memcpy(&sent, e.args.data, sizeof sent);
                    // Nanoseconds become microseconds: a difference of 2500000 is stored as 2500.
                    latenciesUs_.push_back(static_cast<float>((now - sent) / 1000.0));
                });
            enet_packet_destroy(event.packet);
        }
    }
    // Pumps until the chosen flag is set on every phone, or returns false at the deadline. The
    // pointer to member lets one loop wait for either secured or joined.
    bool WaitAll(bool Phone::*flag, double seconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            Pump(2, false);
            if (std::all_of(phones_.begin(), phones_.end(),
                            [&](const Phone& p) { return p.*flag; }))
                return true;
        }
        return false;
    }

    bool Gather() {
        // Sealing needs a finished session, so nothing may be sent through Send before this wait
        // succeeds.
        if (!WaitAll(&Phone::secured, 10)) return false;
        for (size_t i = 0; i < phones_.size(); ++i) {
            Send(phones_[i],
                 wire::Hello{"pinehunt", "1.0", "", "load", "load" + std::to_string(i)});
            // Phones are grouped in fours and the first of each group creates the room: phones 4
            // to 7 belong to room-1, and phone 4 creates it.
            if (i % 4 == 0) {
                wire::CreateRoom create;
                create.name = "room-" + std::to_string(i / 4);
                create.maxPlayers = 4;
                Send(phones_[i], create);
            }
        }
        enet_host_flush(host_);
        // The creators must be in before the others ask to join, or the room might not exist yet.
        // A timeout is not reported here, but the final wait then returns false because that phone
        // is still not joined.
        for (size_t i = 0; i < phones_.size(); i += 4) {
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (!phones_[i].joined && Clock::now() < deadline)
                Pump(2, false);
        }
        for (size_t i = 0; i < phones_.size(); ++i) {
            if (i % 4 != 0) Send(phones_[i], wire::JoinRoom{"room-" + std::to_string(i / 4), ""});
        }
        enet_host_flush(host_);
        return WaitAll(&Phone::joined, 20);
    }

    // Every phone sends 20 calls a second for `seconds`, in turn, spread over each 50 ms.
    void Play(double seconds) {
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double>(seconds);
        // With 40 phones a slot is 1.25 ms, which spaces the sends evenly instead of in one burst
        // every 50 ms.
        const double slot = 0.05 / static_cast<double>(phones_.size());
        size_t next = 0;
        uint64_t round = 0;
        while (Clock::now() < end) {
            const double t = std::chrono::duration<double>(Clock::now() - start).count();
            // Phone `next` is due at its round's start plus its slot: with 40 phones, phone 3 of
            // round 2 is due at 0.1 + 0.00375 = 0.10375 s. After a delay the loop sends everything
            // overdue, so the average rate holds.
            while (round * 0.05 + next * slot <= t) {
                // The stamp is the actual send time, not the due time, so a late load thread does
                // not inflate the latency. The message only refers to this local, which is fine
                // because Send encodes it before returning.
                const int64_t stamp = NowNs();
                Send(phones_[next],
                     wire::Rpc{
                         1, static_cast<uint8_t>(RpcTarget::Others), 0, "Stamp",
                         wire::BlobRef{reinterpret_cast<const uint8_t*>(&stamp), sizeof stamp}, 0});
                if (++next == phones_.size()) {
                    next = 0;
                    ++round;
                }
            }
            enet_host_flush(host_);
            // With no wait the schedule is not held up. The short sleep that follows keeps the
            // thread from spinning, at the price of noticing arrivals slightly late.
            Pump(0, true);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    uint64_t wireBytes() const { return host_->totalSentData + host_->totalReceivedData; }
    std::vector<float>& latencies() { return latenciesUs_; }

  private:
    ENetHost* host_ = nullptr;
    std::vector<Phone> phones_;
    std::vector<float> latenciesUs_;
    Bytes packet_;
    Bytes opened_;
};

void BM_ServeRooms(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const int players = rooms * 4;
    RoomServer server;
    RoomServer::Options options;
    options.bind = "127.0.0.1";
    options.maxMessagesPerSecond = 0;
    std::string error;
    if (!server.Open(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The server thread holds a reference to this flag, so every path out of the function must set
    // it and join before the flag is destroyed.
    std::atomic<bool> stop{false};
    std::thread serverThread([&] { server.Run(stop); });
    Load load(server.port(), players);
    if (!load.Gather()) {
        stop = true;
        // Destroying a thread that is still joinable ends the program, so the early return has to
        // join as well.
        serverThread.join();
        state.SkipWithError("the phones did not all get into their rooms");
        return;
    }
    constexpr double kSeconds = 4;
    for (auto _ : state) {
        load.Play(0.5);  // warm up
        // Drops the samples of the warm-up. A call sent at its very end but delivered later is
        // still counted.
        load.latencies().clear();
        const uint64_t bytesBefore = load.wireBytes();
        const double cpuBefore = ThreadCpuSeconds(serverThread.native_handle());
        const auto started = Clock::now();
        load.Play(kSeconds);
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        const double cpu = ThreadCpuSeconds(serverThread.native_handle()) - cpuBefore;
        // The benchmark uses manual time, so only the measured stretch is reported and the warm-up
        // is not.
        state.SetIterationTime(wall);
        std::vector<float>& l = load.latencies();
        std::sort(l.begin(), l.end());
        // Picks a quantile by index from the sorted samples: with 1000 of them, 0.99 selects index
        // 990. The min keeps the index in range, and an empty list gives 0.
        auto at = [&](double q) {
            return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<size_t>(q * l.size()))];
        };
        // 0.8 s of CPU over 4 s of wall time is 20 percent of a core, or 2 percent per room with
        // 10 rooms.
        state.counters["cpu_pct_per_room"] = 100.0 * cpu / wall / rooms;
        state.counters["server_cpu_pct"] = 100.0 * cpu / wall;
        state.counters["bytes_per_s_per_player"] =
            static_cast<double>(load.wireBytes() - bytesBefore) / wall / players;
        state.counters["p50_ms"] = at(0.5) / 1000.0;
        state.counters["p99_ms"] = at(0.99) / 1000.0;
        state.counters["calls_delivered"] = static_cast<double>(l.size());
    }
    stop = true;
    serverThread.join();
}
// One iteration is enough because it already plays for a fixed number of seconds, and more would
// repeat the warm-up too.
BENCHMARK(BM_ServeRooms)
    ->Arg(10)
    ->Arg(100)
    ->Arg(250)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pinehunt

BENCHMARK_MAIN();
