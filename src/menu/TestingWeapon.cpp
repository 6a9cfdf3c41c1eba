/*
 * Draws a random trial weapon and camouflage, shows them in a popup, and holds the result in
 * per-device state for the match to read. The draw stores the weapon and camouflage first; the
 * trial counts as active once the ad's reward arrives through the port bound in OnEnable and sets
 * the flag. Awake clears both parts.
 */
#include "menu/TestingWeapon.h"

#include "menu/MenuWidgets.h"
#include "menu/WeaponCamoApplyInfo.h"
#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "profile/Constants.h"
#include "profile/RewardPorts.h"
#include "services/AdsPort.h"

namespace pinehunt {

namespace {

struct TrialState {
    int gameplayWeaponIndex = -1;
    int camoIndexToTest = -1;
    bool UseTestingWeapon = false;
};

// Kept outside the component, so the trial outlives the menu scene and can be read without a
// TestingWeapon instance.
const DeviceLocal<TrialState> g_trial;

}  // namespace

int TestingWeapon::gameplayWeaponIndex() {
    return g_trial->gameplayWeaponIndex;
}
int TestingWeapon::camoIndexToTest() {
    return g_trial->camoIndexToTest;
}
bool TestingWeapon::UseTestingWeapon() {
    return g_trial->UseTestingWeapon;
}
void TestingWeapon::SetUseTestingWeapon(bool value) {
    g_trial->UseTestingWeapon = value;
}

std::optional<TestingWeapon::Trial> TestingWeapon::ActiveTrial() {
    const TrialState& t = g_trial.get();
    // Both halves are needed: an offer whose ad was not watched has the flag off, and a reward
    // without a drawn offer still has index -1.
    if (!t.UseTestingWeapon || t.gameplayWeaponIndex < 0) return std::nullopt;
    return Trial{t.gameplayWeaponIndex, t.camoIndexToTest};
}

void TestingWeapon::Awake() {
    weaponIndexToTest = -1;
    // A flag left on from the last match would also make EnableTestingPopup refuse to draw a new
    // offer.
    g_trial.get() = TrialState{};
}

void TestingWeapon::OnEnable() {
    weaponTestRewardPort.Bind(trialReward_, *this);
}

void TestingWeapon::OnDisable() {
    weaponTestRewardPort.Unbind(*this);
}

void TestingWeapon::EnableTestingPopup() {
    AdsPort* ads = adsPort.Find();
    if (ads == nullptr || !ads->IsRewardedAd(true)) return;
    // The ad for this trial was watched: drawing again would send the player into the
    // match with another weapon than the one offered.
    if (g_trial->UseTestingWeapon) return;
    Random& random = Device::current().random();
    // A ratio of 0 or less counts as 1, which offers at each call. With 2 the draw is 0 or 1, and
    // 0 goes on to an offer.
    const int ratio = popupShowRatio > 0 ? popupShowRatio : 1;
    if (random.Range(0, ratio) != 0) return;

    // Hides the model of the previous offer, so two models do not stand in the popup together.
    MenuWidgets::SetVisible(shownModel_, false);
    // The pointers lead into weaponDetails, which must not be resized while they are in use.
    std::vector<const TestWeaponDetails*> candidates;
    for (const TestWeaponDetails& d : weaponDetails) {
        if (Constants::IsWeaponPurchased(d.weaponIndexMenu)) continue;
        if (d.camoindexs.empty()) continue;  // nothing to dress it in: no offer
        candidates.push_back(&d);
    }
    if (candidates.empty()) return;
    const TestWeaponDetails& chosen =
        *candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    const int camo = chosen.camoindexs[static_cast<size_t>(
        random.Range(0, static_cast<int>(chosen.camoindexs.size())))];

    weaponIndexToTest = chosen.weaponIndexMenu;
    g_trial->gameplayWeaponIndex = chosen.weaponIndexGameplay;
    g_trial->camoIndexToTest = camo;
    if (Image* image = CamoImage.get()) {
        // A camouflage number without a picture leaves the old sprite in place; the offer goes
        // ahead with that number.
        if (camo >= 0 && camo < static_cast<int>(camos.size())) {
            image->sprite = camos[static_cast<size_t>(camo)];
        } else {
            Log::Warning("trial camouflage {} has no picture", camo);
        }
    }
    if (Image* image = weaponImage.get()) image->sprite = chosen.weaponSprite;
    MenuWidgets::SetText(weaponName, chosen.weaponName);
    MenuWidgets::SetVisible(testWeaponPopup, true);
    shownModel_ = chosen.weaponModle3d;
    if (GameObject* model = shownModel_.get()) {
        model->SetActive(true);
        if (WeaponCamoApplyInfo* info = model->GetComponent<WeaponCamoApplyInfo>())
            info->ApplyCamoWeapon(camo);
    }
}

void TestingWeapon::WatchAdToCheckWeapon() {
    // This just requests the ad; the trial flag stays off until trialReward_ is called.
    adsPort.Get().ShowRewardedAd("TestWeapon", 0);
}

}  // namespace pinehunt
