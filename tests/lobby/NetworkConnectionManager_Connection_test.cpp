// The menu's start-up, name, regions and disconnections, driven as the scene does.
#include <gtest/gtest.h>

#include <regex>

#include "lobby/MenuLinksPort.h"
#include "lobby/NetworkConnectionManager.h"
#include "match/LobbyPorts.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "support/LobbyWorld.h"

namespace pinehunt {
namespace {

using testing::LobbyPhone;
using testing::LobbyWorld;

// Counts the tutorial starts the connection manager asks of the menu.
class TutorialStarts : public Component, public MenuLinksPort {
  public:
    // A count and not a flag, so a second start in the same visit is noticed.
    int starts = 0;
    void StartTutorialMatch() override { ++starts; }
    // The remaining port calls do nothing, because this object takes the menu's place only to
    // count.
    void SetPlayingSinglePlayer(bool) override {}
    void SwitchLoadingCamera(bool) override {}
};

// A phone whose tutorial is not done, for which opening the menu leads straight into the tutorial
// room.
LobbyPhone BeforeTutorial() {
    LobbyPhone p;
    p.tutorialComplete = false;
    return p;
}

// With remember false the name is still stored, but the settings tell the menu not to use it.
LobbyPhone Named(const std::string& name, bool remember = true) {
    LobbyPhone p;
    p.storedName = name;
    p.rememberName = remember;
    return p;
}

bool IsGuestName(const std::string& name) {
    std::smatch m;
    // regex_match needs the whole name to fit, so text before or after the number fails.
    if (!std::regex_match(name, m, std::regex("Guest ([0-9]+)"))) return false;
    const int n = std::stoi(m[1]);
    // The accepted numbers run from 1 to 9998: "Guest 0" and "Guest 9999" are both refused.
    return n >= 1 && n <= 9998;
}

TEST(MenuStartUp, AFreshInstallBeforeTheTutorialStartsExactlyOneTutorialRoom) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", BeforeTutorial());
    w.OpenMenu(phone);
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.InGamePlay(phone); }, 10));
    // Time for a surplus start to show itself; the load count must still be 1 afterwards.
    w.Advance(5);
    EXPECT_EQ(w.gameplayLoads(0), 1);
    EXPECT_TRUE(w.client(phone).offlineMode());
    ASSERT_NE(w.client(phone).room(), nullptr);
    EXPECT_EQ(w.client(phone).room()->maxPlayers(), 1);
    // The settings behind Constants are read inside On, so that they are those of this phone.
    w.On(phone, [] {
        EXPECT_TRUE(Constants::PlayTutorialHuntOnline());
        EXPECT_TRUE(Constants::IsSinglePlayer());
        return 0;
    });
    // The tutorial uses the offline room but is not reported as offline play.
    // PlaySinglePlayerModeDisconnected, tested further down, does count this event once.
    EXPECT_EQ(w.ads(phone).Count("offline_Mode_Started"), 0u);
}

TEST(MenuStartUp, TheTutorialRoomStartsOncePerVisitWhateverLoadingScreensFollow) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", BeforeTutorial());
    w.OpenMenu(phone);
    // Lets the menu come up first, so the binding below replaces the menu's own and later starts
    // are counted instead of carried out.
    w.Advance(0.05);
    TutorialStarts* starts = w.On(phone, [&] {
        GameObject& o = phone.world().Create("starts");
        TutorialStarts& s = o.AddComponent<TutorialStarts>();
        menuLinksPort.Bind(s, s);
        return &s;
    });
    // Connection, lobby and a region change each show the loading screen.
    ASSERT_TRUE(w.ReachLobby(phone));
    w.On(phone, [&] {
        // Position 0 is "eu", so the client has to leave its present region and connect again,
        // which brings up the loading screens once more.
        w.manager(phone)->ChangeServerCloud(0);
        return 0;
    });
    // The region is awaited before the lobby. ReachLobby alone could be satisfied by the lobby of
    // the old connection.
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(phone).cloudRegion() == "eu"; }, 10));
    ASSERT_TRUE(w.ReachLobby(phone));
    w.Advance(3);
    EXPECT_EQ(starts->starts, 1);
}

