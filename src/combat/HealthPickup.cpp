/*
 * Gives the local player what a world pickup holds and keeps its remaining count in step between
 * clients. PickUpItem tries each kind the pickup is flagged as; an accepted one lowers the count
 * through UpdateItemCount, a refused one only plays the full sound. The master client owns the
 * count and destroys the object when it runs out. Other clients ask it by remote call, lower their
 * own copy at once, and later take in the count it serialises.
 */
#include "combat/HealthPickup.h"

#include <algorithm>
#include <array>

#include "combat/PickupBasics.h"
#include "combat/PickupTally.h"
#include "match/GameManager.h"
#include "match/GameplayTutorialPort.h"
#include "match/TutorialPort.h"
#include "platform/engine/Engine.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

constexpr std::array<int, 11> kTwelveBullets = {1, 2, 3, 4, 5, 8, 13, 14, 15, 17, 20};
constexpr std::array<int, 5> kThirtyBullets = {7, 9, 16, 18, 19};

template <size_t N>
bool Lists(const std::array<int, N>& numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

}  // namespace

// Weapon 5 gives 12 and weapon 7 gives 30; a number in neither list, such as 6, gives no value,
// and the caller then keeps the ammoToAdd it already had.
std::optional<int> HealthPickup::BulletsFor(int weaponNumber) {
    if (Lists(kTwelveBullets, weaponNumber)) return 12;
    if (Lists(kThirtyBullets, weaponNumber)) return 30;
    return std::nullopt;
}

void HealthPickup::Awake() {
    UsableObject::List(gameObject());
    myTransform = &transform();
    view_ = GetComponent<NetworkView>();
    // Without a view the pickup is still listed as usable, but its count is neither observed nor
    // open to remote calls.
    if (view_ == nullptr) {
        Log::Error("item pickup '{}' has no networked view", gameObject().name());
        return;
    }
    view_->Observe(*this);
    view_->RegisterRpc("RPC_updateCount", this, &HealthPickup::RPC_updateCount);
}

void HealthPickup::Start() {
    // Only the master draws the count, since separate draws would disagree; the other clients
    // learn it from the serialised stream.
    if (Constants::IsGameplayTutorialComplete() && NetworkClient::Current().isMasterClient() &&
        !Goggle && doRandom) {
        itemCount = Device::current().random().Range(1, 3);
    }
    PickupBasics::NameUniquely(gameObject(), view_);
    Invoke(PickupBasics::kDestroyAfterSomeTime, PickupBasics::kLifetimeSeconds,
           [this] { DestroyAfterSomeTime(); });
}

void HealthPickup::OnDestroy() {
    // The timer's callback holds a bare `this`, so it must not outlive the component.
    CancelInvoke(PickupBasics::kDestroyAfterSomeTime);
    if (view_ != nullptr) view_->StopObserving(*this);
}

void HealthPickup::DestroyAfterSomeTime() {
    PickupBasics::DestroyIfMine(gameObject(), view_);
}

void HealthPickup::PickUpItem(FirstPersonBody* /*user*/) {
    if (itemCount <= 0) return;  // used up; its removal is on its way
    GameManager* manager = GameManager::instance();
    if (manager == nullptr) {
        Log::Warning("item pickup '{}' used outside a match", gameObject().name());
        return;
    }
    // These tests are not exclusive: a pickup flagged as both HealKit and Trap offers both, and
    // each accepted one takes one from the count.
    if (HealKit) Took(manager->PickUpHealthKit());
    if (Trap) Took(manager->PickupTraps());
    if (Bait) Took(manager->PickupBait());
    if (Goggle) {
        const bool accepted = manager->PickupGoggle();
        Took(accepted);
        if (accepted) GoggleTutorialStep();
    }
    if (Bullet) TakeBullets();
    if (Geranade) TakeGrenade();
    if (Food) Took(manager->PickupHungerItem());
    if (Drink) Took(manager->PickupThirstItem());
}

// The manager has already decided by the time this runs; a refusal leaves the count alone, so the
// item stays for another try or another player.
void HealthPickup::Took(bool accepted) {
    if (!accepted) {
        PickupBasics::PlayAt(fullSound, transform().position());
        return;
    }
    UpdateItemCount();
    PickupBasics::PlayAt(pickupSound, transform().position());
    PickupTally::CountItem();
}

