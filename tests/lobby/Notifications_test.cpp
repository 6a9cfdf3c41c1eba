// The pop-in notification queue of the match scene.

#include <gtest/gtest.h>

#include "../support/TestDevice.h"
#include "lobby/NoticificationManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Ui.h"

namespace pinehunt::testing {
namespace {

// Gives each test a freshly built manager wired to a panel and its two labels. The queue calls are
// static and reach whichever manager exists, while the animation-end handler is called on the
// instance. The raw pointers refer to components in the device's world, so they are good only
// until those objects are destroyed.
class NotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override { Build(); }
    // Kept apart from SetUp so that a test can destroy the manager and build another. A second
    // call points all three members at the new objects.
    void Build() {
        World& w = device.world();
        BuildScope build(w);
        GameObject& panel = w.Create("panel");
        heading = &w.Create("heading").AddComponent<Text>();
        description = &w.Create("description").AddComponent<Text>();
        heading->transform().SetParent(&panel.transform(), false);
        description->transform().SetParent(&panel.transform(), false);
        GameObject& o = w.Create("NoticificationManager");
        manager = &o.AddComponent<NoticificationManager>();
        manager->noticificationPanel = panel;
        manager->noticificationHeading = *heading;
        manager->noticificationDecription = *description;
    }
    bool PanelShown() { return manager->noticificationPanel->activeSelf(); }

    TestDevice device;
    NoticificationManager* manager = nullptr;
    Text* heading = nullptr;
    Text* description = nullptr;
};

TEST_F(NotificationsTest, ThePanelStartsHidden) {
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(NoticificationManager::displayeingNoticification());
}

TEST_F(NotificationsTest, ASecondWaitsForTheFirstAnimationToEnd) {
    NoticificationManager::AddNoticification("BIG FOOT killed", "first");
    NoticificationManager::AddNoticification("Daily Quest Complete", "second");
    // The first message goes straight to the screen and is not counted as waiting, so two adds
    // leave waiting() at 1.
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(heading->text, "BIG FOOT killed");
    EXPECT_EQ(description->text, "first");
    EXPECT_EQ(NoticificationManager::waiting(), 1u);
    device.Advance(1);
    EXPECT_EQ(heading->text, "BIG FOOT killed") << "still the first";

    // The test stands in for the animation's end event by calling its handler. The first call
    // takes "second" from the queue; the next finds the queue empty and hides the panel.
    manager->DisplayNiticificationAnim();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(heading->text, "Daily Quest Complete");
    EXPECT_EQ(description->text, "second");
    manager->DisplayNiticificationAnim();
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(NoticificationManager::displayeingNoticification());
}

TEST_F(NotificationsTest, TheQueueMovesOnWhenTheAnimationEventNeverComes) {
    NoticificationManager::AddNoticification("one", "");
    NoticificationManager::AddNoticification("two", "");
    // Nothing calls the end handler here, so only the timeout can move the queue. With S for
    // kSafetySeconds, "one" is still up at S - 0.5 and gone by S + 0.5. "two" then gets a timeout
    // of its own and is gone after a further S + 0.5.
    device.Advance(NoticificationManager::kSafetySeconds - 0.5);
    EXPECT_EQ(heading->text, "one");
    device.Advance(1);
    EXPECT_EQ(heading->text, "two");
    device.Advance(NoticificationManager::kSafetySeconds + 0.5);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(NoticificationManager::displayeingNoticification());
    EXPECT_TRUE(device->log().Contains("no end of animation", LogLevel::Warning));
}

TEST_F(NotificationsTest, TheEventEndsTheTimeoutOfTheOneOnScreen) {
    NoticificationManager::AddNoticification("one", "");
    device.Advance(NoticificationManager::kSafetySeconds - 1);
    manager->DisplayNiticificationAnim();
    NoticificationManager::AddNoticification("two", "");
    // "two" appears at S - 1, with S for kSafetySeconds, so this step ends at S + 1. That is past
    // the moment when the timeout of "one" would have fired, but just 2 seconds into "two". The
    // check needs S to be greater than 2.
    device.Advance(2);
    EXPECT_EQ(heading->text, "two") << "the first one's timeout does not cut the second short";
    EXPECT_TRUE(PanelShown());
}

TEST_F(NotificationsTest, TheQueueIsCapped) {
    // n0 is shown at once, which leaves 39 to wait. The cap must be below 39 for a message to be
    // dropped and the warning to be logged.
    for (int k = 0; k < 40; ++k)
        NoticificationManager::AddNoticification("n" + std::to_string(k), "");
    EXPECT_EQ(NoticificationManager::waiting(), NoticificationManager::kQueueCap);
    EXPECT_EQ(heading->text, "n0");
    EXPECT_TRUE(device->log().Contains("dropped", LogLevel::Warning));
    // The oldest ones are kept, in arrival order.
    manager->DisplayNiticificationAnim();
    EXPECT_EQ(heading->text, "n1");
}

TEST_F(NotificationsTest, ANewManagerStartsWithAnEmptyQueue) {
    NoticificationManager::AddNoticification("one", "");
    NoticificationManager::AddNoticification("two", "");
    device.world().Destroy(manager->gameObject());
    // The frame lets the destruction take effect before instance() is read.
    device.Frame();
    EXPECT_EQ(NoticificationManager::instance(), nullptr);
    // With no manager the message is discarded, not kept for the next one. After Build neither it
    // nor the old "two" is waiting or on screen.
    NoticificationManager::AddNoticification("while none", "");
    Build();
    EXPECT_EQ(NoticificationManager::waiting(), 0u);
    EXPECT_FALSE(NoticificationManager::displayeingNoticification());
    NoticificationManager::AddNoticification("fresh", "");
    EXPECT_EQ(heading->text, "fresh");
}

}  // namespace
}  // namespace pinehunt::testing