TEST(MenuStartUp, WithTheTutorialDoneANameIsGeneratedAndTheNameWindowOpens) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a");
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    NetworkConnectionManager& m = *w.manager(phone);
    EXPECT_TRUE(IsGuestName(m.playerName)) << m.playerName;
    EXPECT_EQ(w.client(phone).nickName(), m.playerName);
    // Stops the test before the fixed indexes 0 and 9 below could reach past the end.
    ASSERT_GE(m.MenusUI.size(), 10u);
    EXPECT_TRUE(m.MenusUI[0]->activeSelf());
    EXPECT_FALSE(m.MenusUI[9]->activeSelf());
    EXPECT_EQ(m.PlayerNameField->text(), m.playerName);
    // Other phones hear the name: it is the nickname the service has.
    EXPECT_FALSE(w.client(phone).userId().empty());
    // The user id is a separate value. It must exist, and it must not give away or repeat the
    // shown name.
    EXPECT_NE(w.client(phone).userId(), m.playerName);
}

TEST(MenuStartUp, AStoredNameIsKeptUnlessTheSettingsSayForget) {
    LobbyWorld w;
    Device& remembers = w.AddPhone("a", Named("Alice"));
    Device& forgets = w.AddPhone("b", Named("Bob", false));
    std::vector<std::string> forgotten;
    // Two visits are needed: the first shows what a stored name leads to, the second whether a
    // generated name is drawn anew.
    for (int visit = 0; visit < 2; ++visit) {
        w.OpenMenu(remembers);
        w.OpenMenu(forgets);
        w.Advance(0.1);  // the new visit's manager is up
        ASSERT_TRUE(w.ReachLobby(remembers));
        ASSERT_TRUE(w.ReachLobby(forgets));
        // Being in the lobby does not prove that this visit's manager has chosen its name, so the
        // name is awaited separately.
        ASSERT_TRUE(w.AdvanceUntil([&] { return !w.manager(forgets)->playerName.empty(); }, 5));
        EXPECT_EQ(w.manager(remembers)->playerName, "Alice");
        forgotten.push_back(w.manager(forgets)->playerName);
        EXPECT_TRUE(IsGuestName(forgotten.back())) << forgotten.back();
    }
    EXPECT_NE(forgotten[0], forgotten[1]) << "a new name on every visit";
}

TEST(MenuStartUp, TheUserIdIsRandomKeptAndNotTheNickname) {
    LobbyWorld w;
    // Both phones get the same nickname, so an id derived from the name alone would come out equal
    // and fail the test.
    Device& a = w.AddPhone("a", Named("Twin"));
    Device& b = w.AddPhone("b", Named("Twin"));
    w.OpenMenu(a);
    w.OpenMenu(b);
    ASSERT_TRUE(w.ReachLobby(a));
    ASSERT_TRUE(w.ReachLobby(b));
    const std::string idA = w.client(a).userId();
    EXPECT_NE(idA, w.client(b).userId());
    EXPECT_NE(idA, "Twin");
    EXPECT_EQ(w.On(a, [] { return ProfileKeys::NetworkUserId.Read(""); }), idA);
    w.OpenMenu(a);
    w.Advance(0.1);
    // The callback must return a value, so the comma runs Disconnect and then yields 0. The
    // disconnect forces a new connection, which must use the stored id again and not draw another.
    w.On(a, [&] { return w.client(a).Disconnect(), 0; });
    ASSERT_TRUE(w.ReachLobby(a));
    EXPECT_EQ(w.client(a).userId(), idA) << "made once";
}

// --- names ------------------------------------------------------------------------------

struct TypedName {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* label;
    std::string typed;
    // True when the name is accepted, perhaps after cleaning. False when it is refused and the old
    // name must stay.
    bool stored;
    std::string expected;  // stored name, or "" for a cleared field
};

