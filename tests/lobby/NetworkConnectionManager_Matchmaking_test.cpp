// Every way into a room, driven through the manager as the start button does.
#include <gtest/gtest.h>

#include "lobby/NetworkConnectionManager.h"
#include "lobby/RoomSetup.h"
#include "lobby/zr_RoomInfo.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "support/LobbyWorld.h"

namespace pinehunt {
namespace {

using testing::LobbyPhone;
using testing::LobbyWorld;

// A phone with a stored name and the default settings otherwise. The name matters here because
// public room names begin with its first letters.
LobbyPhone Named(const std::string& name) {
    LobbyPhone p;
    p.storedName = name;
    return p;
}

void Type(InputField* field, const std::string& text) {
    // In a helper this ends just the helper, not the calling test. It keeps a missing field from
    // being written through a null pointer.
    ASSERT_NE(field, nullptr);
    field->setText(text);
}

InputField* EntryOf(Text* label) {
    // The input field is reached through its text label: the InputField component sits on the
    // label's parent object.
    return label->gameObject().transform().parent()->gameObject().GetComponent<InputField>();
}

TEST(AutoMatch, CoopBeforeTheTutorialIsTheTutorialsSinglePlayerRoom) {
    LobbyWorld w;
    LobbyPhone fresh = Named("Alice");
    Device& phone = w.AddPhone("a", fresh);
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    w.On(phone, [&] {
        // Cleared only after the lobby is reached. A phone that opens the menu without the
        // tutorial done would start the tutorial room by itself, and AutoMatch would not be
        // tested.
        Constants::IsGameplayTutorialComplete(false);
        w.manager(phone)->AutoMatch(0);
        return 0;
    });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.InGamePlay(phone); }, 5));
    EXPECT_TRUE(w.client(phone).offlineMode());
    EXPECT_TRUE(w.On(phone, [] { return Constants::PlayTutorialHuntOnline(); }));
    // Neither the offline nor the co-op event is counted, since the tutorial room is not a mode
    // the player chose.
    EXPECT_EQ(w.ads(phone).Count("offline_Mode_Started"), 0u);
    EXPECT_EQ(w.ads(phone).Count("Coop_Mode_Started"), 0u);
}

TEST(AutoMatch, NoMatchCreatesAPublicRoomOfFourAndASecondPressSendsNothing) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    NetworkConnectionManager& m = *w.manager(phone);
    w.On(phone, [&] {
        m.AutoMatch(0);
        // The second press comes while the first request is still out. It must be swallowed and
        // not sent to the service.
        m.AutoMatch(0);
        return 0;
    });
    EXPECT_TRUE(m.FadeImage->activeSelf()) << "the second press shows the fade too";
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(phone).inRoom(); }, 5));
    const std::string name = w.client(phone).room()->name();
    // rfind with position 0 asks whether the name starts with this text: the prefix, then the
    // first two letters of "Alice".
    EXPECT_EQ(name.rfind("[PUBLIC] Al", 0), 0u) << name;
    const auto room = w.service.FindRoom(name);
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->maxPlayers, 4);
    EXPECT_EQ(room->props, RoomPropertiesFor(RoomPath::Public, GameMode::COOPS));
    EXPECT_EQ(w.service.roomCount(), 1u);
    // A second request during the first would have left this text in the phone's log.
    EXPECT_FALSE(LobbyWorld::Logged(phone, "not possible now")) << "nothing else was sent";
    // The event counts presses and not rooms: two presses, one room.
    EXPECT_EQ(w.ads(phone).Count("Coop_Mode_Started"), 2u);
    w.Advance(0.5);
    EXPECT_TRUE(w.InGamePlay(phone));
    EXPECT_EQ(w.ads(phone).interstitials, 0) << "a created public room shows no interstitial";
}

TEST(AutoMatch, AOneCharacterNicknameNamesThePublicRoomWithThatCharacter) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Z"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    w.On(phone, [&] { return w.manager(phone)->AutoMatch(1), 0; });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(phone).inRoom(); }, 5));
    const std::string name = w.client(phone).room()->name();
    EXPECT_EQ(name.rfind("[PUBLIC] Z", 0), 0u) << name;
    // "[PUBLIC] Z" is 10 characters long, so substr(10) is whatever follows the nickname part. A
    // result of 0 would mean that a character other than a digit comes directly after the Z.
    EXPECT_NE(name.substr(10).find_first_not_of("0123456789"), 0u);
    // AutoMatch takes the mode as a number: 1 is IAMBIGFOOT, and 0, used in the other tests, is
    // COOPS.
    EXPECT_EQ(RoomGameMode(w.client(phone).room()->customProperties()), GameMode::IAMBIGFOOT);
}

