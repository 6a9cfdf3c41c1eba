#pragma once
// A networked view: the identity of an object in the room. It carries the view id (the
// same on every client), the owner (a player, or the room for room objects and views
// placed in scenes), the instantiation data, the remote-call handlers and the observed
// components of its state stream.
//
// IsMine: the owner is the local player, or the view belongs to the room (or to a player
// who left without clean-up) and the local client is master client. Outside a room and in
// offline mode every view is mine.
//
// Remote calls: RPC(name, target, args...) encodes the arguments once; the All forms run
// on the caller at once, before anything is sent; calls to the master client or to one
// player run at once when that is the caller. On the receiver the service's message finds
// the view by id (none: logged and dropped) and runs every handler registered under the
// name, in registration order, with the arguments decoded into its parameter types (a
// mismatch is logged and that handler does not run).
//
// Buffered calls (AllBuffered, OthersBuffered) are kept by the room for late joiners,
// every one in order (RpcBuffering::History, the default), or as a state that replaces the
// earlier buffered calls of the same name on this view (RpcBuffering::State). A call whose
// arguments pass RoomLimits::kCallArgumentBytes is refused here, logged, and not sent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/net/NetStream.h"
#include "platform/net/NetTypes.h"
#include "platform/net/TypedArgs.h"

namespace pinehunt {

class NetworkClient;

// A component that writes and reads part of its view's state stream.
class NetworkObserved {
  public:
    virtual ~NetworkObserved() = default;
    virtual void OnSerializeNetworkView(NetStream& stream, const RpcInfo& info) = 0;
};

class NetworkView : public Component {
  public:
    ~NetworkView() override;

    // A view placed in a scene: every device's builder gives it the same id, from 1 to
    // kViewIdsPerActor - 1. Owned by the room.
    void SetSceneViewId(int32_t id);

    int32_t viewId() const { return viewId_; }
    int ownerActorNumber() const { return ownerActor_; }  // 0: the room
    int creatorActorNumber() const { return creatorActor_; }
    bool isRoomObject() const { return ownerActor_ == 0; }
    bool isSceneView() const { return sceneView_; }
    // Asked of every view every frame: the answer is kept while the client's count of
    // ownership changes stands (every input of the answer moves that count).
    bool IsMine() const {
        if (ownershipCount_ != nullptr && *ownershipCount_ == mineAt_) return mine_;
        return AskIsMine();
    }
    // The actor that runs this object: its owner, or the master client.
    int controllerActorNumber() const;
    // The owner, or the master client for room objects; null when unknown.
    const NetPlayer* owner() const;
    const ValueArray& instantiationData() const { return data_; }
    const std::string& templateName() const { return templateName_; }

    template <typename... Args>
    void RPC(std::string_view name, RpcTarget target, const Args&... args) {
        if (target == RpcTarget::Player) {
            Log::Error("RPC '{}': the Player target needs a player", std::string(name));
            return;
        }
        SendEncoded(name, target, 0, RpcBuffering::History, args...);
    }
    // A buffered call with its buffering chosen (a state, or the history).
    template <typename... Args>
    void RPC(std::string_view name, RpcTarget target, RpcBuffering buffering, const Args&... args) {
        if (target == RpcTarget::Player) {
            Log::Error("RPC '{}': the Player target needs a player", std::string(name));
            return;
        }
        SendEncoded(name, target, 0, buffering, args...);
    }
    template <typename... Args>
    void RPC(std::string_view name, PlayerRef target, const Args&... args) {
        SendEncoded(name, RpcTarget::Player, target.actorNumber, RpcBuffering::History, args...);
    }

    // Registers a handler: any callable whose parameters are argument types (TypedArgs.h),
    // optionally ending with const RpcInfo&.
    template <typename F>
    void RegisterRpc(std::string name, F handler) {
        handlers_[std::move(name)].push_back(Handler{
            std::make_shared<const RpcInvoker>(MakeRpcInvoker(std::move(handler))), {}, true});
    }
    // A component's method; skipped (and dropped) once the component is destroyed.
    template <typename C, typename R, typename... P>
    void RegisterRpc(std::string name, C* component, R (C::*method)(P...)) {
        Ref<C> ref(component);
        auto call = [ref, method](P... args) {
            if (C* c = ref.get()) (c->*method)(std::forward<P>(args)...);
        };
        handlers_[std::move(name)].push_back(
            Handler{std::make_shared<const RpcInvoker>(MakeRpcInvoker(std::move(call))),
                    Ref<Component>(component), false});
    }
    void UnregisterRpc(std::string_view name);
    bool HasRpc(std::string_view name) const;

    // The components of the state stream, in the order they write.
    template <typename T>
    void Observe(T& component) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<NetworkObserved, T>);
        observed_.push_back(Observed{Ref<Component>(&component), &component});
    }
    void StopObserving(const Component& component);
    bool hasObserved() const { return !observed_.empty(); }

    // Called by the client ---------------------------------------------------------------
    // Runs the handlers of `name` on the encoded argument block.
    void Dispatch(std::string_view name, const uint8_t* args, size_t size, const RpcInfo& info);
    // Writes the observed components' state; false when there is nothing to write. Outside
    // a keyframe the components may leave out what has not changed (NetStream.h).
    bool WriteState(Bytes& out, const RpcInfo& info, bool keyframe = true);
    void ReadState(ByteReader state, const RpcInfo& info);
    void SetupNetworked(int32_t viewId, int owner, int creator, const ValueArray& data,
                        const std::string& templateName);
    void SetOwnerLeft();
    bool networked() const { return viewId_ != 0; }
    Bytes lastSentState;

    void Awake() override;
    void OnDestroy() override;

  private:
    // Shared, so that a dispatch copies a handler list without copying the callables.
    struct Handler {
        std::shared_ptr<const RpcInvoker> invoke;
        Ref<Component> owner;  // set for method handlers
        bool free = false;     // a free callable (no owner to check)
    };
    struct Observed {
        Ref<Component> component;
        NetworkObserved* observed;
    };
    template <typename... Args>
    void SendEncoded(std::string_view name, RpcTarget target, int actor, RpcBuffering buffering,
                     const Args&... args) {
        // A handler run locally may call again: each nesting level has its own buffer.
        Bytes& encoded = AcquireScratch();
        encoded.clear();
        ByteWriter w(encoded);
        netargs::WriteArgs(w, args...);
        SendArgs(name, target, actor, buffering, encoded);
        ReleaseScratch();
    }
    Bytes& AcquireScratch();
    void ReleaseScratch();
    void SendArgs(std::string_view name, RpcTarget target, int actor, RpcBuffering buffering,
                  const Bytes& args);
    NetworkClient& client() const;
    bool AskIsMine() const;

    // The device's client, found on first use: IsMine is asked of every view every frame,
    // and the service search cost more than the answer. A device keeps its client until
    // it tears down, where the destructor searches again.
    mutable NetworkClient* client_ = nullptr;
    // The client's count of ownership changes (set with client_), and the kept answer of
    // IsMine with the count it was found at; the count never reaches mineAt_'s start.
    mutable const uint64_t* ownershipCount_ = nullptr;
    mutable uint64_t mineAt_ = UINT64_MAX;
    mutable bool mine_ = false;
    int32_t viewId_ = 0;
    int ownerActor_ = 0;
    int creatorActor_ = 0;
    bool sceneView_ = false;
    bool ownerLeft_ = false;
    bool registered_ = false;
    ValueArray data_;
    std::string templateName_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<Handler>, NameHash, std::equal_to<>> handlers_;
    std::vector<Observed> observed_;
    friend class NetworkClient;
};

}  // namespace pinehunt
