/*
 * Checks the popup service on a simulated device with virtual time: which window a name opens,
 * what it says, how long it stays, and when it makes a sound. The Popups fixture builds the
 * windows anew for each test and reads their state straight from the panels. Rules about time are
 * written as scripts of PopupStep values, which one parameterised test plays in order against the
 * service. The last test stands apart from the fixture, because it needs two devices to show that
 * the service instance belongs to the current one.
 */
#include "services/GenericPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/PopupContent.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "support/TestDevice.h"
#include "support/TestNames.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

class Popups : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = &BuildPopupWindows(t_.world());
        popups_ = root_->GetComponent<GenericPopup>();
    }
    // An unknown name records a failure but still returns the first window, so the caller has a
    // valid reference and the test can go on to its end. This needs at least one window in the
    // list.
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
    // Both pointers refer to objects in the world of t_, which owns them; they are set in SetUp()
    // and must not be deleted here.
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

// Surviving a load means more than the instance still being there: the final ShowPopup() must also
// find its window and open it.
TEST_F(Popups, KeptAcrossSceneLoads) {
    t_->scenes().Register("Menu", 1, [](World& w) { w.Create("menu object"); });
    t_->scenes().LoadScene("Menu");
    t_.Frame();
    // Proves that the new scene really loaded. Without this check the service would also seem to
    // survive a load that never ran.
    EXPECT_NE(t_.world().Find("menu object"), nullptr);
    EXPECT_EQ(GenericPopup::instance(), popups_);
    EXPECT_TRUE(popups_->ShowPopup("popup", "a", "b", false));
}

// A wrong name has no fallback: neither of the existing windows may open in its place.
TEST_F(Popups, UnknownNameLogsAndShowsNothing) {
    EXPECT_FALSE(popups_->ShowPopup("bigPopup", "h", "d", false));
    EXPECT_TRUE(t_->log().Contains("popup bigPopup not available."));
    EXPECT_FALSE(Shown("popup"));
    EXPECT_FALSE(Shown("smallPopup"));
}

TEST_F(Popups, AWindowNamedNullIsNoWindow) {
    // Renaming a real window makes the name match an entry, so the refusal must come from the name
    // "null" itself and not from a failed search.
    Window("smallPopup").popupName = "null";
    EXPECT_FALSE(popups_->ShowPopup("null", "h", "d", false));
    EXPECT_TRUE(t_->log().Contains("popup null not available."));
    // Read by index, since the window no longer answers to "smallPopup".
    EXPECT_FALSE(popups_->popups[1].panel->activeSelf());
}

// The window is not closed between the two calls, so the second must replace both texts in the
// open window and still return true.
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

// A window's life told as a script of shows, waits, clicks and what must be on screen.
struct PopupStep {
    // The kind decides which fields count: Show uses window, text and autoClose; Wait uses only
    // seconds; Click uses window; the shown and hidden checks use window and why; ExpectText uses
    // window and text.
    enum Kind { Show, Wait, Click, ExpectShown, ExpectHidden, ExpectText } kind;
    std::string window;
    std::string text;  // the description to show or to expect
    bool autoClose = false;
    double seconds = 0;
    std::string why;  // what a failed expectation means
};

// This helper and those below fill PopupStep by position, so reordering its members means changing
// all of them.
PopupStep ShowStep(std::string window, std::string text, bool autoClose) {
    return {PopupStep::Show, std::move(window), std::move(text), autoClose, 0, ""};
}
PopupStep WaitStep(double seconds) {
    return {PopupStep::Wait, "", "", false, seconds, ""};
}
PopupStep ClickStep(std::string window) {
    return {PopupStep::Click, std::move(window), "", false, 0, ""};
}
PopupStep ShownStep(std::string window, std::string why = "") {
    return {PopupStep::ExpectShown, std::move(window), "", false, 0, std::move(why)};
}
PopupStep HiddenStep(std::string window, std::string why = "") {
    return {PopupStep::ExpectHidden, std::move(window), "", false, 0, std::move(why)};
}
PopupStep TextStep(std::string window, std::string text) {
    return {PopupStep::ExpectText, std::move(window), std::move(text), false, 0, ""};
}

struct PopupTimeline {
    std::string what;
    std::vector<PopupStep> steps;
};

// Popups already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class PopupTimelines : public Popups, public ::testing::WithParamInterface<PopupTimeline> {};