TEST(AutoMatch, TheSecondPhoneFindsThePublicRoomByJoinRandom) {
    LobbyWorld w;
    Device& a = w.AddPhone("a", Named("Alice"));
    Device& b = w.AddPhone("b", Named("Bob"));
    w.OpenMenu(a);
    w.OpenMenu(b);
    ASSERT_TRUE(w.ReachLobby(a));
    ASSERT_TRUE(w.ReachLobby(b));
    w.On(a, [&] { return w.manager(a)->AutoMatch(0), 0; });
    // The first phone must be in its room before the second one searches. Otherwise the second
    // might find nothing and create a room of its own.
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(a).inRoom(); }, 5));
    w.On(b, [&] { return w.manager(b)->AutoMatch(0), 0; });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(b).inRoom(); }, 5));
    EXPECT_EQ(w.client(b).room()->name(), w.client(a).room()->name());
    EXPECT_EQ(w.service.roomCount(), 1u);
    w.Advance(0.5);
    // Compare the public room test above, where the phone that created its room showed none.
    EXPECT_EQ(w.ads(b).interstitials, 1) << "joining an existing room shows one";
    EXPECT_EQ(w.ads(b).Count("interstitial_loadingScreen"), 1u);
}

// The public room name phone "a" of a fresh world draws on its first automatic match.
std::string FirstPublicName() {
    LobbyWorld w;
    // The tests that use this name rely on a repeatable draw: a phone added as "a" with the
    // nickname "Alice" gets the same first room name in every new world. Changing either here
    // means changing it in those tests as well.
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    EXPECT_TRUE(w.ReachLobby(phone));
    w.On(phone, [&] { return w.manager(phone)->AutoMatch(0), 0; });
    EXPECT_TRUE(w.AdvanceUntil([&] { return w.client(phone).inRoom(); }, 5));
    return w.client(phone).room()->name();
}

// Another phone holds a closed room of that name, which no random join finds.
void TakeName(LobbyWorld& w, Device& holder, const std::string& name) {
    EXPECT_TRUE(w.ReachLobby(holder));
    w.On(holder, [&] {
        RoomOptions closed;
        // If the room were open, the random join would enter it and the name clash would not come
        // up.
        closed.isOpen = false;
        return w.client(holder).CreateRoom(name, closed);
    });
    EXPECT_TRUE(w.AdvanceUntil([&] { return w.client(holder).inRoom(); }, 5));
}

TEST(AutoMatch, ATakenPublicRoomNameIsTriedAgainWithANewNumber) {
    const std::string taken = FirstPublicName();
    LobbyWorld w;
    // Same label and nickname as in FirstPublicName, so this phone's first draw is exactly the
    // name the holder has taken.
    Device& phone = w.AddPhone("a", Named("Alice"));
    Device& holder = w.AddPhone("b", Named("Bob"));
    w.OpenMenu(phone);
    w.OpenMenu(holder);
    TakeName(w, holder, taken);
    ASSERT_TRUE(w.ReachLobby(phone));
    w.On(phone, [&] { return w.manager(phone)->AutoMatch(0), 0; });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(phone).inRoom(); }, 5));
    const std::string name = w.client(phone).room()->name();
    // The clash stays hidden from the player: the phone ends up in a room whose name keeps the
    // prefix but has another number.
    EXPECT_NE(name, taken);
    EXPECT_EQ(name.rfind("[PUBLIC] Al", 0), 0u) << name;
}

TEST(AutoMatch, ACreateRefusedAfterTheRetriesFreesThePlayer) {
    const std::string taken = FirstPublicName();
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    Device& holder = w.AddPhone("b", Named("Bob"));
    w.OpenMenu(phone);
    w.OpenMenu(holder);
    TakeName(w, holder, taken);
    ASSERT_TRUE(w.ReachLobby(phone));
    NetworkConnectionManager& m = *w.manager(phone);
    // With no retries left, the first clash becomes the final refusal that this test needs.
    m.publicRoomNameRetries = 0;
    w.On(phone, [&] { return m.AutoMatch(0), 0; });
    ASSERT_TRUE(w.AdvanceUntil([&] { return m.RoomJoinginFailed->activeSelf(); }, 5));
    EXPECT_FALSE(w.client(phone).inRoom());
    // A refusal has to undo everything the search had set: the seeking flag, the fade and the
    // pending request. One left behind would block the next press or cover the menu.
    EXPECT_FALSE(m.isSeekingMatch) << "the player may search again";
    EXPECT_FALSE(m.FadeImage->activeSelf());
    EXPECT_FALSE(m.requestPending());
    // And the next search goes out.
    w.On(phone, [&] { return m.AutoMatch(0), 0; });
    // This works although the retries are still 0 and the holder keeps its room, so the second
    // search must have drawn a different name.
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(phone).inRoom(); }, 5));
}

