#pragma once
// The hunter's weapons: an ordered list of slots (`weaponOrder`; slot 0 is empty hands),
// the slot in hand (`currentWeapon`), the count of carried weapons that take room
// (`totalWeapons`, at most `maxWeapons`), and the operations the game uses: select,
// recount, drop, release, ammunition refill and display, fire and reload.
//
// Each slot is a child object carrying a Weapon; only the object of the slot in hand is
// active. Slots are added in order with AddWeapon (content, or tests directly).
//
// Events run on the main loop, after the state they report has changed:
//   weaponSelected(slot)        after every successful SelectWeapon
//   ammoDisplay(loaded, total)  from UpdateAmmoDisplay: the weapon in hand's bulletsLeft
//                               and reserve ammo (the HUD counter listens)
//   fired(weapon)               after a shot has been taken and counted, before its ray
//   shotLanded(result)          after a ray shot's receiver, if any, took the damage
//   dropped(weapon)             after DropWeapon took a weapon out of the set; the game
//                               makes the pickup (the kit creates no object)
// A listener may select, release or refill, but must not fire again from `fired` or
// `shotLanded` (the shot in progress would be counted twice).

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/kits/player/ShotRay.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponDefinition.h"

namespace pinehunt {

class FirstPersonBody;

enum class FireOutcome {
    Fired,          // a shot was taken (and, for ray weapons, cast)
    NoWeapon,       // empty hands, or the slot in hand is not owned
    OwnerDead,      // the body the set belongs to is dead
    Reloading,      // a reload runs
    TooSoon,        // the weapon's fire rate has not allowed another shot yet
    StartedReload,  // the clip was empty; a reload began instead of a shot
    OutOfAmmo,      // nothing left to fire or to load
};
const char* FireOutcomeName(FireOutcome outcome);

class WeaponSet : public Component {
  public:
    std::vector<Ref<Weapon>> weaponOrder;
    int currentWeapon = 0;
    int totalWeapons = 0;
    int maxWeapons = 2;

    // Shots start at `aimObject` (the main camera; this object when unset) along its
    // forward direction, stop on `rayMask`, and pass through colliders on `shooter` or
    // below it (the shooter's own avatar; this set's root object when unset).
    Ref<GameObject> aimObject;
    Ref<GameObject> shooter;
    LayerMask rayMask = kShotMask;
    // The local player credited with the set's hits; none until the game sets it.
    std::optional<int> shooterActor;
    // The body that carries the set; a dead body does not fire. Optional.
    Ref<FirstPersonBody> body;

    Event<int> weaponSelected;
    Event<int, int> ammoDisplay;
    Event<Weapon&> fired;
    Event<const ShotResult&> shotLanded;
    Event<Weapon&> dropped;

    // Appends a slot made from `definition` (a content error stops with the field named).
    Weapon& AddWeapon(const WeaponDefinition& definition);

    int slotCount() const { return static_cast<int>(weaponOrder.size()); }
    // The weapon of `slot`, or nullptr (logged) when there is no such slot.
    Weapon* weapon(int slot) const;
    // The weapon in hand, or nullptr when the slot is gone.
    Weapon* currentWeaponBehaviour() const;
    // The first slot whose weapon has this menu number, or -1.
    int SlotOfNumber(int weaponNumber) const;
    // The slot holding this weapon, or -1.
    int SlotOf(const Weapon& weapon) const;
    Weapon* FindByNumber(int weaponNumber) const;

    // Takes the weapon of `slot` in hand. Slot 0 (empty hands) is always allowed; another
    // slot must be owned. A reload of the previous weapon is cancelled. Returns false
    // (logged) and changes nothing otherwise.
    bool SelectWeapon(int slot);
    // Sets the owned flag of `slot` only (no selection, no recount).
    void SetOwned(int slot, bool owned);
    // totalWeapons = owned weapons that take room (addsToTotalWeaps).
    void RecountWeapons();
    bool isFull() const { return totalWeapons >= maxWeapons; }

    // The weapon is no longer owned; when it was in hand, another is taken: the nearest
    // owned slot below it, else above it, else empty hands. Then recount.
    // DropWeapon refuses (false) a weapon that is not droppable or not owned, and raises
    // `dropped`; ReleaseWeapon gives up any slot without an event.
    bool DropWeapon(int slot);
    bool ReleaseWeapon(int slot);

    // Ammunition from a pickup, a purchase or a reward: reserve + amount, capped at the
    // weapon's maxAmmo; a weapon that is neither reloading, nor a non-reloading weapon, nor
    // owned becomes owned and is selected (a grenade slot lost when used up comes back).
    // Then the display is refreshed. Returns what was added.
    int RefillAmmo(Weapon& weapon, int amount);
    void UpdateAmmoDisplay();

    // One shot of the weapon in hand, following its fire rate and ammunition rules.
    FireOutcome FireCurrent();
    // Starts a reload of the weapon in hand; false when it cannot reload now.
    bool ReloadCurrent();

    void Awake() override;
    // A deactivated set ends its reload routine; the reload is cancelled with it so the
    // weapon does not stay stuck reloading.
    void OnDisable() override;

  private:
    int FallbackSlotBelowOrAbove(int lostSlot) const;
    void LoseWeapon(int slot);
    void CancelReload();
    bool StartReload(Weapon& weapon);
    Routine ReloadRoutine(Ref<Weapon> weapon);
    Transform& aimTransform() const;

    RoutineHandle reload_;
};

}  // namespace pinehunt