// Plays one script step by step. The expectations don't stop the run, so a single wrong step still
// lets the later ones report.
TEST_P(PopupTimelines, WindowIsOnScreenExactlyAsLongAsItsRulesSay) {
    double elapsed = 0;
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const PopupStep& step = GetParam().steps[i];
        // Adds the step number and virtual time to any failure, since the same few lines serve
        // every script. `elapsed` exists only for this message.
        SCOPED_TRACE(::testing::Message() << "step " << i << " at " << elapsed << " s");
        switch (step.kind) {
            case PopupStep::Show:
                EXPECT_TRUE(popups_->ShowPopup(step.window, "h", step.text, step.autoClose));
                break;
            case PopupStep::Wait:
                Wait(step.seconds);
                elapsed += step.seconds;
                break;
            case PopupStep::Click:
                // Presses the window's real button rather than hiding the panel, so the button's
                // wiring is tested as well.
                EXPECT_TRUE(Window(step.window).btn_ok->Click());
                break;
            case PopupStep::ExpectShown:
                EXPECT_TRUE(Shown(step.window)) << step.window << " " << step.why;
                break;
            case PopupStep::ExpectHidden:
                EXPECT_FALSE(Shown(step.window)) << step.window << " " << step.why;
                break;
            case PopupStep::ExpectText:
                EXPECT_EQ(Window(step.window).description->text, step.text);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PopupTimelines,
    ::testing::Values(
        PopupTimeline{"without auto close it stays until its button",
                      {ShowStep("popup", "d", false), WaitStep(10), ShownStep("popup"),
                       ClickStep("popup"), HiddenStep("popup")}},
        PopupTimeline{
            "auto closing hides 2_5 seconds after it was shown",
            {ShowStep("smallPopup", "Not enough cash, hunt animals for some cash", true),
             WaitStep(2.4), ShownStep("smallPopup"), WaitStep(0.2), HiddenStep("smallPopup")}},
        PopupTimeline{
            "reopened gets its full time from the latest show",
            {ShowStep("smallPopup", "Bullets Are Rewarded", true), WaitStep(1.0),
             ClickStep("smallPopup"), HiddenStep("smallPopup"), WaitStep(0.5),
             ShowStep("smallPopup", "Grenades Are Rewarded", true),
             WaitStep(1.1),  // 2.6 s after the first show
             ShownStep("smallPopup", "the first showing's timer must not close the second"),
             WaitStep(1.3),  // 2.4 s after the second show
             ShownStep("smallPopup"), WaitStep(0.2), HiddenStep("smallPopup")}},
        PopupTimeline{
            "shown again while open restarts the time",
            {ShowStep("smallPopup", "first", true), WaitStep(2.0),
             ShowStep("smallPopup", "second", true), WaitStep(2.4), ShownStep("smallPopup"),
             TextStep("smallPopup", "second"), WaitStep(0.2), HiddenStep("smallPopup")}},
        PopupTimeline{"reopened without auto close stays",
                      {ShowStep("popup", "d", true), WaitStep(1.0),
                       ShowStep("popup", "stay", false), WaitStep(5.0), ShownStep("popup")}},
        PopupTimeline{"windows close independently",
                      {ShowStep("smallPopup", "d", true), ShowStep("popup", "d", false),
                       WaitStep(2.6), HiddenStep("smallPopup"), ShownStep("popup")}}),
    testing::NameBy(&PopupTimeline::what));

// One state of the stored setting. With `stored` false the key is absent, and `sound` serves only
// the failure message.
struct SoundCase {
    bool stored;
    int sound;
    int played;
};

// Only a stored 1 plays the clip: an absent key, 0 and 2 all stay silent, so the setting is not
// read as "anything but zero".
TEST_F(Popups, SoundPlaysOnlyWhenTheSoundKeyHoldsOne) {
    const SoundCase cases[] = {{false, 0, 0}, {true, 0, 0}, {true, 1, 1}, {true, 2, 0}};
    AudioSource* source = popups_->startAudioSource.get();
    ASSERT_NE(source, nullptr);
    const std::string clip = Window("popup").audio.name;
    // The counts below are looked up by clip name, so an empty name would make them meaningless.
    ASSERT_FALSE(clip.empty());
    for (const auto& c : cases) {
        // Clears what the previous case stored; otherwise its value would still be there for a
        // case that needs the key absent.
        t_->prefs().DeleteAll();
        if (c.stored) t_->prefs().SetInt("Sound", c.sound);
        // Drops earlier plays, so the count covers this show alone.
        source->history().Clear();
        // The window stays open from one case to the next, so the case that expects a sound also
        // shows that an already open window plays it again.
        popups_->ShowPopup("popup", "h", "d", false);
        EXPECT_EQ(source->history().Count(AudioAction::PlayOneShot, clip), c.played)
            << "Sound = " << c.sound;
    }
}

// The handler hides whatever object it is given, even one that is no popup window.
TEST_F(Popups, BtnOkClickHidesTheGivenObject) {
    GameObject& thing = t_.world().Create("thing");
    popups_->BtnOkClick(thing);
    EXPECT_FALSE(thing.activeSelf());
}

// Both devices live in one process, and instance() answers for the device whose DeviceScope is
// active. Windows are built on a only, so b must see null.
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
