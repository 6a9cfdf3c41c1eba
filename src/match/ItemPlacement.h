#pragma once
// The placement mode for traps and bait, on the local player's body (the first-person
// body's object). ItemPlacement::instance() is the first one created on the device.
//
// SetTrapControl(true) / SetBaitControl(true) enter the mode: refused (nothing changes)
// when no item of that kind is carried or the body is dead. Entering shows the placer,
// hides the crosshair, takes empty hands (slot 0) and switches the HUD for placing; the
// slot in hand is remembered only when no mode was on, and a pending EnableWeapon is
// cancelled, so the weapon never comes back while placing.
// SetTrapControl(false) / SetBaitControl(false) leave the mode (nothing when it is off):
// the placer hides, the crosshair shows, the HUD comes back and 0.2 s later
// (EnableWeapon) the remembered slot is taken again, unless a mode is on by then.
// During the tutorial hunt some HUD elements are left to the tutorial (see the table in
// ItemPlacement.cpp). Called by GameManager (buttons, SpawnTrap, SpawnBait); main loop only.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/media/Material.h"

namespace pinehunt {

class FirstPersonBody;
class GameManager;
class GameObject;
class WeaponSet;

class ItemPlacement : public Component {
  public:
    static constexpr float kEnableWeaponDelay = 0.2f;
    // The placer's first material while placing and after (a translucent red preview).
    static constexpr Color kPlacerColor{1, 0, 0, 0.7f};

    // --- Fields (declared order; content sets the objects with the body) ----------------
    bool isPlacingItem = false;
    bool isPlacingTrap = false;
    bool isPlacingBait = false;
    Ref<GameObject> weaponController;  // the weapon set's object
    Ref<GameObject> itemDropPosition;
    Ref<GameObject> placeableImage;
    Ref<GameObject> notPlaceableImage;
    Ref<GameObject> trapPlacer;
    std::vector<MaterialRef> trapPlacerMats;
    Ref<GameObject> baitPlacer;
    std::vector<MaterialRef> baitPlacerMats;
    Ref<FirstPersonBody> playerComponent;  // taken in Start
    Ref<GameManager> gameManager;
    Ref<GameObject> playerCrosshair;
    int32_t weaponIndexInUse = 0;

    // The first placement component created on this device; null when it is gone.
    static ItemPlacement* instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetTrapControl(bool value);
    void SetBaitControl(bool value);
    // Takes the remembered slot again (0.2 s after leaving a mode).
    void EnableWeapon();

  private:
    enum class Kind { Trap, Bait };
    void SetControl(Kind kind, bool value);
    void Enter(Kind kind);
    void Leave(Kind kind);
    void SwitchHud(Kind kind, bool placing);
    WeaponSet* Weapons() const;
    FirstPersonBody* Body() const;
};

}  // namespace pinehunt
