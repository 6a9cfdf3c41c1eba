#include "combat/WeaponPickup.h"

#include <algorithm>

#include "combat/PickupBasics.h"
#include "combat/PickupPorts.h"
#include "combat/PickupTally.h"
#include "match/GameplayTutorialPort.h"
#include "match/NetworkPlayer.h"
#include "match/WeaponPorts.h"
#include "platform/engine/Engine.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RpcSender.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

constexpr int kEmptyHands = 0;

bool OwnedDroppable(const WeaponSet& set, int slot) {
    const Weapon* w = set.weaponOrder[static_cast<size_t>(slot)].get();
    return w != nullptr && w->haveWeapon && w->droppable();
}

// The first slot from `from` up holding an owned droppable weapon, else the first from
// slot 0; none when the set holds no such weapon.
int FirstDroppableFrom(const WeaponSet& set, int from) {
    for (int s = std::max(from, 0); s < set.slotCount(); ++s)
        if (OwnedDroppable(set, s)) return s;
    for (int s = 0; s < std::min(from, set.slotCount()); ++s)
        if (OwnedDroppable(set, s)) return s;
    return -1;
}

// Gives a weapon up without a drop: the pickup it came from stays in the forest.
void GiveUp(Weapon& weapon) {
    weapon.haveWeapon = false;
    weapon.dropWillDupe = false;
}

}  // namespace

void WeaponPickup::Awake() {
    UsableObject::List(gameObject());
    myTransform = &transform();
    myPV = GetComponent<NetworkView>();
    if (NetworkView* view = myPV.get()) {
        view->RegisterRpc("RPC_SetCamo", this, &WeaponPickup::RPC_SetCamo);
    } else {
        Log::Error("weapon pickup '{}' has no networked view", gameObject().name());
    }
    PickupBasics::NameUniquely(gameObject(), myPV.get());
    Invoke(PickupBasics::kDestroyAfterSomeTime, PickupBasics::kLifetimeSeconds,
           [this] { DestroyAfterSomeTime(); });
}

void WeaponPickup::OnDestroy() {
    CancelInvoke(PickupBasics::kDestroyAfterSomeTime);
}

void WeaponPickup::DestroyAfterSomeTime() {
    PickupBasics::DestroyIfMine(gameObject(), myPV.get());
}

void WeaponPickup::OnUsed(FirstPersonBody& /*user*/) {
    PickUpItem();
}

Weapon* WeaponPickup::Prepare(WeaponSet& set) {
    Weapon* taken = set.FindByNumber(weaponNumber);
    if (taken == nullptr || taken->unarmed() || set.SlotOf(*taken) == kEmptyHands) {
        Log::Warning("weapon pickup '{}': the weapon set has no weapon {} to take",
                     gameObject().name(), weaponNumber);
        return nullptr;
    }
    weaponObj = taken->gameObject();
    PickupBasics::IgnoreLocalCapsule(gameObject());
    return taken;
}

void WeaponPickup::PickUpItem() {
    if (spent_) return;  // the master's removal has not arrived yet
    WeaponSet* set = PickupBasics::LocalWeapons();
    if (set == nullptr) {
        Log::Warning("weapon pickup '{}' used without a local weapon set", gameObject().name());
        return;
    }
    Weapon* taken = Prepare(*set);
    if (taken == nullptr) return;
    Weapon* given = taken->haveWeapon ? taken : set->currentWeaponBehaviour();
    if (given == nullptr) {
        Log::Warning("weapon pickup '{}': no weapon in hand", gameObject().name());
        return;
    }
    RemovePickup(*set, *given);
    MakeRoom(*set, *taken, *given);
    Arm(*set, *taken);
    PickupTally::CountWeapon();
    if (Constants::PlayTutorialHuntOnline()) ReportWeaponPickedUp();
}