class EnterName : public ::testing::TestWithParam<TypedName> {};

TEST_P(EnterName, StoresACleanNameOrClearsTheField) {
    const TypedName& c = GetParam();
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Before"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    NetworkConnectionManager& m = *w.manager(phone);
    w.On(phone, [&] {
        // Fills the field and then hands that same field to EnterName, which reads the text from
        // it and clears it on refusal.
        m.PlayerNameField->setText(c.typed);
        m.EnterName(m.PlayerNameField.get());
        return 0;
    });
    const std::string stored = w.On(phone, [] { return ProfileKeys::Username.Read(""); });
    if (c.stored) {
        EXPECT_EQ(stored, c.expected);
        // Waits for the nickname and the lobby together, since an accepted name must also leave
        // the phone ready to play.
        ASSERT_TRUE(w.AdvanceUntil(
            [&] { return w.InLobby(phone) && w.client(phone).nickName() == c.expected; }, 10));
    } else {
        // A refusal changes neither the stored name nor the nickname; only the field is emptied.
        EXPECT_EQ(stored, "Before");
        EXPECT_EQ(m.PlayerNameField->text(), "");
        EXPECT_EQ(w.client(phone).nickName(), "Before");
    }
}

// Line breaks are removed, so "Jo\nhn" becomes "John", whereas brackets and markup refuse the
// whole name. Control characters alone leave nothing to store. The 26 letters are cut to the first
// 20, ending at t.
INSTANTIATE_TEST_SUITE_P(Cases, EnterName,
                         ::testing::Values(TypedName{"line_break", "Jo\nhn", true, "John"},
                                           TypedName{"square_bracket", "[Clan]Jo", false, ""},
                                           TypedName{"curly_bracket", "Jo{", false, ""},
                                           TypedName{"markup", "<b>Jo</b>", false, ""},
                                           TypedName{"controls_only", "\n\t\r", false, ""},
                                           TypedName{"long", "Abcdefghijklmnopqrstuvwxyz", true,
                                                     "Abcdefghijklmnopqrst"}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- regions -----------------------------------------------------------------------------

TEST(Regions, AStoredAuShowsListPosition4) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a");
    // Written before the menu opens, so the stored region is there when the manager starts.
    w.On(phone, [] { return ProfileKeys::LobbyRegion.Write("au"), 0; });
    w.OpenMenu(phone);
    w.Advance(0.05);
    NetworkConnectionManager& m = *w.manager(phone);
    w.On(phone, [&] { return m.SetRegionDropdown(), 0; });
    EXPECT_EQ(m.ServersDropdown->value(), 4);
}

struct RegionPick {
    const char* label;
    int position;
    std::string region;
};

class PickedRegion : public ::testing::TestWithParam<RegionPick> {};

TEST_P(PickedRegion, ConnectsThereAndStoresIt) {
    const RegionPick& c = GetParam();
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    // Neither case expects "us", so a pick that changes nothing cannot pass.
    EXPECT_EQ(w.client(phone).cloudRegion(), "us") << "the first connection goes to position 1";
    w.On(phone, [&] {
        NetworkConnectionManager& m = *w.manager(phone);
        m.MenusUI[5]->SetActive(true);  // the region window is open
        EXPECT_TRUE(m.ServersDropdown->Choose(c.position));
        return 0;
    });
    ASSERT_TRUE(w.AdvanceUntil(
        [&] { return w.InLobby(phone) && w.client(phone).cloudRegion() == c.region; }, 10));
    // The choice must outlive this connection, so the region code is stored too, and not the list
    // position.
    EXPECT_EQ(w.On(phone, [] { return ProfileKeys::LobbyRegion.Read(""); }), c.region);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickedRegion,
                         ::testing::Values(RegionPick{"usw", 4, "usw"}, RegionPick{"jp", 3, "jp"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Regions, TwoQuickPicksDisconnectOnceToTheLater) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    NetworkConnectionManager& m = *w.manager(phone);
    w.On(phone, [&] {
        // Both picks are made before time moves on, so the second arrives while the change to
        // position 3 is still under way. Position 0, "eu", has to win.
        m.ChangeServerCloud(3);
        m.ChangeServerCloud(0);
        return 0;
    });
    ASSERT_TRUE(w.AdvanceUntil(
        [&] {
            // Waits for any region other than "us" instead of for "eu" itself, so stopping at the
            // first pick, "jp", ends the wait and is caught by the comparison below.
            return w.InLobby(phone) && !w.client(phone).cloudRegion().empty() &&
                   w.client(phone).cloudRegion() != "us";
        },
        10));
    // Time for a late second disconnect to happen; the phone must still be in the lobby after it.
    w.Advance(2);
    EXPECT_EQ(w.client(phone).cloudRegion(), "eu");
    EXPECT_TRUE(w.InLobby(phone)) << "no second disconnect followed";
}

struct AutoRegion {
    const char* label;
    // The stored summary: entries separated by semicolons, best region first, where an entry may
    // carry a measured number after a colon.
    std::string summary;
    std::string region;
};

class AutomaticRegion : public ::testing::TestWithParam<AutoRegion> {};

TEST_P(AutomaticRegion, ConnectsToTheParsedBestRegion) {
    const AutoRegion& c = GetParam();
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    w.On(phone, [&] {
        // Must be stored before the toggle, which picks the region from it.
        phone.prefs().SetString(kBestRegionSummaryKey, c.summary);
        w.manager(phone)->ToggleAutoRegion();
        return 0;
    });
    ASSERT_TRUE(w.AdvanceUntil(
        [&] { return w.InLobby(phone) && w.client(phone).cloudRegion() == c.region; }, 10));
    w.On(phone, [&] {
        EXPECT_TRUE(Constants::IsAutoRegion());
        return 0;
    });
    EXPECT_EQ(w.On(phone, [] { return ProfileKeys::LobbyRegion.Read(""); }), c.region)
        << "the parsed code is stored, never the raw entry";
    // While the region is chosen automatically, the list is locked against picks by hand.
    EXPECT_FALSE(w.manager(phone)->ServersDropdown->interactable);
}

// "usw;usw:41;eu:60" gives its first entry, and "usw:41" loses the number after the colon. "zz9"
// is no usable region: the result is then "asia" and not the next entry, "eu".
INSTANTIATE_TEST_SUITE_P(Cases, AutomaticRegion,
                         ::testing::Values(AutoRegion{"best_first", "usw;usw:41;eu:60", "usw"},
                                           AutoRegion{"measured_entry", "usw:41;eu:60", "usw"},
                                           AutoRegion{"unparsable", "zz9;eu:60", "asia"}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- disconnections ----------------------------------------------------------------------

TEST(Disconnection, AClientRequestedDisconnectReconnectsWhileAServerChangeIsRequested) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    NetworkConnectionManager& m = *w.manager(phone);
    // Already set after an ordinary connection, so the disconnect below is treated as part of a
    // server change and a reconnect follows.
    EXPECT_TRUE(m.serverchangeRequested);
    w.On(phone, [&] { return m.Disconect(), 0; });
    // Lets the disconnect take effect. Without it ReachLobby could be satisfied by the lobby the
    // phone is about to leave.
    w.Advance(0.2);
    ASSERT_TRUE(w.ReachLobby(phone));
    EXPECT_FALSE(w.client(phone).offlineMode());
    EXPECT_EQ(w.client(phone).cloudRegion(), "us");
    // No match scene may load, because a requested disconnect is not a wish to play alone.
    EXPECT_EQ(w.gameplayLoads(0), 0);
}

TEST(Disconnection, TheSinglePlayerPathStartsTheSinglePlayerRoom) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    // This call records the wish for single player, and the offline room follows without another
    // press.
    w.On(phone, [&] { return w.manager(phone)->PlaySinglePlayerModeDisconnected(), 0; });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.InGamePlay(phone); }, 5));
    EXPECT_TRUE(w.client(phone).offlineMode());
    EXPECT_EQ(w.ads(phone).Count("offline_Mode_Started"), 1u);
    ASSERT_NE(w.client(phone).room(), nullptr);
    // The room is hidden even though it is offline, as the room options for the single-player path
    // demand.
    EXPECT_FALSE(w.client(phone).room()->isVisible());
}