TEST(RoomSize, TheButtonsWrapAround) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    w.Advance(0.05);
    NetworkConnectionManager& m = *w.manager(phone);
    w.On(phone, [&] {
        // players is an index into the list of sizes and not a number of players: index 0 stands
        // for 3 and index 3, the last, for 8.
        m.players = 3;  // 8
        // True steps up and false steps down. Up from index 3 wraps to 0, and down from 0 wraps to
        // 3.
        m.ChangeMaxPlayer(true);
        EXPECT_EQ(m.players, 0);
        // The game data receives the size itself, 3 or 8, while the manager keeps the index.
        EXPECT_EQ(zr_GameData::m_Data()->maxPlayersInRoom, 3);
        EXPECT_EQ(m.MaxPlayerText->text, "3 Players");
        EXPECT_EQ(m.MaxPlayerTextFriend->text, "3 Players");
        m.ChangeMaxPlayer(false);
        EXPECT_EQ(m.players, 3);
        EXPECT_EQ(zr_GameData::m_Data()->maxPlayersInRoom, 8);
        EXPECT_EQ(m.MaxPlayerText->text, "8 Players");
        return 0;
    });
}

TEST(RoomSize, AnOutOfRangeModeIsRefused) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    w.On(phone, [&] { return w.manager(phone)->AutoMatch(7), 0; });
    // Time for a request to reach the service, so an empty room count means that nothing was sent.
    w.Advance(1);
    EXPECT_FALSE(w.client(phone).inRoom());
    // The refusal must come before the search is marked as running, or the player could not search
    // again.
    EXPECT_FALSE(w.manager(phone)->isSeekingMatch);
    EXPECT_EQ(w.service.roomCount(), 0u);
}

// --- friend rooms --------------------------------------------------------------------------

class FriendRoom : public ::testing::Test {
  protected:
    // Prepares what these tests share: the host sits in a room with a password, and the guest is
    // in the lobby with that room already in its list.
    void SetUp() override {
        host = &w.AddPhone("host", Named("Hostess"));
        guest = &w.AddPhone("guest", Named("Guest"));
        w.OpenMenu(*host);
        w.OpenMenu(*guest);
        ASSERT_TRUE(w.ReachLobby(*host));
        ASSERT_TRUE(w.ReachLobby(*guest));
        NetworkConnectionManager& m = *w.manager(*host);
        w.On(*host, [&] {
            Type(m.RoomNameField.get(), "Our Den");
            Type(m.PassWordField.get(), "hunter2pw");
            m.CreateRoomPlayWithFriend();
            return 0;
        });
        ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(*host).inRoom(); }, 5));
        // The guest joins by name from its own list, so the list must have arrived before a test
        // calls JoinFriendRoom.
        ASSERT_TRUE(w.AdvanceUntil([&] { return !w.manager(*guest)->newRooms.empty(); }, 5));
    }

    // Returns as soon as the request has gone out. The caller has to wait for the room or for the
    // failure window.
    void JoinWith(const std::string& password) {
        NetworkConnectionManager& g = *w.manager(*guest);
        w.On(*guest, [&] {
            Type(EntryOf(g.friendsRoomName.get()), "Our Den");
            Type(g.frienRoomPassword.get(), password);
            g.JoinFriendRoom();
            return 0;
        });
    }

    LobbyWorld w;
    Device* host = nullptr;
    Device* guest = nullptr;
};

