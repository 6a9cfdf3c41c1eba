/*
 * Wraps a shared Connection obtained from the service as a client's link.
 */
#include "platform/net/TransportInProcess.h"

#include "platform/net/RoomService.h"

namespace pinehunt {

std::unique_ptr<ClientLink> InProcessTransport::Connect() {
    std::shared_ptr<Connection> conn = service_.Connect();
    // The link dereferences its connection unchecked, even in its destructor.
    if (!conn) return nullptr;
    return std::make_unique<InProcessClientLink>(std::move(conn));
}

}  // namespace pinehunt
