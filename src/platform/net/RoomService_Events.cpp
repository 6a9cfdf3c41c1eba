// Remote calls, networked objects and state streams: routing, the room's buffer of calls
// and creations for late joiners, and its clean-up when players leave.
#include <fmt/format.h>

#include <algorithm>

#include "platform/net/RoomService.h"

namespace pinehunt {

namespace {
bool IsSceneView(int32_t viewId) {
    return viewId > 0 && viewId < kViewIdsPerActor;
}
bool InBlockOf(int32_t viewId, int actor) {
    return viewId / kViewIdsPerActor == actor && viewId % kViewIdsPerActor != 0;
}
}  // namespace

void RoomService::RecountBuffer(Room& room) {
    room.cacheBytes = 0;
    for (const CachedEvent& e : room.cache)
        room.cacheBytes += e.message.size();
}

bool RoomService::Buffer(Room& room, CachedEvent event) {
    // A state replaces the earlier states of that name on that view from the same sender: a
    // joiner needs only the latest, replayed where the latest was set. Per sender, so that
    // a peer's call (which the receivers refuse) cannot push the rightful sender's out.
    auto replaces = [&](const CachedEvent& e) {
        return !event.stateName.empty() && !e.creation && e.stateName == event.stateName &&
               e.sender == event.sender && e.viewIds == event.viewIds;
    };
    size_t freed = 0;
    for (const CachedEvent& e : room.cache)
        freed += replaces(e) ? e.message.size() : 0;
    if (room.cacheBytes - freed + event.message.size() > RoomLimits::kBufferBytes) {
        log_.Write(LogLevel::Warning,
                   fmt::format("room '{}': buffer full ({} bytes); a message of #{} not kept",
                               LoggableName(room.name), room.cacheBytes, event.sender),
                   0);
        return false;
    }
    if (freed > 0) std::erase_if(room.cache, replaces);
    room.cacheBytes = room.cacheBytes - freed + event.message.size();
    room.cache.push_back(std::move(event));
    return true;
}

void RoomService::HandleRpc(Peer& peer, ByteReader& body) {
    wire::Rpc msg;
    if (!wire::ReadBody(body, msg)) return;
    if (msg.target >= kRpcTargetCount || msg.viewId <= 0 || msg.buffering > 1) {
        log_.Write(LogLevel::Warning,
                   fmt::format("connection {}: remote call with target {} / view {} dropped",
                               peer.conn->id, msg.target, msg.viewId),
                   0);
        return;
    }
    Room& room = *peer.room;
    const auto target = static_cast<RpcTarget>(msg.target);
    auto refuse = [&](const std::string& why) {
        const std::string text = fmt::format("remote call '{}' on view {} refused: {}",
                                             LoggableName(msg.name), msg.viewId, why);
        log_.Write(LogLevel::Warning, fmt::format("#{}: {}", peer.actor, text), 0);
        SendFailure(peer, wire::Operation::RemoteCall, NetErrorCode::InvalidArgument, text);
    };
    if (msg.args.size > RoomLimits::kCallArgumentBytes) {
        return refuse(fmt::format("{} bytes of arguments, more than {}", msg.args.size,
                                  RoomLimits::kCallArgumentBytes));
    }
    scratch_.clear();
    wire::AppendMessage(scratch_,
                        wire::RpcEvent{peer.actor, serverTimeMs(), msg.viewId, msg.name, msg.args});
    // A buffered call is checked before it goes out, so that late joiners never see less
    // than those who were there.
    bool buffer = IsBuffered(target);
    if (buffer && !IsSceneView(msg.viewId) && room.views.count(msg.viewId) == 0) {
        // The object is gone (a call that crossed its destruction): nobody will need it.
        buffer = false;
    }
    if (buffer && scratch_.size() > RoomLimits::kBufferedCallBytes) {
        return refuse(fmt::format("{} bytes, more than the {} a buffered call may have",
                                  scratch_.size(), RoomLimits::kBufferedCallBytes));
    }
    if (buffer) {
        const bool state = msg.buffering == static_cast<uint8_t>(RpcBuffering::State);
        CachedEvent event{peer.actor,
                          false,
                          {msg.viewId},
                          scratch_,
                          state ? std::string(msg.name) : std::string()};
        if (!Buffer(room, std::move(event))) return refuse("the room's buffer is full");
    }
    switch (target) {
        case RpcTarget::All:
        case RpcTarget::Others:
        case RpcTarget::AllBuffered:
        case RpcTarget::OthersBuffered:
            // The caller ran the All forms itself.
            Broadcast(room, scratch_, &peer, true);
            break;
        case RpcTarget::MasterClient:
        case RpcTarget::Player: {
            // The caller runs calls to itself at once, so one that arrives here addressed to
            // the caller was sent while it did not know it was the one (a master hand-over
            // on the way): deliver it.
            const int actor = target == RpcTarget::MasterClient ? room.master : msg.targetActor;
            Member* m = FindMember(room, actor);
            if (m == nullptr) {
                log_.Write(LogLevel::Info,
                           fmt::format("remote call '{}' to absent player #{} dropped",
                                       LoggableName(msg.name), actor),
                           0);
                break;
            }
            m->peer->reliable.insert(m->peer->reliable.end(), scratch_.begin(), scratch_.end());
            break;
        }
    }
}

void RoomService::HandleInstantiate(Peer& peer, ByteReader& body) {
    wire::Instantiate msg;
    if (!wire::ReadBody(body, msg)) return;
    Room& room = *peer.room;
    auto refuse = [&](std::string_view why) {
        const std::string text =
            fmt::format("creation of '{}' refused: {}", LoggableName(msg.templateName), why);
        log_.Write(LogLevel::Warning, fmt::format("#{}: {}", peer.actor, text), 0);
        SendFailure(peer, wire::Operation::Create, NetErrorCode::InvalidArgument, text);
    };
    if (msg.viewIds.empty()) return refuse("no views");
    if (msg.viewIds.size() > RoomLimits::kViewsPerObject) return refuse("too many views");
    if (msg.roomObject && room.master != peer.actor) return refuse("not the master client");
    for (int32_t id : msg.viewIds) {
        if (!InBlockOf(id, peer.actor)) return refuse("view id outside the creator's block");
        if (room.views.count(id) != 0) return refuse("view id in use");
    }
    const int owner = msg.roomObject ? 0 : peer.actor;
    const bool roomObject = msg.roomObject;
    scratch_.clear();
    std::vector<int32_t> ids = msg.viewIds;
    const std::string templateName = msg.templateName;
    wire::AppendMessage(scratch_, wire::InstantiateEvent{peer.actor, std::move(msg)});
    auto tell = [&](const std::string& why) {
        const std::string text =
            fmt::format("creation of '{}' refused: {}", LoggableName(templateName), why);
        log_.Write(LogLevel::Warning, fmt::format("#{}: {}", peer.actor, text), 0);
        SendFailure(peer, wire::Operation::Create, NetErrorCode::InvalidArgument, text);
    };
    if (scratch_.size() > RoomLimits::kCreationBytes) {
        return tell(
            fmt::format("{} bytes, more than {}", scratch_.size(), RoomLimits::kCreationBytes));
    }
    if (!Buffer(room, CachedEvent{owner, true, ids, scratch_, {}})) {
        return tell("the room's buffer is full");
    }
    for (int32_t id : ids)
        room.views[id] = ViewEntry{owner, roomObject};
    Broadcast(room, scratch_, &peer, true);
}

void RoomService::HandleDestroy(Peer& peer, ByteReader& body) {
    wire::Destroy msg;
    if (!wire::ReadBody(body, msg)) return;
    if (msg.viewIds.empty()) return;
    Room& room = *peer.room;
    const int32_t first = msg.viewIds.front();
    const bool isMaster = room.master == peer.actor;
    if (IsSceneView(first)) {
        // A view placed in the scene: the master removes it for everyone, late joiners too.
        if (!isMaster) {
            log_.Write(LogLevel::Warning,
                       fmt::format("destroy of scene view {} by #{} refused: not the master", first,
                                   peer.actor),
                       0);
            return;
        }
        RemoveCachedEventsForViews(room, msg.viewIds);
        scratch_.clear();
        wire::AppendMessage(scratch_, wire::DestroyEvent{msg.viewIds});
        Broadcast(room, scratch_, &peer, true);
        if (!Buffer(room, CachedEvent{0, false, msg.viewIds, scratch_, {}})) {
            SendFailure(peer, wire::Operation::Create, NetErrorCode::InvalidArgument,
                        "the destroy of a scene view was not kept for late joiners: the "
                        "room's buffer is full");
        }
        return;
    }
    auto it = room.views.find(first);
    if (it == room.views.end()) {
        log_.Write(LogLevel::Info, fmt::format("destroy of unknown view {} dropped", first), 0);
        return;
    }
    // The owner removes its own objects; the master client may remove any.
    const bool allowed = it->second.owner == peer.actor || isMaster;
    if (!allowed) {
        log_.Write(LogLevel::Warning,
                   fmt::format("destroy of view {} by #{} refused: neither owner nor master", first,
                               peer.actor),
                   0);
        return;
    }
    // The views of the object are the ones of its creation.
    std::vector<int32_t> ids = msg.viewIds;
    for (const CachedEvent& e : room.cache) {
        if (e.creation && std::find(e.viewIds.begin(), e.viewIds.end(), first) != e.viewIds.end()) {
            ids = e.viewIds;
            break;
        }
    }
    for (int32_t id : ids)
        room.views.erase(id);
    RemoveCachedEventsForViews(room, ids);
    scratch_.clear();
    wire::AppendMessage(scratch_, wire::DestroyEvent{ids});
    Broadcast(room, scratch_, &peer, true);
}

void RoomService::HandleStreamBatch(Peer& peer, ByteReader& body) {
    wire::StreamBatch msg;
    if (!wire::ReadBody(body, msg)) return;
    if (msg.entries.size > RoomLimits::kStreamBatchBytes) {
        // States are sent again and again; one that is too large is dropped, once logged.
        log_.Write(LogLevel::Warning,
                   fmt::format("#{}: states of {} bytes dropped, more than {}", peer.actor,
                               msg.entries.size, RoomLimits::kStreamBatchBytes),
                   0);
        return;
    }
    // Receivers check per entry that the sender controls the view.
    scratch_.clear();
    wire::AppendMessage(scratch_, wire::StreamEvent{peer.actor, msg.entries});
    Broadcast(*peer.room, scratch_, &peer, false);
}

void RoomService::RemoveCachedEventsOfLeaver(Room& room, int actor,
                                             std::vector<int32_t>& destroyedViews) {
    for (const auto& [id, entry] : room.views) {
        if (!entry.roomObject && entry.owner == actor) destroyedViews.push_back(id);
    }
    for (int32_t id : destroyedViews)
        room.views.erase(id);
    std::erase_if(room.cache, [&](const CachedEvent& e) {
        if (e.sender == actor) return true;
        // Calls others buffered on the leaver's objects go with the objects.
        return !e.creation && e.viewIds.size() == 1 &&
               std::find(destroyedViews.begin(), destroyedViews.end(), e.viewIds.front()) !=
                   destroyedViews.end();
    });
    RecountBuffer(room);
}

void RoomService::RemoveCachedEventsForViews(Room& room, const std::vector<int32_t>& viewIds) {
    std::erase_if(room.cache, [&](const CachedEvent& e) {
        return std::any_of(e.viewIds.begin(), e.viewIds.end(), [&](int32_t id) {
            return std::find(viewIds.begin(), viewIds.end(), id) != viewIds.end();
        });
    });
    RecountBuffer(room);
}

}  // namespace pinehunt