TEST_F(FriendRoom, TheListShowsOnlyThatTheRoomIsProtected) {
    const NetworkConnectionManager& g = *w.manager(*guest);
    const zr_RoomInfo& row = *g.newRooms.at(0);
    EXPECT_EQ(row.RoomNameText->text, "Our Den");
    // The guest learns that a secret is needed, but not the secret itself: the flag alone drives
    // the lock picture and the private mark.
    EXPECT_TRUE(row.cacheInfo.requiresSecret);
    EXPECT_TRUE(row.PrivateUI->activeSelf());
    EXPECT_EQ(row.lockImage->sprite, row.lockSprite);
    for (const auto& [key, value] : row.cacheInfo.customProperties) {
        EXPECT_NE(value.ToString().find("hunter2pw"), 0u);
        // Looks for the password anywhere inside each listed value, so a longer text that contains
        // it would fail too.
        EXPECT_EQ(value.ToString().find("hunter2pw"), std::string::npos);
    }
    const auto room = w.service.FindRoom("Our Den");
    ASSERT_TRUE(room.has_value());
    // Find returns null for a missing key. The password travels apart from the properties, because
    // those are shown to other phones.
    EXPECT_EQ(room->props.Find(Value("RoomPassworld")), nullptr) << "not a room property";
    EXPECT_EQ(room->maxPlayers, 4);
    EXPECT_EQ(w.ads(*host).interstitials, 0);
}

TEST_F(FriendRoom, AWrongPasswordShowsRoomJoinginFailedAndJoinsNothing) {
    JoinWith("guessing");
    ASSERT_TRUE(
        w.AdvanceUntil([&] { return w.manager(*guest)->RoomJoinginFailed->activeSelf(); }, 5));
    NetworkConnectionManager& g = *w.manager(*guest);
    EXPECT_FALSE(w.client(*guest).inRoom());
    // Window and fade must change together: with the fade still up, the player could not get back
    // to the menu.
    EXPECT_FALSE(g.FadeImage->activeSelf()) << "the player is not left behind the fade";
    EXPECT_FALSE(g.requestPending());
    // Both phones are searched for the real password and for the wrong guess, and the service's
    // log for the real one, because a failed join is a likely moment for details to be logged.
    for (Device* d : {host, guest}) {
        EXPECT_FALSE(LobbyWorld::Logged(*d, "hunter2pw"));
        EXPECT_FALSE(LobbyWorld::Logged(*d, "guessing"));
    }
    for (const LogEntry& e : w.service.log().entries())
        EXPECT_EQ(e.message.find("hunter2pw"), std::string::npos) << e.message;
}

TEST_F(FriendRoom, TheRightPasswordJoinsTheRoom) {
    JoinWith("hunter2pw");
    // Checked before time moves on: the text appears with the press and not with the service's
    // answer.
    EXPECT_EQ(w.manager(*guest)->matchText->text, "JOINING");
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(*guest).inRoom(); }, 5));
    EXPECT_EQ(w.client(*guest).room()->name(), "Our Den");
    w.Advance(0.5);
    EXPECT_TRUE(w.InGamePlay(*guest));
}

TEST_F(FriendRoom, AnUnknownRoomNameShowsRoomJoinginFailed) {
    NetworkConnectionManager& g = *w.manager(*guest);
    w.On(*guest, [&] {
        // Differs from "Our Den" in capitals only, so it must count as another name even though
        // the password is right.
        Type(EntryOf(g.friendsRoomName.get()), "our den");
        Type(g.frienRoomPassword.get(), "hunter2pw");
        g.JoinFriendRoom();
        return 0;
    });
    // No time has passed since the call, so the failure comes from the phone's own room list and
    // not from the service.
    EXPECT_TRUE(g.RoomJoinginFailed->activeSelf());
    EXPECT_FALSE(g.requestPending());
}

TEST_F(FriendRoom, AProtectedRowAsksThePasswordAndTheServiceChecksIt) {
    NetworkConnectionManager& g = *w.manager(*guest);
    w.On(*guest, [&] {
        // Pressing a protected row does not join. It opens the password window and keeps the room
        // in checkingRoom, from which JoinCheckingRoom then takes it.
        g.newRooms.at(0)->JoinRoom();
        EXPECT_TRUE(g.EnterPasswordUI->activeSelf());
        // value_or supplies a blank RoomInfo when no room was kept, so the comparison fails
        // instead of reading an empty optional.
        EXPECT_EQ(g.checkingRoom.value_or(RoomInfo{}).name, "Our Den");
        g.JoinCheckingRoom("hunter2pw");
        g.JoinCheckingRoom("hunter2pw");  // a second press while the first is out
        return 0;
    });
    EXPECT_FALSE(LobbyWorld::Logged(*guest, "not possible now")) << "only one join was sent";
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(*guest).inRoom(); }, 5));
    EXPECT_EQ(w.client(*guest).room()->name(), "Our Den");
}

