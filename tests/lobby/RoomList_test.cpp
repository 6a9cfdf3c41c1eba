// The room list of the room-list panel, its rows, and the room panel.

#include <gtest/gtest.h>

#include <string>

#include "../support/TestDevice.h"
#include "../support/TestNames.h"
#include "LobbyTestSupport.h"
#include "content/LobbyListsContent.h"
#include "lobby/CreateCustomRoom.h"
#include "lobby/RoomListingItem.h"
#include "lobby/RoomListingMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Ui.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt::testing {
namespace {

// Fills in the three fields that most rows need. The rest keep their RoomInfo defaults, and tests
// set the password, visibility and removal marks themselves.
RoomInfo Room(const std::string& name, int players, int max) {
    RoomInfo r;
    r.name = name;
    r.playerCount = players;
    r.maxPlayers = max;
    return r;
}

// Builds the whole room-list panel against a recorder in place of the real room operations. Clicks
// and createRoom end up in rooms, so tests can check what was asked for without joining or
// creating a room.
class RoomListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        roomOperationsPort.Bind(rooms, rooms);
        GameObject& host = device.world().Create("roomListPanel");
        panel = BuildRoomListPanel(device.world(), host);
        device.Frame();
    }

    // For rooms that should be listed. Where a row should be gone, the tests call RowOf themselves
    // and compare with nullptr.
    RoomListingItem& Row(const std::string& name) {
        RoomListingItem* row = panel.list->RowOf(name);
        EXPECT_NE(row, nullptr) << name;
        return *row;
    }
    int LiveRows() {
        device.Frame();  // destroyed rows go at the end of the frame
        return static_cast<int>(panel.list->Content->transform().childCount());
    }
    // The vector holds changes, not the full list: a room that is left out keeps its row.
    void Update(std::vector<RoomInfo> changed) { panel.list->OnRoomListUpdate(changed); }

    TestDevice device;
    RecordingRoomOperations rooms;
    RoomListPanel panel;
};

TEST_F(RoomListTest, RoomFullAtTheMaximumAndJoinOneBelow) {
    Update({Room("full", 4, 4), Room("open", 3, 4)});
    EXPECT_EQ(Row("full").roomFulText->text, "Room Full");
    EXPECT_EQ(Row("open").roomFulText->text, "Join");
    EXPECT_EQ(Row("open").playersInRoom->text, "3/4");

    // Click returns true, so the button of a full room still reacts. The refusal happens in the
    // click handler, which logs it and asks for nothing.
    EXPECT_TRUE(Row("full").thisButton->Click());
    EXPECT_TRUE(rooms.nothingAsked()) << "a full room's button does nothing";
    EXPECT_TRUE(device->log().Contains("Room is full"));
    Row("open").thisButton->Click();
    EXPECT_EQ(rooms.joined, std::vector<std::string>{"open"});
}

TEST_F(RoomListTest, AProtectedRoomAsksForThePassword) {
    RoomInfo secret = Room("friends", 1, 4);
    // A room counts as protected in two ways: by this flag, or by a "RoomPassworld" entry among
    // its custom properties. Either one turns the click into a password request that carries the
    // room's name.
    secret.requiresSecret = true;
    RoomInfo listedPassword = Room("old-style", 1, 4);
    listedPassword.customProperties.Set(Value("RoomPassworld"), Value("1234"));
    Update({secret, listedPassword});
    Row("friends").thisButton->Click();
    Row("old-style").thisButton->Click();
    EXPECT_EQ(rooms.askedPassword, (std::vector<std::string>{"friends", "old-style"}));
    EXPECT_TRUE(rooms.joined.empty()) << "a protected room is never joined by name alone";
}

TEST_F(RoomListTest, RowsFollowTheChangedRoomsOnly) {
    Update({Room("a", 1, 4), Room("b", 1, 4)});
    EXPECT_EQ(LiveRows(), 2);
    // b is missing from this update and must survive it, while a goes from 1/4 to 2/4 in the row
    // it already has. The count therefore stays at 2.
    Update({Room("a", 2, 4)});  // refreshed in place
    EXPECT_EQ(Row("a").playersInRoom->text, "2/4");
    EXPECT_EQ(LiveRows(), 2);
    RoomInfo hidden = Room("b", 1, 4);
    // A room that turns invisible is dropped just like one marked as removed. Here a and b both go
    // and c arrives, which leaves one row. c shows that a room with no players is still listed.
    hidden.isVisible = false;
    RoomInfo removed = Room("a", 0, 4);
    removed.removedFromList = true;
    Update({hidden, removed, Room("c", 0, 2)});
    EXPECT_EQ(panel.list->RowOf("a"), nullptr);
    EXPECT_EQ(panel.list->RowOf("b"), nullptr);
    EXPECT_EQ(LiveRows(), 1);
    // Two clicks must give exactly two joins; a second listener on the button would record more.
    Row("c").thisButton->Click();
    Row("c").thisButton->Click();
    EXPECT_EQ(rooms.joined.size(), 2u) << "a refreshed row keeps one listener";

    // Clearing must empty both sides: the row objects under Content and the list that refers to
    // them.
    panel.list->ClearRoomListining();
    EXPECT_EQ(LiveRows(), 0);
    EXPECT_TRUE(panel.list->roomlistningItemList.empty());
}

