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

void RoomService::HandleRpc(Peer& peer, ByteReader& body) {
    wire::Rpc msg;
    if (!wire::ReadBody(body, msg)) return;
    if (msg.target >= kRpcTargetCount || msg.viewId <= 0) {
        log_.Write(LogLevel::Warning,
                   fmt::format("connection {}: remote call with target {} / view {} dropped",
                               peer.conn->id, msg.target, msg.viewId),
                   0);
        return;
    }
    Room& room = *peer.room;
    const auto target = static_cast<RpcTarget>(msg.target);
    scratch_.clear();
    wire::AppendMessage(scratch_,
                        wire::RpcEvent{peer.actor, serverTimeMs(), msg.viewId, msg.name, msg.args});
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
    if (IsBuffered(target)) {
        room.cache.push_back(CachedEvent{peer.actor, false, {msg.viewId}, scratch_});
    }
}

void RoomService::HandleInstantiate(Peer& peer, ByteReader& body) {
    wire::Instantiate msg;
    if (!wire::ReadBody(body, msg)) return;
    Room& room = *peer.room;
    auto refuse = [&](std::string_view why) {
        log_.Write(LogLevel::Warning,
                   fmt::format("creation of '{}' by #{} refused: {}",
                               LoggableName(msg.templateName), peer.actor, why),
                   0);
    };
    if (msg.viewIds.empty()) return refuse("no views");
    if (msg.roomObject && room.master != peer.actor) return refuse("not the master client");
    for (int32_t id : msg.viewIds) {
        if (!InBlockOf(id, peer.actor)) return refuse("view id outside the creator's block");
        if (room.views.count(id) != 0) return refuse("view id in use");
    }
    const int owner = msg.roomObject ? 0 : peer.actor;
    for (int32_t id : msg.viewIds)
        room.views[id] = ViewEntry{owner, msg.roomObject};
    scratch_.clear();
    std::vector<int32_t> ids = msg.viewIds;
    wire::AppendMessage(scratch_, wire::InstantiateEvent{peer.actor, std::move(msg)});
    Broadcast(room, scratch_, &peer, true);
    room.cache.push_back(CachedEvent{owner, true, std::move(ids), scratch_});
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
        room.cache.push_back(CachedEvent{0, false, msg.viewIds, scratch_});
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
}

void RoomService::RemoveCachedEventsForViews(Room& room, const std::vector<int32_t>& viewIds) {
    std::erase_if(room.cache, [&](const CachedEvent& e) {
        return std::any_of(e.viewIds.begin(), e.viewIds.end(), [&](int32_t id) {
            return std::find(viewIds.begin(), viewIds.end(), id) != viewIds.end();
        });
    });
}

}  // namespace pinehunt
