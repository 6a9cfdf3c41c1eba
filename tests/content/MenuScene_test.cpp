// The menu scene places the version gate and the rating prompt beside the menu, both
// opening the store host of the game-settings asset.

#include "content/MenuScene.h"

#include <gtest/gtest.h>

#include "../support/TestDevice.h"
#include "content/PopupContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Ui.h"
#include "services/ConfigSetting.h"
#include "services/RateUS_Popup.h"
#include "services/RemoteConfig_Keys.h"

namespace pinehunt::testing {
namespace {

// Written out here and not read from the settings, so a changed or missing host in the asset makes
// the tests fail.
constexpr const char* kShippedStoreHost = "https://store.pinehunt.example";

class MenuSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterMenuScene(device.device());
        device->scenes().LoadScene(MenuScene::kName);
        device.Frame();
        device.Frame();
    }
    // Inactive buttons are included in the search. The first match is returned, or null when no
    // button has the name.
    Button* ButtonNamed(const char* name) {
        for (Button* b : device.world().FindObjectsOfType<Button>(true))
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
    TestDevice device;
};

TEST_F(MenuSceneTest, TheRatingPromptIsPlacedAndTheMenuButtonShowsIt) {
    RateUS_Popup* prompt = RateUS_Popup::instance();
    ASSERT_NE(prompt, nullptr) << "the menu scene places the rating prompt";
    EXPECT_EQ(prompt->storeHost, kShippedStoreHost);
    ASSERT_TRUE(prompt->popUp);
    // Hidden until asked for, so the click below is what brings it up.
    EXPECT_FALSE(prompt->popUp->activeSelf());

    Button* rateUs = ButtonNamed("btnRateUs");
    ASSERT_NE(rateUs, nullptr);
    ASSERT_TRUE(rateUs->Click());
    // Stricter than activeSelf: the parents have to be active too, so the prompt can really be
    // seen.
    EXPECT_TRUE(prompt->popUp->activeInHierarchy());
    ASSERT_TRUE(ButtonNamed(PopupContent::kRateButton)->Click());
    ASSERT_FALSE(device->application().openedUrls.empty());
    // The address is the host from the settings followed by the store path with the game's id.
    EXPECT_EQ(device->application().openedUrls.back(),
              std::string(kShippedStoreHost) + "/store/apps/details?id=com.pinehunt.game");
}

TEST_F(MenuSceneTest, TheVersionGateComparesFiveSecondsAfterTheMenuOpens) {
    auto gates = device.world().FindObjectsOfType<ConfigSetting>(true);
    // Fatal, as front() on an empty list is undefined.
    ASSERT_EQ(gates.size(), 1u) << "the menu scene places one version gate";
    ConfigSetting& gate = *gates.front();
    EXPECT_EQ(gate.storeHost, kShippedStoreHost);
    ASSERT_TRUE(gate.PopUp);

    // Both versions are set after the scene has opened, so the gate must read them when it
    // compares and not when it is created.
    device->application().version = "1.0.0";
    RemoteConfig_Keys::version("1.0.1");
    // The two steps fall on either side of the limit: 4.5 s is still too early, and 5.5 s is past
    // it.
    device.Advance(4.5);
    EXPECT_FALSE(gate.PopUp->activeInHierarchy()) << "not before five seconds";
    device.Advance(1.0);
    EXPECT_TRUE(gate.PopUp->activeInHierarchy()) << "a newer published version offers the update";
    EXPECT_EQ(gate.versionCode, "1.0.1");
}

}  // namespace
}  // namespace pinehunt::testing