void HealthPickup::GoggleTutorialStep() {
    if (!Constants::PlayTutorialHuntOnline() || !TutorialHuntRuns()) return;
    if (TutorialPort* tutorial = tutorialPort.Find()) {
        if (GameObject* hint = tutorial->TutorialUi(kGoggleTutorialUi)) hint->SetActive(false);
    }
    // The step is reported even when no tutorial port or hint was found to hide.
    ReportTutorialStep(0, kGoggleTutorialStep);
}

void HealthPickup::TakeBullets() {
    WeaponSet* set = PickupBasics::LocalWeapons();
    if (set == nullptr) {
        Log::Warning("bullet pickup '{}' used without a local weapon set", gameObject().name());
        return;
    }
    PickupBasics::IgnoreLocalCapsule(gameObject());
    Weapon* inHand = set->currentWeaponBehaviour();
    // Empty hands take no bullets: there is no weapon to fill.
    if (inHand == nullptr || inHand->unarmed() || inHand->ammo >= inHand->maxAmmo()) {
        PickupBasics::PlayAt(fullSound, transform().position());
        set->UpdateAmmoDisplay();
        return;
    }
    UpdateItemCount();
    // The amount follows the weapon in hand, not the pickup.
    if (const std::optional<int> bullets = BulletsFor(inHand->weaponNumber())) ammoToAdd = *bullets;
    PickupBasics::PlayAt(pickupSound, transform().position());
    set->RefillAmmo(*inHand, ammoToAdd);  // capped; a weapon not carried is taken in hand
    PickupTally::CountAmmo();
}

void HealthPickup::TakeGrenade() {
    WeaponSet* set = PickupBasics::LocalWeapons();
    // The slot count is checked first because the grenade slot is read by index just below.
    if (set == nullptr || set->slotCount() <= kGrenadeSlot) {
        Log::Warning("grenade pickup '{}': the local weapon set has no grenade slot",
                     gameObject().name());
        return;
    }
    Weapon* grenades = set->weapon(kGrenadeSlot);
    if (grenades == nullptr || grenades->ammo >= grenades->maxAmmo()) {
        PickupBasics::PlayAt(fullSound, transform().position());
        return;
    }
    UpdateItemCount();
    ammoToAdd = 1;
    grenades->AddReserveAmmo(ammoToAdd);
    PickupBasics::PlayAt(pickupSound, transform().position());
    set->UpdateAmmoDisplay();
    PickupTally::CountItem();
}

// On the master a count of 2 becomes 1 and the object stays; 1 becomes 0 and it is destroyed. A
// request arriving after that leaves the count at 0, and destroyRequested keeps the object from
// being destroyed twice.
void HealthPickup::UpdateItemCount() {
    NetworkClient& client = NetworkClient::Current();
    if (!client.isMasterClient()) {
        if (view_ != nullptr) view_->RPC("RPC_updateCount", RpcTarget::MasterClient);
        itemCount = std::max(itemCount - 1, 0);  // the prediction, until the master's count
        return;
    }
    const int32_t before = itemCount;
    itemCount = std::max(before - 1, 0);
    if (before <= 1 && !gameObject().destroyRequested()) client.Destroy(gameObject());
}

void HealthPickup::RPC_updateCount() {
    // The test stops a client that is not the master from sending the request on again through
    // UpdateItemCount.
    if (NetworkClient::Current().isMasterClient()) UpdateItemCount();
}

void HealthPickup::OnSerializeNetworkView(NetStream& stream, const RpcInfo& /*info*/) {
    if (stream.isWriting()) {
        stream.SendNext(itemCount);
        return;
    }
    int32_t count = 0;
    // A failed read leaves both the count and heardCount_ unchanged.
    if (!stream.ReceiveNext(count)) return;
    count = std::max(count, 0);
    // The first count heard replaces the local one, even upwards, because only the master drew it.
    // After that the count can only fall: with 3 left, a local pickup makes it 2, and a 3 the
    // master sent before it heard of that pickup does not undo the prediction.
    itemCount = heardCount_ ? std::min(itemCount, count) : count;
    heardCount_ = true;
}

}  // namespace pinehunt
