/*
 * Turns calls through two lobby ports into entries in public lists, kept in call order, so a test
 * can compare them with plain equality. Nothing is carried out or answered: no room is joined or
 * created and no text is drawn.
 */
#pragma once
// Stand-ins for the connection manager's room operations and the HUD's chat display,
// recording what the lobby components asked of them.

#include <string>
#include <utility>
#include <vector>

#include "lobby/ChatDisplayPort.h"
#include "lobby/RoomOperationsPort.h"
#include "platform/engine/Object.h"

namespace pinehunt::testing {

class RecordingRoomOperations final : public Object, public RoomOperationsPort {
  public:
    std::vector<std::string> joined;
    std::vector<std::string> askedPassword;
    std::vector<std::pair<std::string, int>> created;

    void OnclickConnectToRoom(const std::string& roomName) override { joined.push_back(roomName); }
    // Keeps just the room's name, so a test cannot check the other room details through this list.
    void CheckRoomPassword(const RoomInfo& room) override { askedPassword.push_back(room.name); }
    void CreateNamedRoom(const std::string& roomName, int maxPlayer) override {
        created.emplace_back(roomName, maxPlayer);
    }
    // True only while the three lists are all empty, for tests where an action must be refused
    // before it reaches the port.
    bool nothingAsked() const { return joined.empty() && askedPassword.empty() && created.empty(); }
};

class RecordingChatDisplay final : public Object, public ChatDisplayPort {
  public:
    std::vector<std::pair<std::string, std::string>> lines;  // (sender, message)
    void ShowMessage(const std::string& message, const std::string& senderName) override {
        // The port passes the message first, but the pair stores the sender first.
        lines.emplace_back(senderName, message);
    }
};

}  // namespace pinehunt::testing
