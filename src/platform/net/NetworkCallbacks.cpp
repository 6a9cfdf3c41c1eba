/*
 * Registers a component for service callbacks while it is enabled, with the client of its own
 * world's device rather than the current one.
 */
#include "platform/net/NetworkCallbacks.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

void NetworkBehaviour::OnEnable() {
    NetworkClient::Of(gameObject().world().device()).AddCallbackTarget(*this);
}

void NetworkBehaviour::OnDisable() {
    NetworkClient::Of(gameObject().world().device()).RemoveCallbackTarget(*this);
}

}  // namespace pinehunt
