// Phones of several processes on one room server: none of them knows whether the room is
// there yet, so each tries to join and creates the room when it is not found. Two phones
// that create at once: one wins, the other's create fails and it joins.
#include "match/PropertiesKeys.h"
#include "platform/net/NetworkClient.h"
#include "sim/MatchSimulation.h"

namespace pinehunt {

namespace {

// The room that phones of several processes meet in, and its size: room for phones that
// join later.
constexpr const char* kServerRoomName = "hunt";
constexpr int kServerRoomPlayers = 8;

}  // namespace

void MatchSimulation::RequestRoom(size_t i, bool create) {
    DeviceScope scope(device(i));
    NetworkClient& client = NetworkClient::Current();
    if (create) {
        RoomOptions room;
        room.maxPlayers = kServerRoomPlayers;
        room.customRoomProperties.Set(Value(PropertiesKeys::GameModeKey), Value("COOPS"));
        room.customRoomProperties.Set(Value(PropertiesKeys::WithBots), Value(true));
        room.customRoomProperties.Set(Value(PropertiesKeys::Offline), Value(false));
        client.CreateRoom(kServerRoomName, room);
    } else {
        client.JoinRoom(kServerRoomName);
    }
}

bool MatchSimulation::JoinOrCreate(size_t i) {
    NetworkClient& client = NetworkClient::Of(device(i));
    constexpr int kAttempts = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        RequestRoom(i, attempt % 2 == 1);
        const bool answered = AdvanceUntil(
            [&] { return client.inRoom() || client.state() != ClientState::Joining; }, 10);
        if (!answered) break;
        if (client.inRoom()) return true;
        if (!client.isConnectedAndReady()) break;
    }
    error_ = device(i).name() + " could neither join nor create the room";
    return false;
}

}  // namespace pinehunt