TEST(Disconnection, ABoundDisconnectAfterTheChangeFlagWasClearedDoesNotStartSinglePlayer) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    NetworkConnectionManager& m = *w.manager(phone);
    w.On(phone, [&] {
        // With the flag cleared the disconnect no longer looks like a server change. That alone
        // must not be read as a wish for single player, so the phone goes back to the lobby.
        m.serverchangeRequested = false;
        m.Disconect();
        return 0;
    });
    w.Advance(0.2);
    ASSERT_TRUE(w.ReachLobby(phone));
    EXPECT_FALSE(w.client(phone).offlineMode());
    EXPECT_EQ(w.gameplayLoads(0), 0) << "single player starts only when it was asked for";
}

TEST(Disconnection, AnyOtherCauseShowsTheDisconnectionWindow) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    w.OpenMenu(phone);
    ASSERT_TRUE(w.ReachLobby(phone));
    const std::string id = w.client(phone).userId();
    // The service drops the user by id and returns how many connections it closed. The phone did
    // not ask for this, so no automatic reconnect is expected and the player is told instead.
    EXPECT_EQ(w.service.DisconnectUser(id), 1);
    w.Advance(0.5);
    NetworkConnectionManager& m = *w.manager(phone);
    EXPECT_TRUE(m.DisconnectCauseUI->activeSelf());
    // The fade must be gone, or it would cover the window that explains the disconnection.
    EXPECT_FALSE(m.FadeImage->activeSelf());
}