TEST_F(RoomListTest, RoomNamesFromOtherPhonesAreShownSafely) {
    Update({Room("evil\nname\x07", 1, 4)});
    const RoomListingItem& row = *panel.list->roomlistningItemList.at(0);
    // The cleaned text is for the label alone: the line break becomes a space and the control byte
    // goes. The join must carry the raw name, since the cleaned one would name a different room.
    EXPECT_EQ(row.roomName->text, "evil name");
    row.thisButton->Click();
    EXPECT_EQ(rooms.joined, std::vector<std::string>{"evil\nname\x07"})
        << "joined by its real name";
}

// Reuses the panel and recorder for the room-creation form. Offline mode is switched on after the
// base SetUp, because createRoom refuses to work without a connection or that mode.
class CustomRoomTest : public RoomListTest {
  protected:
    void SetUp() override {
        RoomListTest::SetUp();
        NetworkClient::Current().SetOfflineMode(true);
    }
    // Inside this fixture the name hides the free function Room(name, players, max), so Room() in
    // these tests means the creation panel.
    CreateCustomRoom& Room() { return *panel.roomPanel; }
    bool ErrorShown() { return Room().ErrorMessage->gameObject().activeSelf(); }
};

TEST_F(CustomRoomTest, ABlankNameShowsTheErrorAndCreatesNothing) {
    EXPECT_FALSE(ErrorShown()) << "hidden when the panel is enabled";
    // Three blanks are trimmed to nothing, so this counts as no name at all.
    Room().roomName->setText("   ");
    EXPECT_FALSE(Room().createRoom());
    EXPECT_TRUE(ErrorShown());
    EXPECT_EQ(Room().ErrorMessage->text, CreateCustomRoom::kBlankName);
    EXPECT_TRUE(rooms.nothingAsked());
}

TEST_F(CustomRoomTest, ATrimmedSafeNameAndTheChosenSizeCreateTheRoom) {
    // The inner line break becomes a space and the outer blanks are trimmed, giving "Night Hunt".
    // Typed player names differ: there a line break vanishes without leaving a space.
    Room().roomName->setText("  Night\nHunt  ");
    // Index 2 picks the third option. The room size comes from that option's text, 6, and not from
    // the index.
    Room().maxPlayer->setValue(2);  // "6"
    EXPECT_TRUE(Room().createRoom());
    EXPECT_FALSE(ErrorShown());
    ASSERT_EQ(rooms.created.size(), 1u);
    EXPECT_EQ(rooms.created[0], (std::pair<std::string, int>{"Night Hunt", 6}));
}

TEST_F(CustomRoomTest, NotConnectedIsRefused) {
    // Undoes the fixture's offline mode, leaving the client with no connection. The name is valid,
    // so the connection is the one reason left to refuse.
    NetworkClient::Current().SetOfflineMode(false);
    Room().roomName->setText("Hunt");
    EXPECT_FALSE(Room().createRoom());
    EXPECT_EQ(Room().ErrorMessage->text, CreateCustomRoom::kNotConnected);
    EXPECT_TRUE(rooms.nothingAsked());
}

TEST_F(CustomRoomTest, MarkupInTheNameIsRefused) {
    // Markup is refused outright, not stripped, so the player gets an error and no room appears
    // under an altered name.
    Room().roomName->setText("<b>Hunt</b>");
    EXPECT_FALSE(Room().createRoom());
    EXPECT_EQ(Room().ErrorMessage->text, CreateCustomRoom::kBadName);
    EXPECT_TRUE(rooms.nothingAsked());
}

struct SizeCase {
    std::string what;
    std::string option;
    int size;  // 0: refused
};

// WithParamInterface adds the parameter to a fixture that already derives from Test. TestWithParam
// would bring in Test a second time.
class CustomRoomSizes : public CustomRoomTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CustomRoomSizes, OnlyWholeNumbersFromOneTo255) {
    Dropdown& list = *Room().maxPlayer;
    // Swaps the built-in options for the one text under test, so createRoom has to parse exactly
    // that text. The room name is valid, which leaves the size as the only possible cause of a
    // refusal.
    list.ClearOptions();
    list.AddOptions(std::vector<std::string>{GetParam().option});
    Room().roomName->setText("Hunt");
    const bool created = Room().createRoom();
    EXPECT_EQ(created, GetParam().size != 0);
    if (GetParam().size != 0) {
        ASSERT_EQ(rooms.created.size(), 1u);
        EXPECT_EQ(rooms.created[0].second, GetParam().size);
    } else {
        EXPECT_TRUE(rooms.nothingAsked());
        EXPECT_EQ(Room().ErrorMessage->text, CreateCustomRoom::kBadSize);
        EXPECT_TRUE(ErrorShown());
    }
}

// The cases sit on both sides of each limit: 1 and 255 pass, 0 and 256 do not. Blanks around a
// number are ignored, but "4 players" is refused although it starts with a digit. The huge value
// does not fit a 32-bit int and must be refused, not wrapped into a small size.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CustomRoomSizes,
    ::testing::Values(SizeCase{"one", "1", 1}, SizeCase{"eight", "8", 8},
                      SizeCase{"padded", " 4 ", 4}, SizeCase{"largest", "255", 255},
                      SizeCase{"zero", "0", 0}, SizeCase{"beyond_a_byte", "256", 0},
                      SizeCase{"negative", "-3", 0}, SizeCase{"words", "four", 0},
                      SizeCase{"trailing_text", "4 players", 0}, SizeCase{"huge", "99999999999", 0},
                      SizeCase{"empty", "", 0}),
    NameBy(&SizeCase::what));

}  // namespace
}  // namespace pinehunt::testing
