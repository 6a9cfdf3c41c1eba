/*
 * Runs the selection panel as a small state machine: lastSelectedPanel holds the open tab, with -1
 * for none, and the tab routine plays out that tab before it shows the next. Showing the panel
 * starts from -1 with tab 0 and the equipped character; hiding it clears the pages and gives the
 * stage back to PlayerCamera. Model previews go through PreviewCharacter, which takes the pose
 * from the weapon manager's selected weapon. The character and weapon managers are looked up at
 * each use, so the panel copes with either being absent.
 */
#include "menu/CustomSelectionManager.h"

#include "menu/CharacterManager.h"
#include "menu/LiveInstance.h"
#include "menu/LoadoutMenuPort.h"
#include "menu/MenuWidgets.h"
#include "menu/WeaponManager.h"
#include "menu/WeaponModelSelector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"
#include "profile/Constants.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt {

namespace {

using MenuWidgets::SetText;
using MenuWidgets::SetVisible;

const LiveInstance<CustomSelectionManager> g_customSelectionManager;

constexpr const char* kExitTriggers[] = {"weapon EXIT", "character EXIT", "environment EXIT"};

void SetCameraOn(const Ref<Camera>& camera, bool on) {
    if (Camera* c = camera.get()) c->setEnabled(on);
}

}  // namespace

CustomSelectionManager* CustomSelectionManager::instance() {
    return g_customSelectionManager.get();
}

void CustomSelectionManager::Awake() {
    g_customSelectionManager.Claim(*this);
    // Deactivating the object runs OnDisable, so this first hiding also resets the pages, the
    // cameras and the open tab.
    Invoke("HidePanel", kHideDelay, [this] { gameObject().SetActive(false); });
}

void CustomSelectionManager::OnDestroy() {
    g_customSelectionManager.Release(*this);
}

void CustomSelectionManager::OnEnable() {
    // With no tab counted as open, the routine for tab 0 skips both the same-tab exit and the 0.5
    // second wait.
    lastSelectedPanel = -1;
    OpenSelectionPanel(0);
    PreviewEquippedCharacter();
    // The panel's showing is the moment the gun switcher shows the previewed weapon.
    if (WeaponModelSelector* guns = weponModleSelector.get()) guns->EnableSelectedGun();
}

void CustomSelectionManager::OnDisable() {
    HidePages();
    lastSelectedPanel = -1;
    SetCameraOn(weaponCamera, false);
    SetCameraOn(PlayerCamera, true);
    // Leaving with the scene: the models may be gone already, and nobody sees the stage.
    if (!gameObject().destroyRequested()) PreviewEquippedCharacter();
}

// Without a live character manager the number is not checked against the character list;
// PreviewCharacter still refuses one that has no model.
void CustomSelectionManager::PreviewEquippedCharacter() {
    CharacterManager* characters = CharacterManager::instance();
    PreviewCharacter(characters != nullptr ? characters->EquippedCharacter()
                                           : Constants::CharacterEquipped());
}

// Hides the pages and tab button images of all three tabs, so opening a tab only has to switch on
// its own parts.
void CustomSelectionManager::HidePages() {
    SetVisible(weaponSelectionPanel, false);
    SetVisible(characterSelectionPanel, false);
    SetVisible(environmentSelectionPanel, false);
    SetVisible(weaponStats, false);
    SetVisible(weaponSelectBtnImage, false);
    SetVisible(characterSelectBtnImage, false);
    SetVisible(environmentSelectBtnImage, false);
}

void CustomSelectionManager::OpenSelectionPanel(int panelIndex) {
    // A hidden panel ignores the request, so no tab routine is started on an inactive object.
    if (!gameObject().activeInHierarchy()) return;
    StartCoroutine(OpenSelectionPanelRoutine(panelIndex));
}

