#include "services/GenericPopup.h"

#include <gtest/gtest.h>

#include "content/PopupContent.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

class Popups : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = &BuildPopupWindows(t_.world());
        popups_ = root_->GetComponent<GenericPopup>();
    }
    GenericPopup::Popup& Window(const std::string& name) {
        for (auto& p : popups_->popups) {
            if (p.popupName == name) return p;
        }
        ADD_FAILURE() << "no window " << name;
        return popups_->popups.front();
    }
    bool Shown(const std::string& name) { return Window(name).panel->activeSelf(); }
    // Virtual seconds in whole frames of 1/60 s.
    void Wait(double seconds) { t_.Advance(seconds); }

    TestDevice t_;
    GameObject* root_ = nullptr;
    GenericPopup* popups_ = nullptr;
};

TEST_F(Popups, BuiltWindowsStartHiddenAndTheServiceIsTheInstance) {
    ASSERT_NE(popups_, nullptr);
    EXPECT_EQ(GenericPopup::instance(), popups_);
    ASSERT_EQ(popups_->popups.size(), 2u);
    EXPECT_FALSE(Shown("popup"));
    EXPECT_FALSE(Shown("smallPopup"));
    EXPECT_TRUE(root_->keptAcrossLoads());
}

TEST_F(Popups, KeptAcrossSceneLoads) {
    t_->scenes().Register("Menu", 1, [](World& w) { w.Create("menu object"); });
    t_->scenes().LoadScene("Menu");
    t_.Frame();
    EXPECT_NE(t_.world().Find("menu object"), nullptr);
    EXPECT_EQ(GenericPopup::instance(), popups_);
    EXPECT_TRUE(popups_->ShowPopup("popup", "a", "b", false));
}

TEST_F(Popups, UnknownNameLogsAndShowsNothing) {
    EXPECT_FALSE(popups_->ShowPopup("bigPopup", "h", "d", false));
    EXPECT_TRUE(t_->log().Contains("popup bigPopup not available."));
    EXPECT_FALSE(Shown("popup"));
    EXPECT_FALSE(Shown("smallPopup"));
}

TEST_F(Popups, AWindowNamedNullIsNoWindow) {
    Window("smallPopup").popupName = "null";
    EXPECT_FALSE(popups_->ShowPopup("null", "h", "d", false));
    EXPECT_TRUE(t_->log().Contains("popup null not available."));
    EXPECT_FALSE(popups_->popups[1].panel->activeSelf());
}

TEST_F(Popups, ShowWritesTheTextsAndTheSecondCallOverwrites) {
    EXPECT_TRUE(
        popups_->ShowPopup("popup", "NETWORK ERROR", "Ad not avaible, try again later.", false));
    EXPECT_TRUE(Shown("popup"));
    EXPECT_EQ(Window("popup").heading->text, "NETWORK ERROR");
    EXPECT_EQ(Window("popup").description->text, "Ad not avaible, try again later.");
    EXPECT_TRUE(
        popups_->ShowPopup("popup", "succesful", "2000 free coins have been rewarded!", false));
    EXPECT_EQ(Window("popup").heading->text, "succesful");
    EXPECT_EQ(Window("popup").description->text, "2000 free coins have been rewarded!");
    EXPECT_FALSE(Shown("smallPopup"));
}

TEST_F(Popups, AWindowWithoutAutoCloseStaysUntilItsButton) {
    popups_->ShowPopup("popup", "h", "d", false);
    Wait(10);
    EXPECT_TRUE(Shown("popup"));
    EXPECT_TRUE(Window("popup").btn_ok->Click());
    EXPECT_FALSE(Shown("popup"));
}

TEST_F(Popups, AutoClosingWindowHides2_5SecondsAfterItWasShown) {
    popups_->ShowPopup("smallPopup", "oops", "Not enough cash, hunt animals for some cash", true);
    Wait(2.4);
    EXPECT_TRUE(Shown("smallPopup"));
    Wait(0.2);
    EXPECT_FALSE(Shown("smallPopup"));
}

TEST_F(Popups, ReopenedWindowGetsItsFullTimeFromTheLatestShow) {
    popups_->ShowPopup("smallPopup", "CONGRATULATIONS", "Bullets Are Rewarded", true);
    Wait(1.0);
    Window("smallPopup").btn_ok->Click();
    EXPECT_FALSE(Shown("smallPopup"));
    Wait(0.5);
    popups_->ShowPopup("smallPopup", "CONGRATULATIONS", "Grenades Are Rewarded", true);
    Wait(1.1);  // 2.6 s after the first show
    EXPECT_TRUE(Shown("smallPopup")) << "the first showing's timer must not close the second";
    Wait(1.3);  // 2.4 s after the second show
    EXPECT_TRUE(Shown("smallPopup"));
    Wait(0.2);
    EXPECT_FALSE(Shown("smallPopup"));
}

TEST_F(Popups, ShownAgainWhileOpenRestartsTheTime) {
    popups_->ShowPopup("smallPopup", "h", "first", true);
    Wait(2.0);
    popups_->ShowPopup("smallPopup", "h", "second", true);
    Wait(2.4);
    EXPECT_TRUE(Shown("smallPopup"));
    EXPECT_EQ(Window("smallPopup").description->text, "second");
    Wait(0.2);
    EXPECT_FALSE(Shown("smallPopup"));
}

TEST_F(Popups, ReopenedWithoutAutoCloseStays) {
    popups_->ShowPopup("popup", "h", "d", true);
    Wait(1.0);
    popups_->ShowPopup("popup", "h", "stay", false);
    Wait(5.0);
    EXPECT_TRUE(Shown("popup"));
}

TEST_F(Popups, WindowsCloseIndependently) {
    popups_->ShowPopup("smallPopup", "h", "d", true);
    popups_->ShowPopup("popup", "h", "d", false);
    Wait(2.6);
    EXPECT_FALSE(Shown("smallPopup"));
    EXPECT_TRUE(Shown("popup"));
}

struct SoundCase {
    bool stored;
    int sound;
    int played;
};

TEST_F(Popups, SoundPlaysOnlyWhenTheSoundKeyHoldsOne) {
    const SoundCase cases[] = {{false, 0, 0}, {true, 0, 0}, {true, 1, 1}, {true, 2, 0}};
    AudioSource* source = popups_->startAudioSource.get();
    ASSERT_NE(source, nullptr);
    const std::string clip = Window("popup").audio.name;
    ASSERT_FALSE(clip.empty());
    for (const auto& c : cases) {
        t_->prefs().DeleteAll();
        if (c.stored) t_->prefs().SetInt("Sound", c.sound);
        source->history().Clear();
        popups_->ShowPopup("popup", "h", "d", false);
        EXPECT_EQ(source->history().Count(AudioAction::PlayOneShot, clip), c.played)
            << "Sound = " << c.sound;
    }
}

TEST_F(Popups, BtnOkClickHidesTheGivenObject) {
    GameObject& thing = t_.world().Create("thing");
    popups_->BtnOkClick(thing);
    EXPECT_FALSE(thing.activeSelf());
}

TEST(PopupDevices, EachDeviceHasItsOwnService) {
    DeviceRunner runner;
    Device& a = runner.AddDevice("a");
    Device& b = runner.AddDevice("b");
    {
        DeviceScope scope(a);
        BuildPopupWindows(a.world());
        EXPECT_NE(GenericPopup::instance(), nullptr);
    }
    {
        DeviceScope scope(b);
        EXPECT_EQ(GenericPopup::instance(), nullptr);
    }
}

}  // namespace
}  // namespace pinehunt
