#pragma once
// Who sent a remote call, as the local client's room knows it. The service stamps every
// call with its sender's actor number, so a handler that acts for a player compares that
// player with the sender instead of believing a player named in the arguments.
//
// Main loop only, inside a handler (the room is the current device's client's).

#include "platform/net/TypedArgs.h"

namespace pinehunt::RpcSender {

// The sender is a player of the room this client is in (offline: the local player).
bool InRoom(const RpcInfo& info);
// The sender is in the room and is `player`.
bool Is(const RpcInfo& info, PlayerRef player);

}  // namespace pinehunt::RpcSender