TEST_F(FriendRoom, ARoomThatGoesAwayLeavesTheList) {
    // The host is the only player, so the room ends with its leaving and the guest's row has to
    // go.
    w.On(*host, [&] { return w.client(*host).LeaveRoom(); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.manager(*guest)->newRooms.empty(); }, 5));
    EXPECT_TRUE(w.manager(*guest)->NoRoomText->gameObject().activeSelf());
}

// --- checked room properties -------------------------------------------------------------

TEST(RoomProperties, OtherPhonesRoomsAreTypeChecked) {
    // Three outcomes: a missing mode counts as COOPS, a known name gives its mode, and an unknown
    // name or a value of another type gives no mode.
    EXPECT_EQ(RoomGameMode(PropertyTable{}), GameMode::COOPS) << "missing is COOPS";
    EXPECT_EQ(RoomGameMode(PropertyTable{{"GameMode", "IAMBIGFOOT"}}), GameMode::IAMBIGFOOT);
    EXPECT_FALSE(RoomGameMode(PropertyTable{{"GameMode", "PVP"}}).has_value());
    EXPECT_FALSE(RoomGameMode(PropertyTable{{"GameMode", int32_t{1}}}).has_value());
    EXPECT_FALSE(RoomIsOffline(PropertyTable{}));
    // Only the boolean true counts. The text "yes" has the wrong type and is treated like a
    // missing entry.
    EXPECT_FALSE(RoomIsOffline(PropertyTable{{"Offline", "yes"}}));
    EXPECT_TRUE(RoomIsOffline(PropertyTable{{"Offline", true}}));
}

TEST(RoomProperties, APublicRoomMatchesTheAutomaticFilterAndAFriendRoomDoesNot) {
    const PropertyTable filter = AutoMatchFilter(GameMode::COOPS);
    // Applies the filter the way a random join does: each filter entry must be present in the room
    // and equal, while further room properties do not matter.
    auto holds = [&](const PropertyTable& props) {
        for (const auto& [key, want] : filter) {
            const Value* have = props.Find(key);
            if (have == nullptr || !(*have == want)) return false;
        }
        return true;
    };
    EXPECT_TRUE(holds(RoomPropertiesFor(RoomPath::Public, GameMode::COOPS)));
    EXPECT_FALSE(holds(RoomPropertiesFor(RoomPath::Custom, GameMode::IAMBIGFOOT)));
    EXPECT_FALSE(holds(RoomPropertiesFor(RoomPath::Friend, GameMode::COOPS)));
    EXPECT_FALSE(holds(RoomPropertiesFor(RoomPath::SinglePlayer, GameMode::COOPS)));
    // Asks for 4 players and still gets 1, since the single-player path overrides the requested
    // size.
    const RoomOptions single = RoomOptionsFor(RoomPath::SinglePlayer, GameMode::COOPS, 4);
    EXPECT_EQ(single.maxPlayers, 1);
    EXPECT_FALSE(single.isVisible);
    EXPECT_FALSE(single.isOpen);
    EXPECT_TRUE(single.publishUserId);
    EXPECT_TRUE(single.cleanupCacheOnLeave);
}

TEST(RoomList, AListedRoomOfAnUnknownModeIsNotShownAndAFullOneHidesItsRow) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    NetworkConnectionManager& m = *w.manager(phone);
    RoomInfo odd;
    // Name and size are valid, so the unknown mode "PVP" is the only thing that can keep this room
    // out of the list.
    odd.name = "odd";
    odd.maxPlayers = 4;
    odd.customProperties = PropertyTable{{"GameMode", "PVP"}};
    RoomInfo full;
    full.name = "full";
    full.playerCount = 4;
    full.maxPlayers = 4;
    // The list is handed to the manager directly, so the test controls exactly which rooms are in
    // it.
    w.On(phone, [&] { return m.ServerList({odd, full}), 0; });
    ASSERT_EQ(m.newRooms.size(), 1u);
    const zr_RoomInfo& row = *m.newRooms[0];
    EXPECT_EQ(row.cacheInfo.name, "full");
    EXPECT_EQ(row.GameModeText->text, "CO-OP");
    EXPECT_EQ(row.PlayersText->text, "4/4");
    // A full room keeps its row, with text filled in, but the row is switched off. The room of
    // unknown mode gets no row at all.
    EXPECT_FALSE(row.gameObject().activeSelf());
    // The notice depends on whether rows exist and not on whether one can be seen: the single row
    // is hidden, yet the notice stays off.
    EXPECT_FALSE(m.NoRoomText->gameObject().activeSelf());
}

}  // namespace
}  // namespace pinehunt
