#pragma once
// An item pickup: medical kits, traps, bait, night-vision goggles, bullets, grenades, and
// food and drink. A networked room object tagged "Usable" holding a count of items; each
// taking hands one item to the taker at once (on the taker's device, through the match
// manager's field-item operations or the local weapon set) and counts one off. The count
// lives on the master client and is streamed to the others; the master removes the pickup
// for everybody when its last item is counted.
//
// Life cycle:
//   Awake       the view observes this component (state stream: one int32, itemCount) and
//               "RPC_updateCount" is registered.
//   Start       after the tutorial, on the master, for a pickup that is not a goggle and
//               has doRandom: itemCount = 1 or 2 (drawn). Renamed to its name followed by
//               its view number; DestroyAfterSomeTime is due 180 s later.
//   OnDestroy   the pending DestroyAfterSomeTime is cancelled.
//
// Taking (PickUpItem / OnUsed, on the taker's device) goes kind by kind in the order of the
// flags: a kind the carrier refuses plays fullSound and keeps the count; an accepted one
// plays pickupSound and counts one off (UpdateItemCount). An empty pickup (count 0: the
// master's removal is on its way) gives nothing.
//
// Counting off: on the master itemCount - 1, and the pickup is destroyed everywhere when it
// held 1 or less. Elsewhere "RPC_updateCount" goes to the master and the local count is a
// prediction lowered at once, so this device cannot take more than the pickup holds; the
// stream overwrites it, but after its first value never raises it (counts only fall).

#include <cstdint>
#include <optional>
#include <string>

#include "match/DropState.h"
#include "platform/engine/Component.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/kits/player/UsableObject.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {

class HealthPickup : public Component,
                     public ItemDropReceiver,
                     public NetworkObserved,
                     public UsableObject {
  public:
    static constexpr int kGrenadeSlot = 10;
    static constexpr int kGoggleTutorialUi = 19;
    static constexpr int kGoggleTutorialStep = 6;

    // --- Fields (declared order; itemCount and doRandom come with ItemDropReceiver) -------
    Transform* myTransform = nullptr;
    bool HealKit = false;
    bool Trap = false;
    bool Goggle = false;
    bool Bait = false;
    bool Bullet = false;
    bool Geranade = false;
    // Food and drink for the hunger and thirst carriers.
    bool Food = false;
    bool Drink = false;
    int32_t ammoToAdd = 1;
    AudioClip pickupSound;
    AudioClip fullSound;
    std::string healthPickupReticle;

    // Bullets per taking by weapon number: 12 or 30 for the listed numbers, else ammoToAdd.
    static std::optional<int> BulletsFor(int weaponNumber);

    // --- Engine hooks ---------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- Operations -----------------------------------------------------------------------
    void PickUpItem(FirstPersonBody* user);
    void OnUsed(FirstPersonBody& user) override { PickUpItem(&user); }
    void UpdateItemCount();
    void RPC_updateCount();
    void DestroyAfterSomeTime();
    void OnSerializeNetworkView(NetStream& stream, const RpcInfo& info) override;

  private:
    // One kind: `accepted` true counts off with pickupSound, false plays fullSound.
    void Took(bool accepted);
    void TakeBullets();
    void TakeGrenade();
    void GoggleTutorialStep();

    NetworkView* view_ = nullptr;
    bool heardCount_ = false;  // the stream has given its first count
};

}  // namespace pinehunt
