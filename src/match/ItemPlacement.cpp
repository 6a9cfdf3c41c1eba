#include "match/ItemPlacement.h"

#include "match/GameManager.h"
#include "match/GameplayTutorialPort.h"
#include "match/UIManager.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Engine.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

namespace {

DeviceLocal<Ref<ItemPlacement>> gInstance;

constexpr int kStepTrapPlacement = 13;
constexpr int kStepBaitPlacement = 15;
constexpr float kStepDelay = 0.25f;

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

void ColourFirst(const std::vector<MaterialRef>& materials) {
    if (!materials.empty() && materials.front())
        materials.front()->color = ItemPlacement::kPlacerColor;
}

}  // namespace

ItemPlacement* ItemPlacement::instance() {
    return gInstance.get().get();
}

void ItemPlacement::Awake() {
    if (gInstance.get().get() == nullptr) gInstance.get() = Ref<ItemPlacement>(*this);
}

void ItemPlacement::Start() {
    if (!playerComponent) playerComponent = Ref<FirstPersonBody>(GetComponent<FirstPersonBody>());
}

void ItemPlacement::OnDestroy() {
    if (gInstance.get().get() == this) gInstance.get().reset();
}

FirstPersonBody* ItemPlacement::Body() const {
    if (FirstPersonBody* b = playerComponent.get()) return b;
    return GetComponent<FirstPersonBody>();
}

WeaponSet* ItemPlacement::Weapons() const {
    GameObject* object = weaponController.get();
    return object != nullptr ? object->GetComponent<WeaponSet>() : nullptr;
}

void ItemPlacement::SetTrapControl(bool value) {
    SetControl(Kind::Trap, value);
}

void ItemPlacement::SetBaitControl(bool value) {
    SetControl(Kind::Bait, value);
}

void ItemPlacement::SetControl(Kind kind, bool value) {
    GameManager* manager = gameManager.get();
    if (manager == nullptr) manager = GameManager::instance();
    if (manager == nullptr) {
        Log::Warning("item placement without a match manager");
        return;
    }
    gameManager = Ref<GameManager>(manager);
    if (value) {
        const int carried = kind == Kind::Trap ? manager->trapInHand : manager->baitInHand;
        const FirstPersonBody* body = Body();
        if (carried <= 0 || body == nullptr || body->isDead()) return;
        Enter(kind);
    } else {
        const bool on = kind == Kind::Trap ? isPlacingTrap : isPlacingBait;
        if (!on) return;
        Leave(kind);
    }
    SwitchHud(kind, value);
}

void ItemPlacement::Enter(Kind kind) {
    const bool trap = kind == Kind::Trap;
    ReportTutorialStep(kStepDelay, trap ? kStepTrapPlacement : kStepBaitPlacement);
    SetShown(trap ? trapPlacer : baitPlacer, true);
    ColourFirst(trap ? trapPlacerMats : baitPlacerMats);
    // A weapon given back now would be in hand while placing; while its return is
    // pending, and when entering one mode from the other, the hands are empty and the
    // slot remembered before placing stays.
    const bool returnPending = IsInvoking("EnableWeapon");
    CancelInvoke("EnableWeapon");
    WeaponSet* weapons = Weapons();
    if (!isPlacingItem && !returnPending && weapons != nullptr)
        weaponIndexInUse = weapons->currentWeapon;
    isPlacingItem = true;
    (trap ? isPlacingTrap : isPlacingBait) = true;
    SetShown(playerCrosshair, false);
    if (weapons != nullptr) weapons->SelectWeapon(0);
}

void ItemPlacement::Leave(Kind kind) {
    const bool trap = kind == Kind::Trap;
    SetShown(trap ? trapPlacer : baitPlacer, false);
    ColourFirst(trap ? trapPlacerMats : baitPlacerMats);
    (trap ? isPlacingTrap : isPlacingBait) = false;
    isPlacingItem = isPlacingTrap || isPlacingBait;
    if (UIManager* hud = UIManager::instance()) {
        SetShown(trap ? hud->placeTrapButton : hud->placeBaitButton, false);
    }
    SetShown(playerCrosshair, true);
    Invoke("EnableWeapon", kEnableWeaponDelay, [this] { EnableWeapon(); });
}

void ItemPlacement::EnableWeapon() {
    if (isPlacingItem) return;
    if (WeaponSet* weapons = Weapons()) weapons->SelectWeapon(weaponIndexInUse);
}

// While placing ("placing" true) these are hidden and come back when leaving; the
// switch-back button of the mode shows only while placing. During the tutorial hunt the
// tutorial owns the weapon switch, the bait button in trap placement and the switch-back
// buttons.
//
//   element                                         trap      bait
//   weapons, zoom, reload, shoot, medkit, trap btn  off       off
//   switch weapon                                   off, T    off, T
//   enable bait placement                           off, T    off
//   switch back from trap                           on, T     -
//   switch back from bait                           -         on, T
void ItemPlacement::SwitchHud(Kind kind, bool placing) {
    const bool shown = !placing;
    const bool tutorial = TutorialHuntRuns();
    SetShown(weaponController, shown);
    UIManager* hud = UIManager::instance();
    if (hud == nullptr) return;
    for (const Ref<GameObject>* element : {&hud->buttonZoom, &hud->buttonReload, &hud->buttonShoot,
                                           &hud->buttonMedkit, &hud->buttonEnableTrapPlacement}) {
        SetShown(*element, shown);
    }
    if (!tutorial) SetShown(hud->buttonSwitchWeapon, shown);
    if (kind == Kind::Trap) {
        if (!tutorial) {
            SetShown(hud->buttonEnableBaitPlacement, shown);
            SetShown(hud->buttonSwitchBackfromTrap, placing);
        }
    } else {
        SetShown(hud->buttonEnableBaitPlacement, shown);
        if (!tutorial) SetShown(hud->buttonSwitchBackfromBait, placing);
    }
}

}  // namespace pinehunt