TEST(MenuStartUp, ReturningAfterBeingRemovedShowsTheKickPanelOnce) {
    LobbyWorld w;
    Device& phone = w.AddPhone("a", Named("Alice"));
    // With an argument iskicked sets the flag; without one it reads it. It is set before the menu
    // opens, as a match that lost its room would do.
    w.On(phone, [] { return NetworkConnectionManager::iskicked(true), 0; });
    w.OpenMenu(phone);
    w.Advance(0.05);
    EXPECT_TRUE(w.manager(phone)->kickPanel->activeSelf());
    // Showing the panel uses the flag up, which is why the second visit below shows nothing.
    EXPECT_FALSE(w.On(phone, [] { return NetworkConnectionManager::iskicked(); }));
    w.OpenMenu(phone);
    w.Advance(0.05);
    EXPECT_FALSE(w.manager(phone)->kickPanel->activeSelf());
}

}  // namespace
}  // namespace pinehunt

namespace pinehunt {
namespace {

TEST(KickedFlag, TheMatchSetsItWhileNoMenuExistsAndTheNextMenuShowsIt) {
    testing::LobbyWorld w;
    Device& phone = w.AddPhone("a", testing::LobbyPhone{});
    w.OpenMenu(phone);
    w.Advance(0.05);
    // The match scene replaces the menu; its room is lost without the leave button.
    phone.scenes().LoadScene("GamePlay");
    w.Advance(0.05);
    // Proves that no manager exists at this point, so the flag has to be kept outside the manager
    // object.
    ASSERT_EQ(w.manager(phone), nullptr);
    w.On(phone, [] { return kickedFlagPort.Get().MarkKicked(), 0; });
    // Reading leaves the flag set: the next menu still shows its panel after this check. It is the
    // menu that clears it.
    EXPECT_TRUE(w.On(phone, [] { return NetworkConnectionManager::iskicked(); }));
    w.OpenMenu(phone);
    w.Advance(0.05);
    EXPECT_TRUE(w.manager(phone)->kickPanel->activeSelf());
}

}  // namespace
}  // namespace pinehunt
