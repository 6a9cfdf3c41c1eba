#pragma once
// A weapon lying in the forest: placed with the map, dropped by a dead hunter, or left
// behind by a hunter who took another one. A networked room object tagged "Usable"; the
// master client creates and destroys it, the taking hunter's client changes only its own
// weapon set and asks the master for the swap ("TrowGunRPC" on its avatar, NetworkPlayer).
//
// Life cycle:
//   Awake       the object is renamed to its name followed by its view number (unique in
//               the room, the same on every client); DestroyAfterSomeTime is due 180 s
//               later. "RPC_SetCamo" is registered on the view.
//   OnDestroy   the pending DestroyAfterSomeTime is cancelled.
//
// Taking (PickUpItem / OnUsed, on the taker's device, through the use action): W is the
// local set's weapon of `weaponNumber`, A is W when already owned, else the weapon in hand.
// The pickup sound plays; with removeOnUse the master is asked to swap: A's drop template
// with A's camouflage and ammunition where this pickup lies, this pickup removed for
// everybody; with empty hands the pickup is removed and nothing is dropped. A full set
// makes room (A, or the first owned droppable weapon from A's slot up, is dropped or given
// up). W becomes owned with the pickup's ammunition and camouflage (negative: its own
// look), is selected, and the set is recounted; in the online tutorial hunt, step 11.
// A pickup taken with removeOnUse is spent on this device at once: a second use before
// the master's removal arrives gives nothing. A pickup whose number names no weapon of the
// set, or the empty hands, gives nothing (logged).
//
// SetCamo runs on the master right after it made a drop; with a camouflage (not -1),
// 0.5 s later "RPC_SetCamo" gives every client (late joiners too) the camouflage and the
// ammunition, and each paints the model through `dropCamouflagePort`.

#include <cstdint>
#include <string>

#include "match/DropState.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/kits/player/UsableObject.h"

namespace pinehunt {

class NetworkView;
struct RpcInfo;
class Weapon;
class WeaponSet;

class WeaponPickup : public Component, public WeaponDropReceiver, public UsableObject {
  public:
    static constexpr float kSetCamoDelay = 0.5f;
    static constexpr int kTutorialStep = 11;

    // --- Fields (declared order; the template sets weaponNumber, sounds and ammunition) ---
    Ref<GameObject> weaponObj;  // the local set's weapon of weaponNumber, found when taken
    Transform* myTransform = nullptr;
    int32_t weaponNumber = 0;
    int32_t weaponToDrop = 0;  // slot chosen to make room in a full set
    bool removeOnUse = true;
    float removeTime = 0;  // not used by the game
    float startTime = 0;   // not used by the game
    AudioClip pickupSound;
    AudioClip fullSound;  // not used by the game
    std::string weaponPickupReticle;
    int32_t ammo = 0;
    int32_t bulletLeft = 0;
    int32_t myCamoIndex = -1;  // -1: none
    Ref<NetworkView> myPV;

    // --- Engine hooks ---------------------------------------------------------------------
    void Awake() override;
    void OnDestroy() override;

    // --- Operations -----------------------------------------------------------------------
    void PickUpItem();
    void OnUsed(FirstPersonBody& user) override;
    void DestroyAfterSomeTime();
    // Master client, right after creating a drop (WeaponDropReceiver).
    void SetCamo(int CamoNumber, int _ammo, int _bulletLeft) override;
    void _SetCamo();
    // Remote call "RPC_SetCamo" (master to all, buffered); taken only from the master
    // client, refused (logged) from anyone else.
    void RPC_SetCamo(int camoNumber, int _ammo, int _bulletLeft, const RpcInfo& info);

    // Taken on this device with removeOnUse: the master's removal is on its way.
    bool spent() const { return spent_; }

  private:
    // The preparation step: W found, the local capsule ignored. Null (logged) when the set
    // holds no weapon of weaponNumber or only the empty hands.
    Weapon* Prepare(WeaponSet& set);
    void RemovePickup(WeaponSet& set, Weapon& given);
    void MakeRoom(WeaponSet& set, Weapon& taken, Weapon& given);
    void Arm(WeaponSet& set, Weapon& taken);

    bool spent_ = false;
};

}  // namespace pinehunt
