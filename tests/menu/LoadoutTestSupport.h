/*
 * Gives the loadout tests a menu they can build as often as they like. SetUp creates a recording
 * component, which binds itself to three ports when enabled, and registers a scene builder;
 * OpenMenu loads that scene, and the builder fills in the panel references. Tests then call the
 * panels directly and read the records, the profile or the device log. The recorder outlives scene
 * loads, so its records add up over several openings. The panels may be used only after OpenMenu,
 * since SetUp alone leaves them unset.
 */
#pragma once
// One phone with the loadout panels of the "Menu" scene built from the shipped content, and
// stand-ins for the main menu, the ad manager and analytics that record what the panels
// asked of them.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../support/TestDevice.h"
#include "content/LoadoutContent.h"
#include "menu/CamoManager.h"
#include "menu/CharacterManager.h"
#include "menu/CustomSelectionManager.h"
#include "menu/LoadoutMenuPort.h"
#include "menu/TestingWeapon.h"
#include "menu/WeaponCamoApply.h"
#include "menu/WeaponCamoApplyInfo.h"
#include "menu/WeaponManager.h"
#include "menu/WeaponModelSelector.h"
#include "platform/engine/Engine.h"
#include "profile/Constants.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt::testing {

class MenuStandIns : public Component,
                     public LoadoutMenuPort,
                     public AdsPort,
                     public AnalyticsPort {
  public:
    std::vector<std::string> sounds;
    int lowOnCoins = 0;
    int coinRefreshes = 0;
    bool rewardedReady = true;
    std::vector<std::pair<std::string, int>> rewardedAds;
    std::vector<std::string> analytics;

    void OnEnable() override {
        loadoutMenuPort.Bind(*this, *this);
        adsPort.Bind(*this, *this);
        analyticsPort.Bind(*this, *this);
    }
    void OnDisable() override {
        loadoutMenuPort.Unbind(*this);
        adsPort.Unbind(*this);
        analyticsPort.Unbind(*this);
    }

    void PlayClickSound() override { sounds.push_back("click"); }
    void BuySuccess() override { sounds.push_back("buy"); }
    void BuyFail() override { sounds.push_back("fail"); }
    void PlayGunSound(int index) override { sounds.push_back("gun" + std::to_string(index)); }
    void UpdateCoins() override { ++coinRefreshes; }
    void ShowLowOnCoinsPanel() override { ++lowOnCoins; }

    void ShowAds(bool) override {}
    bool ShowRewardedAd(const std::string& type, int reward) override {
        // A refused request is not recorded, so rewardedAds lists just the requests that were
        // accepted.
        if (!rewardedReady) return false;
        rewardedAds.emplace_back(type, reward);
        return true;
    }
    bool IsRewardedAd(bool) override { return rewardedReady; }
    void LogEvent(const std::string& e) override { analytics.push_back(e); }
};

class LoadoutMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& host = device.world().Create("MenuStandIns");
        // Without this, loading the menu scene would destroy the recorder, and the menu pointer
        // below would dangle.
        device.world().DontDestroyOnLoad(host);
        menu = &host.AddComponent<MenuStandIns>();
        // Runs on each load and overwrites panels, so a reference taken from them before a second
        // OpenMenu belongs to the old scene.
        device->scenes().Register("Menu", 1, [this](World& world) {
            panels = BuildLoadoutPanels(world, SharedLoadoutContent());
        });
    }

    // Builds the menu scene (again), with the profile as it is now.
    void OpenMenu() {
        device->scenes().LoadScene("Menu");
        device.Frame();
        device.Frame();
    }
    // As the ad hand-off delivers a completed rewarded ad.
    void CompleteRewardedAd(const std::string& type) { Constants::RewardedAd(type, 0); }

    // An unset reference counts as not visible. activeSelf reads the object's own flag, so a
    // hidden parent makes no difference here.
    bool Visible(const Ref<GameObject>& o) const { return o.get() != nullptr && o->activeSelf(); }
    template <typename W>
    bool Visible(const Ref<W>& w) const {
        return w.get() != nullptr && w->gameObject().activeSelf();
    }
    bool StartShown() const { return Visible(panels.panel->StartButton); }
    bool Warned(std::string_view fragment) {
        return device->log().Contains(fragment, LogLevel::Warning);
    }

    // Declared first and therefore destroyed last, which keeps the device alive while the panel
    // references are released.
    TestDevice device;
    MenuStandIns* menu = nullptr;
    LoadoutPanels panels;
};

}  // namespace pinehunt::testing