Routine CustomSelectionManager::OpenSelectionPanelRoutine(int i) {
    loadoutMenuPort.Get().PlayClickSound();
    // The click has sounded by now, so pressing the open tab is heard but changes nothing.
    if (i == lastSelectedPanel) co_return;
    if (lastSelectedPanel >= 0 && lastSelectedPanel <= 2) {
        // The old page stays visible during its exit animation and is hidden only after the wait.
        // Going from tab 1 to tab 2 fires "character EXIT", waits 0.5 seconds, then hides the
        // pages and fires "environment ENTRY".
        if (Animator* a = selectionPanelAnim.get()) a->SetTrigger(kExitTriggers[lastSelectedPanel]);
        co_await WaitForSeconds{kExitAnimation};
    }
    HidePages();
    Animator* anim = selectionPanelAnim.get();
    switch (i) {
        case 0:
            SetCameraOn(weaponCamera, true);
            SetCameraOn(PlayerCamera, false);
            SetVisible(weaponSelectionPanel, true);
            if (anim != nullptr) anim->SetTrigger("weapon ENTRY");
            SetText(headingTitleText, "WEAPON SELECTION");
            SetVisible(weaponStats, true);
            SetVisible(weaponSelectBtnImage, true);
            break;
        case 1:
            SetCameraOn(weaponCamera, false);
            SetCameraOn(PlayerCamera, true);
            SetVisible(characterSelectionPanel, true);
            if (anim != nullptr) anim->SetTrigger("character ENTRY");
            SetText(headingTitleText, "CHARACTER SELECTION");
            SetVisible(characterSelectBtnImage, true);
            break;
        // This tab switches neither camera, so the view stays as the previous tab left it.
        case 2:
            SetVisible(environmentSelectBtnImage, true);
            if (anim != nullptr) anim->SetTrigger("environment ENTRY");
            SetText(headingTitleText, "ENVIRONMENT SELECTION");
            SetVisible(environmentSelectionPanel, true);
            OnEnvironmentSelectPanelOpen();
            break;
        default:
            co_return;
    }
    // Recorded only once the new tab is fully set up; the next call reads it to choose the exit
    // trigger.
    lastSelectedPanel = i;
}

// Drops whatever was being tried on: the previewed weapon returns to the current one and the model
// to the equipped character. That is why the Start button can be shown here without a separate
// ownership check.
void CustomSelectionManager::OnEnvironmentSelectPanelOpen() {
    if (WeaponManager* weapons = WeaponManager::instance())
        weapons->PreviewedWeapon(weapons->CurrentWeapon());
    PreviewEquippedCharacter();
    SetStartButtonVisible(true);
}

// All markers are cleared before the index is checked, so a bad index leaves none lit. With 3
// markers, index 3 hides them all and logs a warning.
void CustomSelectionManager::RefreshEnvironmentSelectImages(int index) {
    for (const Ref<GameObject>& marker : environmentSelectImage)
        SetVisible(marker, false);
    if (index < 0 || index >= static_cast<int>(environmentSelectImage.size())) {
        Log::Warning("environment {} has no marker", index);
        return;
    }
    SetVisible(environmentSelectImage[static_cast<size_t>(index)], true);
}

GameObject* CustomSelectionManager::CharacterModel(int n) const {
    if (n < 0 || n >= static_cast<int>(characterModels.size())) return nullptr;
    return characterModels[static_cast<size_t>(n)].get();
}

// Hides every model first, so at most one is visible, and a number without a model leaves the
// stage empty. The model is shown even when no weapon or animator is found; it then keeps the pose
// it has.
void CustomSelectionManager::PreviewCharacter(int characterIndex) {
    for (const Ref<GameObject>& model : characterModels)
        SetVisible(model, false);
    GameObject* model = CharacterModel(characterIndex);
    if (model == nullptr) {
        Log::Warning("character {} has no preview model", characterIndex);
        return;
    }
    model->SetActive(true);
    WeaponManager* weapons = WeaponManager::instance();
    const WeaponItem* weapon = weapons != nullptr ? weapons->SelectedWeapon() : nullptr;
    if (weapon == nullptr) return;
    Animator* animator = model->GetComponent<Animator>();
    if (animator == nullptr) return;
    // Only types 0 and 1 set a pose; another type leaves the animator's value untouched.
    if (weapon->weaponType == 1) animator->SetInteger("weapontype", 1);
    if (weapon->weaponType == 0) animator->SetInteger("weapontype", 0);
}

void CustomSelectionManager::ShowRewardAd() {
    AdsPort* ads = adsPort.Find();
    if (ads == nullptr) {
        Log::Warning("no ad manager: the rewarded unlock cannot be offered");
        return;
    }
    ads->ShowRewardedAd("EventReward", 0);
    // Logged right after the request, so the event counts ads asked for, not rewards earned.
    // Without an ad manager nothing is logged to analytics.
    analyticsPort.Get().LogEvent("rewarded_EventReward");
}

void CustomSelectionManager::SetStartButtonVisible(bool visible) {
    SetVisible(StartButton, visible);
}

}  // namespace pinehunt
