// Networked objects of the client: view registry, creation and destruction by template
// name, remote calls and state streams.
#include <algorithm>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RoomService.h"

namespace pinehunt {

namespace {
// Every 10th serialization step sends unchanged states too, so that a lost packet or a
// newcomer is never left without the state of an object that stands still.
constexpr int kKeyframeInterval = 10;
}  // namespace

// --- registry -------------------------------------------------------------------------

NetworkView* NetworkClient::FindView(int32_t viewId) const {
    // Gives null for an id that is not registered; events may name a view that is already gone, so
    // callers test the result.
    auto it = views_.find(viewId);
    return it != views_.end() ? it->second : nullptr;
}

// Registering the same view twice does no harm: emplace leaves the map alone, the pointer matches
// and the flag is set again. A second view with a taken id is refused, the first one keeps the id
// and registered_ of the newcomer stays as it was.
void NetworkClient::RegisterView(NetworkView& view) {
    auto [it, inserted] = views_.emplace(view.viewId(), &view);
    if (!inserted && it->second != &view) {
        Log::Error("View id {} of '{}' is already used by '{}'; the view is not networked",
                   view.viewId(), view.gameObject().name(), it->second->gameObject().name());
        return;
    }
    if (inserted) ownViewsStale_ = true;
    view.registered_ = true;
}

// The pointer is compared as well as the id: a view that was refused because of a duplicate id
// must not throw the rightful holder out of the registry.
void NetworkClient::UnregisterView(NetworkView& view) {
    auto it = views_.find(view.viewId());
    if (it != views_.end() && it->second == &view) {
        views_.erase(it);
        ownViewsStale_ = true;
    }
    view.registered_ = false;
}

// Rebuilds the list of views this client controls, but only after a change of the registry
// (ownViewsStale_) or of ownership (the counter has moved on since ownViewsAt_). The list takes
// over the id order of the registry, and WriteStreams needs that order for its binary search and
// its id differences.
void NetworkClient::RefreshOwnViews() {
    if (!ownViewsStale_ && ownViewsAt_ == ownershipChanges_) return;
    ownViews_.clear();
    for (auto& [id, view] : views_) {
        if (view->IsMine()) ownViews_.emplace_back(id, view);
    }
    ownViewsAt_ = ownershipChanges_;
    ownViewsStale_ = false;
}

// Each actor has a block of kViewIdsPerActor ids starting at its number times the block size, so
// clients can pick ids without asking one another. The serial runs from 1 to kViewIdsPerActor - 1
// and then starts over; ids still in the registry are passed over. On failure the vector may hold
// some ids already, so the caller has to look at the result.
bool NetworkClient::AllocateViewIds(size_t count, std::vector<int32_t>& ids) {
    const int32_t base = localActor_ * kViewIdsPerActor;
    // The number of tries is one more than the number of serials, so the last try can meet the
    // first serial again. The search in ids keeps that one from being handed out twice.
    for (int32_t tries = 0; tries < kViewIdsPerActor && ids.size() < count; ++tries) {
        if (nextViewSerial_ >= kViewIdsPerActor) nextViewSerial_ = 1;
        const int32_t id = base + nextViewSerial_++;
        if (views_.count(id) == 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    return ids.size() == count;
}

// --- creation -------------------------------------------------------------------------

GameObject* NetworkClient::Instantiate(const std::string& templateName, Vector3 position,
                                       Quaternion rotation, ValueArray data) {
    return InstantiateInternal(templateName, position, rotation, std::move(data), false);
}

GameObject* NetworkClient::InstantiateRoomObject(const std::string& templateName, Vector3 position,
                                                 Quaternion rotation, ValueArray data) {
    // Without a room this test is passed over, and InstantiateInternal then reports the missing
    // room.
    if (room_ && !isMasterClient()) {
        Log::Error("InstantiateRoomObject('{}'): only the master client creates room objects",
                   templateName);
        return nullptr;
    }
    return InstantiateInternal(templateName, position, rotation, std::move(data), true);
}

// Fills the same message body that other clients receive and builds the local object from it, so
// both sides go through CreateNetworkedObject. Null means that nothing was created and nothing was
// queued.
GameObject* NetworkClient::InstantiateInternal(const std::string& templateName, Vector3 position,
                                               Quaternion rotation, ValueArray data,
                                               bool roomObject) {
    if (!room_) {
        Log::Error("Instantiate('{}'): not in a room", templateName);
        return nullptr;
    }
    wire::Instantiate body;
    body.templateName = templateName;
    body.position = position;
    body.rotation = rotation;
    body.roomObject = roomObject;
    body.data = std::move(data);
    // The creation is queued as soon as the views have their ids and before the object
    // wakes, so a call its Awake or OnEnable sends follows the creation on the wire.
    std::vector<int32_t> ids;
    // A room object gets owner 0 while its creator stays the local actor; OnInstantiateEvent makes
    // the same choice on the receiving side.
    GameObject* object =
        CreateNetworkedObject(body, localActor_, roomObject ? 0 : localActor_, true, &ids, [&] {
            // Runs inside CreateNetworkedObject, after ids has been filled, which is why the ids
            // can be put into the body here and not earlier. Offline there is nobody to tell.
            if (offline_) return;
            body.viewIds = ids;
            Queue(body);
        });
    return object;
}

// Common path of local and remote creation. A local call allocates fresh ids and gets them back
// through idsOut; a remote one must use the ids in the body, so that a view has the same id on all
// clients. If the ids cannot be given out, the object is destroyed again and the result is null.
GameObject* NetworkClient::CreateNetworkedObject(const wire::Instantiate& body, int creator,
                                                 int owner, bool allocateIds,
                                                 std::vector<int32_t>* idsOut,
                                                 const std::function<void()>& beforeWake) {
    World& world = device().world();
    GameObject* object = nullptr;
    {
        // The views get their ids before any component of the object wakes, so Awake and
        // OnEnable already see the owner and the instantiation data.
        BuildScope build(world);
        object = device().templates().Instantiate(body.templateName, body.position, body.rotation);
        if (object == nullptr) return nullptr;  // logged by the registry
        // The order of this list decides which id a view gets (views[i] takes ids[i]). Sender and
        // receiver agree only if the template lists its views in the same order on both.
        std::vector<NetworkView*> views = object->GetComponentsInChildren<NetworkView>(true);
        std::vector<int32_t> ids;
        bool ok = !views.empty();
        if (!ok) {
            Log::Error("Template '{}' has no NetworkView; it can't be created over the network",
                       LoggableName(body.templateName));
        } else if (allocateIds) {
            ok = AllocateViewIds(views.size(), ids);
            if (!ok) Log::Error("No free view ids left for '{}'", body.templateName);
        } else {
            ids = body.viewIds;
            ok = ids.size() == views.size();
            if (!ok) {
                Log::Error("Creation of '{}' dropped: {} view ids for {} views",
                           LoggableName(body.templateName), ids.size(), views.size());
            }
            // Once ok is false the remaining ids are not looked at, so a creation is reported with
            // one error: either the wrong count or the first id in use.
            for (int32_t id : ids) {
                if (ok && views_.count(id) != 0) {
                    Log::Error("Creation of '{}' dropped: view id {} is in use",
                               LoggableName(body.templateName), id);
                    ok = false;
                }
            }
        }
        if (!ok) {
            world.Destroy(*object);
            return nullptr;
        }
        // At this point ids and views have the same length, so the index fits both.
        for (size_t i = 0; i < views.size(); ++i) {
            views[i]->SetupNetworked(ids[i], owner, creator, body.data, body.templateName);
        }
        // The ids are handed out before beforeWake runs, because the callback of
        // InstantiateInternal reads them from there. Both steps stay inside the build scope, ahead
        // of any Awake.
        if (idsOut != nullptr) *idsOut = std::move(ids);
        if (beforeWake) beforeWake();
    }
    return object;
}

// The ids come from the message, and a failed creation is only logged: later events for its views
// find nothing in FindView and are dropped.
void NetworkClient::OnInstantiateEvent(wire::InstantiateEvent& m) {
    const int owner = m.body.roomObject ? 0 : m.creator;
    CreateNetworkedObject(m.body, m.creator, owner, false, nullptr);
}

// --- destruction ----------------------------------------------------------------------

void NetworkClient::ForgetViewsOf(GameObject& object) {
    // Destruction itself waits for the end of the frame; the views leave the registry now,
    // so nothing that arrives in between reaches an object on its way out.
    for (NetworkView* v : object.GetComponentsInChildren<NetworkView>(true)) {
        if (v->registered_) UnregisterView(*v);
    }
}

void NetworkClient::DestroyNetworkedObject(GameObject& object) {
    ForgetViewsOf(object);
    device().world().Destroy(object);
}

bool NetworkClient::Destroy(GameObject& object) {
    NetworkView* view = object.GetComponent<NetworkView>();
    if (view == nullptr || !view->networked()) {
        Log::Error("Destroy('{}'): the object has no networked view", object.name());
        return false;
    }
    return Destroy(*view);
}

bool NetworkClient::Destroy(NetworkView& view) {
    GameObject& object = view.gameObject();
    // Offline or outside a room there is no one to share the object with, so the ownership test
    // applies just to online rooms.
    if (room_ && !offline_ && !view.IsMine() && !isMasterClient()) {
        Log::Error("Destroy('{}'): only its owner or the master client may destroy it",
                   object.name());
        return false;
    }
    // One message carries the ids of all networked views of the object. A receiver needs to know
    // only one of them to find its copy.
    std::vector<int32_t> ids;
    for (NetworkView* v : object.GetComponentsInChildren<NetworkView>(true)) {
        if (v->networked()) ids.push_back(v->viewId());
    }
    if (room_ && !offline_ && !ids.empty()) Queue(wire::Destroy{ids});
    DestroyNetworkedObject(object);
    return true;
}

// The first id known here decides and ends the search, as the ids of one message belong to one
// object. With ids 5, 6 and 7 and no view 5, the object of view 6 is destroyed and 7 is not looked
// up.
void NetworkClient::OnDestroyEvent(const wire::DestroyEvent& m) {
    for (int32_t id : m.viewIds) {
        if (NetworkView* view = FindView(id)) {
            DestroyNetworkedObject(view->gameObject());
            return;
        }
    }
    Log::Info("Destroy of view {} dropped: no such view", m.viewIds.empty() ? 0 : m.viewIds[0]);
}

// Works in two passes, because destroying an object erases its views from views_ and would break a
// running walk over it. The collected pointers stay usable meanwhile, since destruction waits for
// the end of the frame. Scene views are left out.
void NetworkClient::DestroyObjectsOf(int actor) {
    std::vector<NetworkView*> doomed;
    for (auto& [id, view] : views_) {
        if (!view->sceneView_ && view->ownerActor_ == actor) doomed.push_back(view);
    }
    // By id, an object's root view comes before its children's, which go with it.
    for (NetworkView* v : doomed) {
        // A view that went along with its parent is no longer registered and is skipped, so its
        // object is not destroyed a second time.
        if (v->registered_) DestroyNetworkedObject(v->gameObject());
    }
}

// Used when the room is left. Views of the scene stay registered; all others go, whoever owns
// them. No messages are sent, as DestroyNetworkedObject works on this client alone.
void NetworkClient::DestroyAllNetworkedObjects() {
    std::vector<NetworkView*> doomed;
    for (auto& [id, view] : views_) {
        if (!view->sceneView_) doomed.push_back(view);
    }
    for (NetworkView* v : doomed) {
        if (v->registered_) DestroyNetworkedObject(v->gameObject());
    }
}

// --- remote calls ---------------------------------------------------------------------

void NetworkClient::SendRpc(NetworkView& view, std::string_view name, RpcTarget target,
                            int targetActor, RpcBuffering buffering, const Bytes& args) {
    if (!view.networked()) {
        Log::Error("RPC '{}' on '{}': the view has no id", std::string(name),
                   view.gameObject().name());
        return;
    }
    if (args.size() > RoomLimits::kCallArgumentBytes) {
        Log::Error(
            "RPC '{}' on '{}' not sent: {} bytes of arguments, more than the room takes "
            "({})",
            LoggableName(name), view.gameObject().name(), args.size(),
            RoomLimits::kCallArgumentBytes);
        return;
    }
    // Outside a room and in an offline one nothing goes on the wire, and this client also stands
    // in for the master client.
    const bool local = !room_ || offline_;
    const int me = room_ ? localActor_ : 0;
    // The two flags are independent. In an online room All gives both: the call is sent and also
    // runs here at once. MasterClient called on the master, or Player with the caller's own
    // number, runs here and is not sent. A target not listed in runHere is only sent.
    const bool runHere = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                         (target == RpcTarget::MasterClient && (local || isMasterClient())) ||
                         (target == RpcTarget::Player && (targetActor == me));
    const bool send = !local && !(target == RpcTarget::MasterClient && isMasterClient()) &&
                      !(target == RpcTarget::Player && targetActor == me);
    if (!room_ && !offline_) {
        Log::Warning("RPC '{}' outside a room runs only here", std::string(name));
    }
    // Sending comes before running: if the handler makes further calls, they are queued behind
    // this one and arrive in the order of their causes.
    if (send) {
        Queue(wire::Rpc{view.viewId(), static_cast<uint8_t>(target), targetActor, name,
                        wire::BlobRef{args.data(), args.size()}, static_cast<uint8_t>(buffering)});
    }
    if (runHere) {
        RpcInfo info;
        info.sender = PlayerRef{me};
        info.sentServerTime = room_ && !offline_ ? serverTime() : localTime();
        view.Dispatch(name, args.data(), args.size(), info);
    }
}

void NetworkClient::OnRpcEvent(const wire::RpcEvent& m) {
    NetworkView* view = FindView(m.viewId);
    if (view == nullptr) {
        Log::Warning("Remote call '{}' for view {} dropped: no such view", LoggableName(m.name),
                     m.viewId);
        return;
    }
    RpcInfo info;
    info.sender = PlayerRef{m.sender};
    // Milliseconds become seconds, so 12500 turns into 12.5, the unit the local path uses too.
    info.sentServerTime = m.serverTimeMs / 1000.0;
    view->Dispatch(m.name, m.args.data, m.args.size, info);
}

// --- state streams --------------------------------------------------------------------

void NetworkClient::WriteStreams() {
    // Ticks 0, 10, 20 and so on are keyframes. A forced one comes in addition and does not shift
    // that rhythm.
    const bool keyframe = forceKeyframe_ || serializeTick_ % kKeyframeInterval == 0;
    ++serializeTick_;
    // Cleared before the views write, so a request made during the writing is kept for the next
    // step.
    forceKeyframe_ = false;
    Bytes& entries = streamScratch_;
    entries.clear();
    ByteWriter w(entries);
    int32_t previousId = 0;
    RpcInfo info;
    info.sender = PlayerRef{localActor_};
    info.sentServerTime = serverTime();
    Bytes& state = streamStateScratch_;  // keeps its storage from frame to frame
    RefreshOwnViews();
    size_t next = 0;
    while (next < ownViews_.size()) {
        // The pair is copied, not referenced: RefreshOwnViews may rebuild the list further down
        // while id and view are still in use.
        const auto [id, view] = ownViews_[next++];
        if (!view->hasObserved()) continue;
        if (!view->gameObject().activeInHierarchy()) continue;
        info.view = view;
        const bool written = view->WriteState(state, info, keyframe);
        if (ownViewsStale_ || ownViewsAt_ != ownershipChanges_) {
            // A component changed the registry or an owner while writing: the walk goes on
            // past this id among the views that are mine now, as a walk of the registry
            // itself would.
            RefreshOwnViews();
            const auto after =
                std::upper_bound(ownViews_.begin(), ownViews_.end(), id,
                                 [](int32_t v, const auto& entry) { return v < entry.first; });
            next = static_cast<size_t>(after - ownViews_.begin());
        }
        // Tested after the refresh above, because a view that wrote nothing may still have changed
        // the registry.
        if (!written) continue;
        if (!keyframe && state == view->lastSentState) continue;
        view->lastSentState = state;
        // Ids are sent as differences from the last entry written: 1001, 1003 and 1010 go out as
        // 1001, 2 and 7. This needs ascending ids, and previousId may move only for views that
        // really got an entry, as the reader adds up just what it finds.
        w.VarU32(static_cast<uint32_t>(id - previousId));
        w.Blob(state.data(), state.size());
        previousId = id;
    }
    if (!entries.empty()) {
        wire::AppendMessage(unreliableOut_,
                            wire::StreamBatch{wire::BlobRef{entries.data(), entries.size()}});
    }
}

// Reverses WriteStreams: adds up the id differences and hands each state to its view. Entries
// stand on their own, so one for an unknown or foreign view is skipped and the rest still count.
void NetworkClient::OnStreamEvent(const wire::StreamEvent& m) {
    ByteReader r(m.entries.data, m.entries.size);
    // Kept in 64 bits so that the sum cannot wrap before the range test: 2147483647 plus a
    // difference of 4294967295 gives 6442450942 and is caught.
    int64_t id = 0;
    RpcInfo info;
    info.sender = PlayerRef{m.sender};
    const uint64_t epoch = epoch_;
    // One line per message, however many entries it holds.
    int foreign = 0;
    int64_t firstForeign = 0;
    auto reportForeign = [&] {
        if (foreign > 0) {
            Log::Warning(
                "State of view {} from #{} dropped: #{} does not control it ({} such "
                "state(s) in the message)",
                firstForeign, m.sender, m.sender, foreign);
        }
    };
    while (!r.atEnd()) {
        uint32_t delta;
        ByteReader state;
        // A damaged entry ends the message, since the start of the next one can't be found. States
        // read before it stay applied.
        if (!r.VarU32(delta) || !r.LengthPrefixed(state)) {
            reportForeign();
            Log::Warning("State stream from #{} dropped: {}", m.sender, CodecErrorText(r.error()));
            return;
        }
        id += delta;
        // Differences are not negative, so all later ids would be out of range as well.
        if (id > INT32_MAX) break;
        NetworkView* view = FindView(static_cast<int32_t>(id));
        if (view == nullptr) continue;  // not created here yet, or gone: the next state will do
        // A state counts only if it comes from the actor that controls the view; otherwise a
        // former owner could still move an object after a handover.
        if (view->controllerActorNumber() != m.sender) {
            if (foreign++ == 0) firstForeign = id;
            continue;
        }
        info.view = view;
        view->ReadState(state, info);
        // Reading a state runs component code, which may leave the room. LeaveRoomLocally raises
        // epoch_, and the rest of the message then belongs to a room that is gone.
        if (epoch != epoch_) return;
    }
    reportForeign();
}

}  // namespace pinehunt
