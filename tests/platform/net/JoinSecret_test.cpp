/*
 * Checks that a join secret guards a room against joins by name, keeps it out of random matching
 * and does not leak. The secret is first tried alone and then across four devices: 0 creates the
 * room, 1 is refused, 2 gets in and 3 watches from the lobby. The leak checks come last on
 * purpose, when refused and accepted attempts have both had the chance to write something to a
 * log.
 */
#include <gtest/gtest.h>

#include "NetTestWorld.h"
#include "platform/net/JoinSecret.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

constexpr const char* kSecret = "pine-7731";

// Looks for the text as a substring of each message, in the logs of all devices and of the
// service, so a secret inside a longer line is found too.
bool AnyLogContains(NetTestWorld& w, const std::string& text) {
    for (size_t i = 0; i < w.size(); ++i) {
        for (const LogEntry& e : w.device(i).log().entries()) {
            if (e.message.find(text) != std::string::npos) return true;
        }
    }
    for (const LogEntry& e : w.service.log().entries()) {
        if (e.message.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(JoinSecret, AcceptsOnlyTheSecret) {
    // A default secret accepts any text, so a room without one lets in even a player who sends a
    // secret.
    const JoinSecret none;
    EXPECT_TRUE(none.Accepts(""));
    EXPECT_TRUE(none.Accepts("anything"));
    const JoinSecret s(kSecret);
    EXPECT_TRUE(s.present());
    EXPECT_TRUE(s.Accepts(kSecret));
    EXPECT_FALSE(s.Accepts(""));
    // Near misses: the same length with another last character, then the right text with a
    // trailing space, which must not be trimmed away.
    EXPECT_FALSE(s.Accepts("pine-7732"));
    EXPECT_FALSE(s.Accepts(std::string(kSecret) + " "));
}

TEST(JoinSecret, EveryJoinByNameIsChecked) {
    NetTestWorld w(4);
    w.ConnectToLobby(3);
    RoomOptions options;
    // Two players at most end up inside, so no refusal can come from a full room.
    options.maxPlayers = 4;
    options.customRoomProperties = {{"GameMode", "COOPS"}};
    options.customRoomPropertiesForLobby = {"GameMode"};
    w.CreateRoom(0, "friends", options, kSecret);
    w.Settle();

    struct Attempt {
        size_t device;
        std::string secret;
        bool joins;
    };
    for (const Attempt& a :
         {Attempt{1, "", false}, Attempt{1, "wrong", false}, Attempt{2, kSecret, true}}) {
        // Device 1 tries twice and keeps its connection after the first refusal, so it must not
        // connect again.
        if (!w.client(a.device).isConnectedAndReady()) w.Connect(a.device);
        // Cleared for each attempt; otherwise the second refusal on device 1 would be listed
        // together with the first.
        w.journal(a.device).lines.clear();
        w.On(a.device, [&](NetworkClient& c) { return c.JoinRoom("friends", a.secret); });
        w.Settle();
        EXPECT_EQ(w.client(a.device).inRoom(), a.joins) << a.secret;
        if (!a.joins) {
            EXPECT_EQ(w.journal(a.device).Starting("join-failed:"),
                      std::vector<std::string>{"join-failed:32740:Wrong join secret"});
        }
    }

    // A random join never lands in a room with a secret.
    w.journal(1).lines.clear();
    // The filter fits the room's GameMode and there are free places, so the secret is what rules
    // the room out.
    w.On(1, [](NetworkClient& c) { return c.JoinRandomRoom({{"GameMode", "COOPS"}}); });
    w.Settle();
    EXPECT_FALSE(w.client(1).inRoom());
    EXPECT_EQ(w.journal(1).Starting("random-failed:").size(), 1u);

    // The secret is nowhere to be seen: not in the lobby, the room properties or any log.
    const RoomInfo& listed = w.client(3).lobbyRooms().at("friends");
    EXPECT_TRUE(listed.requiresSecret);
    EXPECT_EQ(listed.customProperties, (PropertyTable{{"GameMode", "COOPS"}}));
    // Devices 0 and 2 are the two inside the room; device 1 was refused and has no room to
    // inspect.
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(Value(w.client(i).room()->customProperties()).ToString().find(kSecret),
                  std::string::npos);
    }
    EXPECT_EQ(Value(w.service.FindRoom("friends")->props).ToString().find(kSecret),
              std::string::npos);
    EXPECT_FALSE(AnyLogContains(w, kSecret));
}

}  // namespace
}  // namespace pinehunt
