// A server of a shared lobby that does not serve a join, join-random or create sends the
// client to the server that does. The client leaves the first quietly (no callbacks: the
// game sees one operation, which succeeds or fails as usual), connects to the other and
// sends it the request the first server handed back. Its welcome is not reported either.
#include "platform/engine/Log.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

namespace {
// A request is sent on at most this often; servers whose views of the lobby disagree
// for a moment cannot bounce a client between them.
constexpr int kMaxRedirects = 2;
}  // namespace

void NetworkClient::OnRedirect(const wire::Redirect& m) {
    if (state_ != ClientState::Joining || transport_ == nullptr) return;
    auto fail = [&](const std::string& why) {
        OnOpFailed(
            wire::OpFailed{m.operation, static_cast<int32_t>(NetErrorCode::InvalidOperation), why});
    };
    if (m.request.size == 0 || redirects_ >= kMaxRedirects) {
        return fail("the servers of the lobby sent the request back and forth");
    }
    std::unique_ptr<ClientLink> link = transport_->ConnectTo(m.address, m.serverKey);
    if (!link) return fail("the server holding the room cannot be reached");
    ++redirects_;
    Bytes request(m.request.data, m.request.data + m.request.size);
    Log::Info("Sent on to the server at {}", m.address);
    CloseConnection();
    conn_ = std::move(link);
    conn_->SetConditions(linkConditions_);
    lastReceivedAt_ = localTime();
    lastPingAt_ = localTime();
    stateBeforeJoin_ = ClientState::ConnectedToMaster;
    Queue(wire::Hello{settings_.appId, settings_.appVersion, region_, nickName_, userId_});
    reliableOut_.insert(reliableOut_.end(), request.begin(), request.end());
    std::fill(request.begin(), request.end(), uint8_t{0});  // it may hold a join secret
    SendQueued();
}

}  // namespace pinehunt
