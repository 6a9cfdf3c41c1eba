// The room service's costs: remote calls through the in-process service, the codec on a
// message of 64 bytes, and the bandwidth of a 4-player room with 20 streamed objects.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/net/Messages.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RoomService.h"
#include "platform/net/TransformSync.h"

namespace pinehunt {
namespace {

// Walks a circle while this client controls it.
class Circler : public Component {
  public:
    float phase = 0;
    void Update() override {
        // Each client has its own copy of the object. Only the controlling one moves it, so the
        // other copies get their motion from the network.
        if (!GetComponent<NetworkView>()->IsMine()) return;
        phase += Time::deltaTime();
        // Phase grows by one radian a second, so a lap takes about 6.28 s and the drift term
        // shifts the circle by about 0.63 units in x per lap. The factor 57.3 turns radians into
        // degrees for the yaw. Both position and rotation keep changing, so there is always
        // something new to stream.
        transform().SetPositionAndRotation(
            Vector3(std::cos(phase) * 20 + phase * 0.1f, 0.5f * std::sin(phase * 3),
                    std::sin(phase) * 20),
            Math::Euler(Vector3(0, phase * 57.3f, 0)));
    }
};

// Four devices on one in-process service, all in the room "bench" once the constructor returns.
// The service is declared before the runner, so it is destroyed after it and outlives the devices
// attached to it. The client pointers refer to services of the runner's devices and are valid only
// as long as the runner.
struct Room4 {
    RoomService service;
    DeviceRunner runner;
    std::vector<NetworkClient*> clients;

