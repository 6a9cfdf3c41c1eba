// `pinehunt simulate` starts every phone at the menu: each path of the start button puts
// the four phones (one, offline, for single) into one room through the menu.

#include <gtest/gtest.h>

#include "lobby/NetworkConnectionManager.h"
#include "platform/engine/Engine.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RoomService.h"
#include "sim/MatchSimulation.h"

namespace pinehunt {
namespace {

// The phones field is the number expected in the match, not the number asked for: each case asks
// for four, and Single still plays with one.
struct PathCase {
    MatchPath path;
    size_t phones;
    std::string roomPrefix;
    bool offline;
};

class MenuPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(MenuPaths, EveryPhoneGetsFromTheMenuIntoOneRoom) {
    const PathCase& c = GetParam();
    SimulationOptions options;
    options.players = 4;
    options.path = c.path;
    options.minutes = 0.1;
    options.seed = 11;
    MatchSimulation match(options);
    ASSERT_TRUE(match.Start()) << match.error();
    ASSERT_EQ(match.size(), c.phones);
    std::string room;
    for (size_t i = 0; i < match.size(); ++i) {
        Device& d = match.device(i);
        DeviceScope scope(d);
        NetworkClient& client = NetworkClient::Of(d);
        ASSERT_TRUE(client.inRoom()) << d.name();
        // The first phone's room is the yardstick for the others, and its name is checked against
        // the summary again at the end.
        if (i == 0) room = client.room()->name();
        EXPECT_EQ(client.room()->name(), room) << d.name();
        // This holds only if the room's name begins with the prefix; a match further in does not
        // count.
        EXPECT_EQ(client.room()->name().rfind(c.roomPrefix, 0), 0u) << client.room()->name();
        EXPECT_EQ(client.offlineMode(), c.offline);
        EXPECT_EQ(d.scenes().activeScene().name, "GamePlay");
    }
    // The room service is asked only about online rooms. Single plays offline with one phone, so a
    // count of 4 could not hold for it.
    if (!c.offline) {
        const auto snapshot = match.service().FindRoom(room);
        ASSERT_TRUE(snapshot.has_value());
        EXPECT_EQ(snapshot->playerCount, 4);
    }
    // Start has already put every phone into GamePlay, so the room checks come before this run of
    // 0.1 minutes (6 seconds) and before Finish ends the match.
    match.Run();
    const SimulationSummary summary = match.Finish();
    EXPECT_EQ(summary.mode, std::string(MatchPathName(c.path)));
    for (const DeviceSummary& d : summary.devices) {
        EXPECT_EQ(d.room, room);
        EXPECT_TRUE(d.failure.empty()) << d.failure;
    }
}

// Coop and Bigfoot expect the same prefix and phone count, so the mode in the summary is what
// tells these two cases apart.
INSTANTIATE_TEST_SUITE_P(Paths, MenuPaths,
                         ::testing::Values(PathCase{MatchPath::Coop, 4, "[PUBLIC] Hu", false},
                                           PathCase{MatchPath::Bigfoot, 4, "[PUBLIC] Hu", false},
                                           PathCase{MatchPath::Single, 1, "Room ", true},
                                           PathCase{MatchPath::Friends, 4, "Friends ", false}),
                         [](const auto& info) {
                             // GoogleTest takes this as the test's name, so MatchPathName must
                             // give each path a different name of letters, digits and underscores.
                             return std::string(MatchPathName(info.param.path));
                         });

TEST(MenuPaths, APhoneWhosePathFailsSaysSoAndTheOthersPlay) {
    // The friend room's phone cannot create it (the service accepts no more connections
    // for it), so the others find no room to join.
    SimulationOptions options;
    options.players = 2;
    options.path = MatchPath::Friends;
    options.minutes = 0.1;
    options.seed = 5;
    std::vector<std::string> events;
    // The callback holds a reference to events, which is declared before match and so outlives it.
    options.onEvent = [&](const std::string& line) { events.push_back(line); };
    MatchSimulation match(options);
    // This has to come before Start, which is where the phones connect.
    match.service().SetAcceptingConnections(false);
    EXPECT_FALSE(match.Start());
    EXPECT_NE(match.error().find("got into no match"), std::string::npos) << match.error();
    size_t failures = 0;
    for (const std::string& line : events)
        failures += line.find("got into no match") != std::string::npos ? 1 : 0;
    // One line for each phone: the one that could not create the room and the one that found none
    // to join.
    EXPECT_EQ(failures, 2u);
    // Finish is called although Start failed: the summary still lists both phones, each with its
    // failure.
    const SimulationSummary summary = match.Finish();
    ASSERT_EQ(summary.devices.size(), 2u);
    for (const DeviceSummary& d : summary.devices)
        EXPECT_FALSE(d.failure.empty()) << d.device;
    bool tableSaysSo = false;
    for (const std::string& line : summary.TableLines())
        tableSaysSo |= line.find("got into no match") != std::string::npos;
    // The failure reaches the user in three places: the event lines, the summary's failure field
    // and this table.
    EXPECT_TRUE(tableSaysSo);
}

}  // namespace
}  // namespace pinehunt
