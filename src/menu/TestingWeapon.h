#pragma once
// The trial offer: after a rewarded ad the player starts the next match with a locked
// weapon in a chosen camouflage.
//
// When the offer is created it clears the trial (so a trial lasts one match: the menu
// scene built after it makes a new offer). EnableTestingPopup draws an offer among the
// trial weapons the player does not own (and that offer at least one camouflage), at a
// 1-in-popupShowRatio chance, only while a rewarded ad is ready and no trial is set;
// WatchAdToCheckWeapon asks for the "TestWeapon" ad, whose reward (the profile's reward
// dispatch, through the UseTestingWeapon target this offer binds while enabled) sets the
// trial. ActiveTrial() is what the match reads. Main loop only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "profile/RewardPorts.h"

namespace pinehunt {

struct TestWeaponDetails {
    std::string weaponName;
    std::string weaponSprite;
    int32_t weaponIndexMenu = 0;
    int32_t weaponIndexGameplay = 1;
    std::vector<int32_t> camoindexs;
    Ref<GameObject> weaponModle3d;
};

class TestingWeapon : public Component {
  public:
    int32_t popupShowRatio = 2;
    Ref<GameObject> testWeaponPopup;
    Ref<Image> weaponImage;
    Ref<Image> CamoImage;
    Ref<Text> weaponName;
    std::vector<std::string> camos;  // camouflage pictures by camouflage number
    std::vector<TestWeaponDetails> weaponDetails;
    int32_t weaponIndexToTest = -1;

    // The statics the match reads.
    static int gameplayWeaponIndex();
    static int camoIndexToTest();
    static bool UseTestingWeapon();
    static void SetUseTestingWeapon(bool value);

    struct Trial {
        int gameplayWeaponIndex = -1;  // slot in the match weapon set
        int camoIndexToTest = -1;
    };
    // The trial when one is set (UseTestingWeapon and an offer drawn); none otherwise.
    static std::optional<Trial> ActiveTrial();

    void EnableTestingPopup();
    void WatchAdToCheckWeapon();
    int GetTestingWeaponIndex() const { return weaponIndexToTest; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // The reward of the trial's ad: the trial is on for the next match.
    struct TrialReward final : WeaponTestRewardPort {
        void UseTestingWeapon() override { TestingWeapon::SetUseTestingWeapon(true); }
    };
    TrialReward trialReward_;
    Ref<GameObject> shownModel_;
};

}  // namespace pinehunt