void WeaponPickup::RemovePickup(WeaponSet& set, Weapon& given) {
    PickupBasics::PlayAt(pickupSound, transform().position());
    if (!removeOnUse) return;
    NetworkPlayer* hunter = PickupBasics::LocalHunter();
    NetworkView* view = hunter != nullptr ? hunter->PV.get() : nullptr;
    if (view == nullptr) {
        Log::Warning("weapon pickup '{}': the local hunter has no view to ask the master",
                     gameObject().name());
        return;
    }
    spent_ = true;
    // Empty hands hand nothing over: the pickup goes and no drop is made (an empty drop
    // template asks for exactly that), so it cannot be taken again and again.
    const bool emptyHands = set.currentWeapon == kEmptyHands;
    const std::string drop = emptyHands ? std::string() : given.weaponDropObj();
    const int camo = emptyHands ? -1 : camouflagePort.Get().AppliedCamo(given).value_or(-1);
    view->RPC("TrowGunRPC", RpcTarget::MasterClient, drop, gameObject().name(),
              transform().position(), transform().rotation(), camo, emptyHands ? 0 : given.ammo,
              emptyHands ? 0 : given.bulletsLeft);
}

void WeaponPickup::MakeRoom(WeaponSet& set, Weapon& taken, Weapon& given) {
    if (set.totalWeapons < set.maxWeapons || !taken.addsToTotalWeaps()) return;
    if (given.droppable()) {
        if (!removeOnUse || taken.dropWillDupe || given.dropWillDupe) {
            GiveUp(given);
            taken.dropWillDupe = true;
        } else {
            set.DropWeapon(set.SlotOf(given));
        }
        return;
    }
    weaponToDrop = FirstDroppableFrom(set, set.SlotOf(given));
    if (weaponToDrop < 0) {
        weaponToDrop = 0;
        return;  // nothing droppable is carried: the set goes over its count
    }
    Weapon& leaving = *set.weaponOrder[static_cast<size_t>(weaponToDrop)];
    if (!removeOnUse || taken.dropWillDupe) {
        GiveUp(leaving);
        taken.dropWillDupe = true;
    } else {
        set.DropWeapon(weaponToDrop);
    }
}

void WeaponPickup::Arm(WeaponSet& set, Weapon& taken) {
    taken.haveWeapon = true;
    // What a peer told us is held to what the weapon can carry.
    taken.SetAmmunition(std::min(ammo, taken.maxAmmo()),
                        std::min(bulletLeft, taken.bulletsPerClip()));
    camouflagePort.Get().ApplyCamo(taken, std::max(myCamoIndex, 0));
    taken.dropWillDupe = !removeOnUse;
    set.SelectWeapon(set.SlotOf(taken));
    set.RecountWeapons();
}

void WeaponPickup::SetCamo(int CamoNumber, int _ammo, int _bulletLeft) {
    myCamoIndex = CamoNumber;
    ammo = std::max(_ammo, 0);
    bulletLeft = std::max(_bulletLeft, 0);
    if (CamoNumber != -1) Invoke("_SetCamo", kSetCamoDelay, [this] { _SetCamo(); });
}

void WeaponPickup::_SetCamo() {
    NetworkView* view = myPV.get();
    if (view == nullptr || !NetworkClient::Current().isMasterClient()) return;
    // A state: a late joiner gets the latest values only.
    view->RPC("RPC_SetCamo", RpcTarget::AllBuffered, RpcBuffering::State, myCamoIndex, ammo,
              bulletLeft);
}

void WeaponPickup::RPC_SetCamo(int camoNumber, int _ammo, int _bulletLeft, const RpcInfo& info) {
    // Only the master may say what a drop holds: from anyone else a pickup could be turned
    // into a full magazine for whoever takes it. A master that left takes its buffered
    // calls with it (the room cleans up), so a late joiner's replay comes from the master.
    const NetPlayer* master = NetworkClient::Current().masterClient();
    if (master == nullptr || !RpcSender::Is(info, master->ref())) {
        Log::Warning("RPC_SetCamo on '{}' from player {}, who is not the master: refused",
                     gameObject().name(), info.sender.actorNumber);
        return;
    }
    myCamoIndex = camoNumber;
    ammo = std::max(_ammo, 0);
    bulletLeft = std::max(_bulletLeft, 0);
    dropCamouflagePort.Get().PaintDrop(gameObject(), std::max(camoNumber, 0));
}

}  // namespace pinehunt
