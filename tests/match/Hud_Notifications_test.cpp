// The match manager's side messages and centre message, on the HUD's slots.

#include <gtest/gtest.h>

#include "Hud_TestSupport.h"
#include "platform/net/NetTestWorld.h"
#include "profile/Constants.h"

namespace pinehunt::testing {
namespace {

// One phone alone in an offline room with the match HUD and manager.
class HudNotifications : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.On(0, [&](NetworkClient& c) {
            ASSERT_TRUE(c.SetOfflineMode(true));
            ASSERT_TRUE(c.CreateRoom("solo"));
            Constants::IsGameplayTutorialComplete(true);
            match_ = BuildHudAndManager(world_.device(0).world());
        });
        world_.Advance(0.1);
    }

    GameManager& manager() { return *match_.manager; }
    Text& slot(int i) { return *manager().SideNoticification.at(i).get(); }
    Text& center() { return *manager().CenterNoticification.get(); }
    template <typename Fn>
    void On(Fn&& fn) {
        DeviceScope scope(world_.device(0));
        fn();
    }

    NetTestWorld world_{1};
    MatchHud match_;
};

TEST_F(HudNotifications, ThreeSlotsShowThreeMessagesEachForThreeSecondsAndDropAFourth) {
    ASSERT_EQ(manager().SideNoticification.size(), 3u);
    GameObject& parent = slot(0).transform().parent()->gameObject();
    On([&] { manager().ShowSideNoticification("first"); });
    world_.Advance(0.5);
    On([&] { manager().ShowSideNoticification("second", Color{1, 0, 0, 1}); });
    world_.Advance(0.5);
    On([&] { manager().ShowSideNoticification("third"); });

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(slot(i).gameObject().activeSelf()) << "slot " << i;
    EXPECT_EQ(slot(0).text, "first");
    EXPECT_EQ(slot(1).text, "second");
    EXPECT_EQ(slot(2).text, "third");
    EXPECT_EQ(slot(0).color, Color::white());
    EXPECT_EQ(slot(1).color, (Color{1, 0, 0, 1}));
    // The latest message is placed last among the slots.
    EXPECT_EQ(slot(2).transform().GetSiblingIndex(), parent.transform().childCount() - 1);

    world_.Advance(1.0);  // t = 2 s after the first
    On([&] { manager().ShowSideNoticification("fourth"); });
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(slot(i).text, "fourth") << "slot " << i;

    world_.Advance(1.05);  // t = 3.05: only the first has had its 3 seconds
    EXPECT_FALSE(slot(0).gameObject().activeSelf());
    EXPECT_TRUE(slot(1).gameObject().activeSelf());
    EXPECT_TRUE(slot(2).gameObject().activeSelf());
    world_.Advance(0.5);  // t = 3.55
    EXPECT_FALSE(slot(1).gameObject().activeSelf());
    EXPECT_TRUE(slot(2).gameObject().activeSelf());
    world_.Advance(0.5);  // t = 4.05
    EXPECT_FALSE(slot(2).gameObject().activeSelf());

    // A free slot takes the next message again, and it goes last.
    On([&] { manager().ShowSideNoticification("fifth"); });
    EXPECT_TRUE(slot(0).gameObject().activeSelf());
    EXPECT_EQ(slot(0).text, "fifth");
    EXPECT_EQ(slot(0).transform().GetSiblingIndex(), parent.transform().childCount() - 1);
}

TEST_F(HudNotifications, NoCentreMessageBeforeTheTutorialIsComplete) {
    On([&] {
        Constants::IsGameplayTutorialComplete(false);
        manager().ShowCenterNoticification("Golem is near");
    });
    world_.Advance(0.1);
    EXPECT_FALSE(center().gameObject().activeSelf());
    EXPECT_EQ(center().text, "");
}

TEST_F(HudNotifications, CentreMessageStaysFourSecondsFromTheLatestOne) {
    On([&] { manager().ShowCenterNoticification("Golem is near"); });
    EXPECT_TRUE(center().gameObject().activeSelf());
    EXPECT_EQ(center().text, "Golem is near");
    world_.Advance(2.0);
    On([&] { manager().ShowCenterNoticification("Bigfoot is near"); });
    world_.Advance(3.9);  // 5.9 s after the first, 3.9 s after the second
    EXPECT_TRUE(center().gameObject().activeSelf());
    EXPECT_EQ(center().text, "Bigfoot is near");
    world_.Advance(0.2);
    EXPECT_FALSE(center().gameObject().activeSelf());
}

TEST_F(HudNotifications, AdAndAnalyticsRequestsFollowTheModeAndTheOfflineGame) {
    FakeAdManager ads(world_.device(0));
    On([&] {
        manager().ShowAd();
        manager().MasterRestrictedShowAd("gameover");
        manager().LogEvent("spectate");
    });
    // The offline room has no "GameMode": it reads as COOPS.
    EXPECT_EQ(ads.interstitials, 2);
    EXPECT_EQ(ads.events, (std::vector<std::string>{"COOP_CL_gameover", "COOP_spectate"}));
}

}  // namespace
}  // namespace pinehunt::testing
