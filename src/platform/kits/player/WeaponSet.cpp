/*
 * Keeps three things in step: the list of weapon slots, the slot in hand and the count of carried
 * weapons that take room. Losing the weapon in hand and regaining a lost one both go through
 * SelectWeapon, which ends a running reload, switches the active object and tells the listeners; a
 * recount follows. A lost weapon stays in its slot with only its owned flag cleared, so slot
 * numbers stay stable. Code that changes ownership through SetOwned must call RecountWeapons
 * itself.
 */
#include "platform/kits/player/WeaponSet.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace pinehunt {

Weapon& WeaponSet::AddWeapon(const WeaponDefinition& definition) {
    if (auto problem = definition.Problem()) {
        Fatal("weapon \"" + definition.name + "\" (slot " + std::to_string(slotCount()) +
              "): " + *problem);
    }
    GameObject& object = gameObject().world().Create(definition.name);
    object.transform().SetParent(&transform(), false);
    Weapon& weapon = object.AddComponent<Weapon>(definition);
    // Must come before the append, while slotCount() is still the new slot's own index. With
    // currentWeapon 0 the first weapon added is active and the later ones are not.
    object.SetActive(slotCount() == currentWeapon);
    weaponOrder.emplace_back(weapon);
    return weapon;
}

void WeaponSet::Awake() {
    RecountWeapons();
}

Weapon* WeaponSet::weapon(int slot) const {
    if (slot < 0 || slot >= slotCount()) {
        Log::Error("{}: no weapon slot {} (the set has {})", name(), slot, slotCount());
        return nullptr;
    }
    Weapon* w = weaponOrder[static_cast<size_t>(slot)].get();
    if (w == nullptr) Log::Error("{}: weapon of slot {} is gone", name(), slot);
    return w;
}

// Unlike weapon(), this logs nothing: its callers treat a missing weapon in hand as an ordinary
// case.
Weapon* WeaponSet::currentWeaponBehaviour() const {
    if (currentWeapon < 0 || currentWeapon >= slotCount()) return nullptr;
    return weaponOrder[static_cast<size_t>(currentWeapon)].get();
}

int WeaponSet::SlotOfNumber(int weaponNumber) const {
    for (int slot = 0; slot < slotCount(); ++slot) {
        const Weapon* w = weaponOrder[static_cast<size_t>(slot)].get();
        if (w != nullptr && w->weaponNumber() == weaponNumber) return slot;
    }
    return -1;
}

int WeaponSet::SlotOf(const Weapon& weapon) const {
    for (int slot = 0; slot < slotCount(); ++slot) {
        if (weaponOrder[static_cast<size_t>(slot)].get() == &weapon) return slot;
    }
    return -1;
}

Weapon* WeaponSet::FindByNumber(int weaponNumber) const {
    const int slot = SlotOfNumber(weaponNumber);
    return slot < 0 ? nullptr : weaponOrder[static_cast<size_t>(slot)].get();
}

bool WeaponSet::SelectWeapon(int slot) {
    Weapon* next = weapon(slot);
    if (next == nullptr) return false;
    // Slot 0 skips the ownership test, so LoseWeapon can fall back to it when nothing else is
    // owned.
    if (slot != 0 && !next->haveWeapon) {
        Log::Warning("{}: slot {} ({}) is not owned and cannot be selected", name(), slot,
                     next->definition().name);
        return false;
    }
    // Selecting the slot already in hand also ends its reload.
    CancelReload();
    currentWeapon = slot;
    for (int s = 0; s < slotCount(); ++s) {
        if (Weapon* w = weaponOrder[static_cast<size_t>(s)].get())
            w->gameObject().SetActive(s == slot);
    }
    // Listeners see the new slot and active object. The display call after them reads
    // currentWeapon afresh, so it stays right if a listener selects yet another slot.
    weaponSelected.Invoke(slot);
    UpdateAmmoDisplay();
    return true;
}

void WeaponSet::SetOwned(int slot, bool owned) {
    if (Weapon* w = weapon(slot)) w->haveWeapon = owned;
}

void WeaponSet::RecountWeapons() {
    int count = 0;
    for (const auto& ref : weaponOrder) {
        const Weapon* w = ref.get();
        if (w != nullptr && w->haveWeapon && w->addsToTotalWeaps()) ++count;
    }
    totalWeapons = count;
}

// Losing slot 3 while 1 and 4 are owned tries 2, then 1, and returns 1; with only 4 owned it
// returns 4. Slot 0 is left out of both searches and is the answer when they find nothing.
int WeaponSet::FallbackSlotBelowOrAbove(int lostSlot) const {
    auto owned = [this](int s) {
        const Weapon* w = weaponOrder[static_cast<size_t>(s)].get();
        return w != nullptr && w->haveWeapon && !w->unarmed();
    };
    for (int s = lostSlot - 1; s >= 1; --s)
        if (owned(s)) return s;
    for (int s = lostSlot + 1; s < slotCount(); ++s)
        if (owned(s)) return s;
    return 0;
}

// The slot must exist and hold a live weapon, as nothing is checked here; callers make sure of it
// first.
void WeaponSet::LoseWeapon(int slot) {
    Weapon* w = weaponOrder[static_cast<size_t>(slot)].get();
    w->haveWeapon = false;
    if (slot == currentWeapon) {
        CancelReload();
        SelectWeapon(FallbackSlotBelowOrAbove(slot));
    }
    RecountWeapons();
}

bool WeaponSet::DropWeapon(int slot) {
    Weapon* w = weapon(slot);
    if (w == nullptr) return false;
    if (!w->haveWeapon || !w->droppable()) {
        Log::Warning("{}: slot {} ({}) cannot be dropped ({})", name(), slot, w->definition().name,
                     w->haveWeapon ? "not droppable" : "not owned");
        return false;
    }
    // The weapon object outlives the loss, so listeners of `dropped` can still read its ammunition
    // for the pickup.
    LoseWeapon(slot);
    dropped.Invoke(*w);
    return true;
}

bool WeaponSet::ReleaseWeapon(int slot) {
    if (weapon(slot) == nullptr) return false;
    LoseWeapon(slot);
    return true;
}

int WeaponSet::RefillAmmo(Weapon& w, int amount) {
    const int added = w.AddReserveAmmo(amount);
    if (!w.doReload() && !w.nonReloadWeapon() && !w.haveWeapon) {
        // Set before the selection, because SelectWeapon refuses an unowned slot above 0.
        w.haveWeapon = true;
        const int slot = SlotOf(w);
        if (slot >= 0) SelectWeapon(slot);
        RecountWeapons();
    }
    UpdateAmmoDisplay();
    return added;
}

void WeaponSet::UpdateAmmoDisplay() {
    const Weapon* w = currentWeaponBehaviour();
    if (w == nullptr) return;
    ammoDisplay.Invoke(w->bulletsLeft, w->ammo);
}

}  // namespace pinehunt