    explicit Room4(int sendRate) : runner(Options()) {
        service.AttachTo(runner);
        for (int i = 0; i < 4; ++i) {
            // Templates are registered on every device, because each client builds its own copy of
            // a networked object by template name.
            Device& d = runner.AddDevice();
            d.templates().Register("Box", [](World& w) -> GameObject& {
                GameObject& o = w.Create("Box");
                o.AddComponent<NetworkView>();
                return o;
            });
            d.templates().Register("Mover", [](World& w) -> GameObject& {
                GameObject& o = w.Create("Mover");
                o.AddComponent<NetworkView>();
                o.AddComponent<TransformSync>();
                o.AddComponent<Circler>();
                return o;
            });
            NetworkClient& c = NetworkClient::Of(d);
            // The service, region and send rate are set before connecting. The device scope then
            // makes this device the current one for the connect call and ends with the loop pass.
            c.SetRoomService(&service);
            c.settings().fixedRegion = "eu";
            c.SetSendRate(sendRate);
            clients.push_back(&c);
            DeviceScope scope(d);
            c.ConnectUsingSettings();
        }
        runner.AdvanceUntil([&] { return clients[3]->isConnectedAndReady(); }, 2);
        // The room has to exist before anyone can join it, so client 0 creates it and is waited
        // for first. The others then join one at a time.
        With(0, [](NetworkClient& c) { c.CreateRoom("bench"); });
        runner.AdvanceUntil([&] { return clients[0]->inRoom(); }, 2);
        for (int i = 1; i < 4; ++i) {
            With(i, [](NetworkClient& c) { c.JoinRoom("bench"); });
            runner.AdvanceUntil([&] { return clients[i]->inRoom(); }, 2);
        }
        runner.Advance(0.2);
    }
    // Runs fn on client i with that client's device as the current one. The scope ends on return,
    // so the runner is stepped outside it.
    template <typename Fn>
    void With(size_t i, Fn fn) {
        DeviceScope scope(runner.device(i));
        fn(*clients[i]);
    }
    // Static because the constructor calls it in its initialiser list, before the runner exists.
    static DeviceRunner::Options Options() {
        DeviceRunner::Options o;
        o.echoLevel = LogLevel::Off;
        return o;
    }
};

// Encode, route, decode and dispatch: one client calls "Count" to the three others.
void BM_RemoteCallsThroughTheService(benchmark::State& state) {
    Room4 room(60);  // a send every frame
    GameObject* box = nullptr;
    room.With(0,
              [&](NetworkClient& c) { box = c.Instantiate("Box", Vector3(0), Math::Identity()); });
    // Gives the spawn time to reach the other clients. FindView below is dereferenced at once, so
    // their copies must exist by then.
    room.runner.Advance(0.2);
    const int32_t id = box->GetComponent<NetworkView>()->viewId();
    int64_t received = 0;
    // Each handler adds its argument, which is 1 in every call, so received is the number of
    // deliveries over the three other clients.
    for (int i = 1; i < 4; ++i) {
        room.clients[i]->FindView(id)->RegisterRpc("Count", [&received](int n) { received += n; });
    }
    NetworkView& view = *box->GetComponent<NetworkView>();
    const int perRound = static_cast<int>(state.range(0));
    for (auto _ : state) {
        {
            // The scope covers only the sending and is closed before StepAll steps all the
            // devices.
            DeviceScope scope(room.runner.device(0));
            for (int i = 0; i < perRound; ++i)
                view.RPC("Count", RpcTarget::Others, 1);
        }
        room.runner.StepAll();
    }
    // One more step outside the timing delivers calls still on their way before the total is
    // checked.
    room.runner.StepAll();
    // Each call reaches three clients: 10 iterations of 1000 calls must give 30000 deliveries.
    if (received != static_cast<int64_t>(state.iterations()) * perRound * 3) {
        state.SkipWithError("not every call was delivered");
    }
    state.counters["delivered_calls_per_s"] =
        benchmark::Counter(static_cast<double>(received), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RemoteCallsThroughTheService)->Arg(1000)->Unit(benchmark::kMillisecond);

// One remote-call event of 64 bytes on the wire: encode it, then decode it into a handler.
void BM_EncodeDecode64ByteMessage(benchmark::State& state) {
    Bytes args;
    ByteWriter aw(args);
    // The arguments are encoded once, outside the loop, so the timing covers the message around
    // them and the decoding. Their order and types must match the handler's parameters below.
    netargs::WriteArgs(aw, 40.0f, PlayerRef{3}, 2, std::string("abcdefghijklmnopq"));
    Bytes packet;
    float damage = 0;
    RpcInvoker invoke =
        MakeRpcInvoker([&](float d, PlayerRef, int, const std::string&) { damage += d; });
    size_t size = 0;
    for (auto _ : state) {
        // The packet is reused, so after the first pass its storage can serve again without a new
        // allocation.
        packet.clear();
        // BlobRef only points at the argument bytes, so args must stay alive and unchanged while
        // the message is written.
        wire::AppendMessage(packet, wire::RpcEvent{2, 123456, 100001, "RPC_GetDamage",
                                                   wire::BlobRef{args.data(), args.size()}});
        size = packet.size();
        wire::ForEachMessage(packet.data(), packet.size(), [&](wire::MsgKind, ByteReader& body) {
            wire::RpcEvent e;
            if (wire::ReadBody(body, e)) {
                ByteReader r(e.args.data, e.args.size);
                invoke(r, RpcInfo{});
            }
        });
        // Keeps the sum observable, so that the compiler cannot drop the decoding as unused work.
        benchmark::DoNotOptimize(damage);
    }
    state.counters["message_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeDecode64ByteMessage);

// Bytes per second per client (sent and received) in a 4-player room with 20 streamed,
// always moving objects: one avatar per player and 16 room objects on the master, at the
// default rates (send 20/s, serialization 10/s).
void BM_StreamBandwidth4Players20Objects(benchmark::State& state) {
    double perClient = 0;
    for (auto _ : state) {
        // A fresh room is built inside the loop, but the result does not depend on wall time: the
        // bytes are divided by simulated seconds.
        Room4 room(20);
        for (int i = 0; i < 4; ++i) {
            room.With(
                i, [](NetworkClient& c) { c.Instantiate("Mover", Vector3(0), Math::Identity()); });
        }
        room.With(0, [](NetworkClient& c) {
            for (int k = 0; k < 16; ++k)
                c.InstantiateRoomObject("Mover", Vector3(static_cast<float>(k), 0, 0),
                                        Math::Identity());
        });
        // Two seconds pass before the first reading, so joining and spawning traffic stays out of
        // the figure.
        room.runner.Advance(2);
        uint64_t before = 0;
        for (NetworkClient* c : room.clients)
            before += c->bytesSent() + c->bytesReceived();
        const double seconds = 10;
        room.runner.Advance(seconds);
        uint64_t after = 0;
        for (NetworkClient* c : room.clients)
            after += c->bytesSent() + c->bytesReceived();
        // Bytes are summed over both directions of four clients for 10 s, so a growth of 400000
        // bytes gives 10000 per second per client.
        perClient = static_cast<double>(after - before) / seconds / 4.0;
    }
    state.counters["bytes_per_s_per_client"] = perClient;
}
BENCHMARK(BM_StreamBandwidth4Players20Objects)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pinehunt

BENCHMARK_MAIN();
