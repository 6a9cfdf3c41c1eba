/*
 * Gives an object its identity in a room, decides which client controls it, runs the remote calls
 * that reach it and passes its state stream through the observed components. SetSceneViewId or
 * SetupNetworked fills in the identity, marks kept ownership answers as stale and then registers
 * the view with the device's NetworkClient. Outgoing calls are encoded in the header and leave
 * through SendArgs; incoming ones enter at Dispatch. registered_ is only read here.
 */
#include "platform/net/NetworkView.h"

#include <algorithm>
#include <array>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RoomService.h"

namespace pinehunt {

NetworkView::~NetworkView() {
    // A view torn down without OnDestroy (device teardown) must not stay registered. A
    // view that answered IsMine may be in a kept answer (the client is found only then).
    if (registered_ || client_ != nullptr) {
        if (auto* c = gameObject().world().device().FindService<NetworkClient>()) {
            if (registered_) c->UnregisterView(*this);
            c->OwnershipMayHaveChanged();
        }
    }
}

NetworkClient& NetworkView::client() const {
    // Both pointers are set together because the inline IsMine tests only ownershipCount_ and
    // reads the client's counter directly through it.
    if (client_ == nullptr) {
        client_ = &NetworkClient::Of(gameObject().world().device());
        ownershipCount_ = &client_->ownershipChanges();
    }
    return *client_;
}

Bytes& NetworkView::AcquireScratch() {
    return client().AcquireArgBuffer();
}
void NetworkView::ReleaseScratch() {
    client().ReleaseArgBuffer();
}

void NetworkView::SetSceneViewId(int32_t id) {
    // Zero is refused because viewId_ 0 marks a local object, and kViewIdsPerActor itself is
    // already one too high.
    if (id <= 0 || id >= kViewIdsPerActor) {
        Fatal("scene view id " + std::to_string(id) + " of '" + gameObject().name() +
              "' is outside 1.." + std::to_string(kViewIdsPerActor - 1));
    }
    // Unregister while viewId_ still holds the old id, so that the client sees the view under the
    // id it was registered with.
    if (registered_) client().UnregisterView(*this);
    viewId_ = id;
    ownerActor_ = 0;
    creatorActor_ = 0;
    sceneView_ = true;
    client().OwnershipMayHaveChanged();
    client().RegisterView(*this);
}

// Nothing here drops an earlier registration, so the view must not be registered under another id
// when this is called.
void NetworkView::SetupNetworked(int32_t viewId, int owner, int creator, const ValueArray& data,
                                 const std::string& templateName) {
    viewId_ = viewId;
    ownerActor_ = owner;
    creatorActor_ = creator;
    data_ = data;
    templateName_ = templateName;
    client().OwnershipMayHaveChanged();
    client().RegisterView(*this);
}

void NetworkView::Awake() {
    // A view given its id before Awake is normally registered by then; one with id 0 stays local.
    if (viewId_ != 0 && !registered_) client().RegisterView(*this);
}

void NetworkView::OnDestroy() {
    if (registered_) client().UnregisterView(*this);
}

// ownerActor_ keeps the departed player's number; the flag overrides it in AskIsMine and
// controllerActorNumber, which then turn to the master client.
void NetworkView::SetOwnerLeft() {
    ownerLeft_ = true;
    client().OwnershipMayHaveChanged();
}

// The slow path of IsMine. With owner 3 and local actor 3 the answer true is kept at, say, count
// 7. If SetOwnerLeft then moves the count to 8, the next IsMine comes here again and the master
// client test decides.
bool NetworkView::AskIsMine() const {
    const NetworkClient& c = client();
    mineAt_ = c.ownershipChanges();
    if (!c.inRoom() || c.offlineMode() || viewId_ == 0) {
        mine_ = true;  // viewId_ 0: a local object nobody else knows
    } else if (ownerActor_ == 0 || ownerLeft_) {
        mine_ = c.isMasterClient();
    } else {
        mine_ = ownerActor_ == c.localActor();
    }
    return mine_;
}

// Returns 0 when the view has no present owner and there is no room to name a master client.
int NetworkView::controllerActorNumber() const {
    const NetworkClient& c = client();
    if (ownerActor_ != 0 && !ownerLeft_) return ownerActor_;
    const NetRoom* room = c.room();
    return room != nullptr ? room->masterClientId() : 0;
}

const NetPlayer* NetworkView::owner() const {
    const NetRoom* room = client().room();
    return room != nullptr ? room->GetPlayer(controllerActorNumber()) : nullptr;
}

void NetworkView::UnregisterRpc(std::string_view name) {
    auto it = handlers_.find(name);
    // Drops all handlers of the name at once; a Dispatch already running finishes on its own copy.
    if (it != handlers_.end()) handlers_.erase(it);
}

bool NetworkView::HasRpc(std::string_view name) const {
    return handlers_.find(name) != handlers_.end();
}

void NetworkView::StopObserving(const Component& component) {
    std::erase_if(observed_, [&](const Observed& o) { return o.component.get() == &component; });
}

void NetworkView::SendArgs(std::string_view name, RpcTarget target, int actor,
                           RpcBuffering buffering, const Bytes& args) {
    client().SendRpc(*this, name, target, actor, buffering, args);
}

void NetworkView::Dispatch(std::string_view name, const uint8_t* args, size_t size,
                           const RpcInfo& info) {
    auto it = handlers_.find(name);
    if (it == handlers_.end() || it->second.empty()) {
        Log::Error("Remote call '{}' on view {} ('{}') has no handler; dropped", LoggableName(name),
                   viewId_, gameObject().name());
        return;
    }
    RpcInfo withView = info;
    withView.view = this;
    // Handlers may register or unregister while running: walk a copy. Copying a handler
    // shares its callable; the usual few are copied onto the stack, allocating nothing.
    const std::vector<Handler>& live = it->second;
    // Up to four handlers stay on the stack; a fifth sends the whole list to the vector.
    constexpr size_t kInPlace = 4;
    std::array<Handler, kInPlace> inPlace;
    std::vector<Handler> spilled;
    const size_t count = live.size();
    if (count <= kInPlace) {
        std::copy(live.begin(), live.end(), inPlace.begin());
    } else {
        spilled = live;
    }
    const Handler* handlers = count <= kInPlace ? inPlace.data() : spilled.data();
    for (size_t i = 0; i < count; ++i) {
        const Handler& h = handlers[i];
        // Checked just before each call, since an earlier handler in this walk may have destroyed
        // the owner. The free flag tells a callable that never had an owner from a method whose
        // owner is gone.
        if (!h.free && !h.owner) continue;
        // Each handler decodes from the start of the block, so one that fails does not disturb the
        // next.
        ByteReader r(args, size);
        if (!(*h.invoke)(r, withView)) {
            Log::Error("Remote call '{}' on view {} dropped: arguments do not fit the handler ({})",
                       std::string(name), viewId_, CodecErrorText(r.error()));
        }
    }
}

bool NetworkView::WriteState(Bytes& out, const RpcInfo& info, bool keyframe) {
    out.clear();
    NetStream stream(out, keyframe);
    bool any = false;
    for (const Observed& o : observed_) {
        Component* c = o.component.get();
        // observed is a plain pointer into the same object, so the Ref must be tested before it is
        // used.
        if (c == nullptr) continue;
        o.observed->OnSerializeNetworkView(stream, info);
        any = true;
    }
    return any && !out.empty();
}

void NetworkView::ReadState(ByteReader state, const RpcInfo& info) {
    NetStream stream(state);
    for (const Observed& o : observed_) {
        Component* c = o.component.get();
        if (c == nullptr) continue;
        o.observed->OnSerializeNetworkView(stream, info);
        // The parts carry no separators here, so after a failed read the later components would
        // start at the wrong place.
        if (!stream.ok()) break;
    }
    // Bytes left over mean that the reading components took less than was sent, as when the two
    // sides observe different lists.
    if (!stream.ok() || !stream.reader().atEnd()) {
        Log::Warning("State of view {} dropped: {}", viewId_,
                     stream.ok() ? "bytes left over" : CodecErrorText(stream.error()));
    }
}

}  // namespace pinehunt
