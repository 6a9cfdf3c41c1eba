/*
 * Checks a call's sender against the current client's room; both tests fail without a room, for
 * actor numbers below 1 and for unlisted players.
 */
#include "platform/net/RpcSender.h"

#include "platform/net/NetRoom.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt::RpcSender {

bool InRoom(const RpcInfo& info) {
    const NetRoom* room = NetworkClient::Current().room();
    return info.sender.actorNumber > 0 && room != nullptr &&
           room->GetPlayer(info.sender.actorNumber) != nullptr;
}

bool Is(const RpcInfo& info, PlayerRef player) {
    return player.actorNumber > 0 && info.sender == player && InRoom(info);
}

}  // namespace pinehunt::RpcSender
