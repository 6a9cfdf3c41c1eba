#pragma once
// Plays a hunter for a simulated phone: put on the local avatar, it plans a route over the
// navmesh toward the nearest living creature it knows of (or wanders between the hunter
// spawn points when there is none) and plays it through the touch controls only, as a
// person would: it pushes the move stick along the route, swipes the look pad to turn its
// view onto the creature's body, holds the fire button while the creature is within the
// weapon's reach, under the crosshair and in sight (automatic fire may shoot too), and
// taps reload when the clip runs dry. It keeps itself going: ammunition and a heal bought
// for coins when they run low, a revive for coins a few seconds after it dies. It decides
// a few times a second, with the device's random generator, so a seeded run plays the same
// way every time. Alone in the room it hunts what its gun can finish with the shots it
// carries first, and with a short gun (the double barrel) it walks in to the gun's
// effective reach before it fires at an animal (sim/GunReach.h; monsters are kept at a
// distance).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/input/TouchScript.h"
#include "platform/nav/NavPath.h"
#include "sim/GunReach.h"

namespace pinehunt {

class CreatureAI;
class LookControl;
class NetworkPlayer;

struct AutopilotStats {
    int shots = 0;
    int revives = 0;
    int purchases = 0;
    int64_t coinsSpent = 0;  // on revives, heals, ammunition and at the merchant
    int itemsUsed = 0;       // field items and goggle powers used (Autopilot_Items.cpp)
    int pickupsTried = 0;    // walks to a pickup it needed (Autopilot_Pickups.cpp)
    // Purchases that went through, by item ("Ammo", "Health", "Revive").
    std::map<std::string, int> purchasesByItem;
    int chatLines = 0;  // chat lines sent (Autopilot_Chat.cpp)
    // What it bought from the match's merchant, by item ("Ammo", "Medkit", "Trap")
    // (Autopilot_Shop.cpp); the coins are in coinsSpent too.
    std::map<std::string, int> shopPurchases;
};

class Autopilot : public Component {
  public:
    float thinkInterval = 0.25f;  // seconds between decisions
    float engageDistance = 35;    // stop walking when a target is this close (a short gun: closer)
    float searchRadius = 250;     // creatures farther away are not hunted
    float reviveDelay = 4;        // seconds dead before buying a revive
    float healBelow = 120;        // hit points that make it buy a heal
    int coinReserve = 2000;       // coins it keeps for a revive
    float purchaseInterval = 30;  // seconds between two purchases of ammunition or a heal
    float turnPerFrame = 15;      // degrees its thumb turns the view in one frame at most
    float shopInterval = 20;      // seconds between two visits to the merchant

    // What the autopilots of the current device did in all (an avatar is replaced on
    // every revive; the tally stays with the phone).
    static AutopilotStats& DeviceStats();
    // The current device's hunter is down behind the game-over panel: its avatar, and the
    // autopilot on it, are hidden by then, so the run calls this for it every second. It
    // presses the panel's revive-for-coins button, as a person would, once the balance
    // pays for it, and counts the revive and the coins in DeviceStats(). True when it
    // revived (Autopilot_Revive.cpp).
    static bool ReviveFromGameOver();

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Think();
    void ChooseTarget();
    void PlanRoute();
    void Steer();
    void TurnTowards(Vector3 point, bool level);
    // How close to walk and from how far to fire with the weapon in hand.
    GunReach Reach() const;
    // The damage of every shot the weapon in hand carries (clip and reserve).
    float CarriedDamage() const;
    // No other player in the room (single player, or the first phone before the others).
    bool Alone() const;
    void AimAndFire();
    void LookAfterItself();
    void Buy(const char* purchase);
    // Uses what it carries: food and drink when half hungry or thirsty, a medical kit
    // below `healBelow`, a trap when a monster is near, bait near a hunted animal, the
    // goggles whenever their button is usable. Through the HUD's buttons where it has one.
    void UseItems();
    // Pickups near its way (Autopilot_Pickups.cpp): with a weapon short of ammunition or no
    // medical kit carried, the nearest pickup that helps, within a short detour, becomes the
    // route's goal; in reach it looks at it and presses the HUD's pick-up button.
    // PickupGoal: where to walk, or none. ReachPickup: true while it stands at the pickup.
    std::optional<Vector3> PickupGoal();
    bool ReachPickup();
    // Now and then a line in the match chat, drawn from a generator of its own (seeded by
    // the run and the phone), so chatting never changes the match's own random draws.
    void ChatNowAndThen();
    // Visits the merchant through the HUD's shop button when it is short of traps, a
    // medical kit or ammunition for the weapon in hand and has coins to spare above
    // `coinReserve`; buys with the shop's buttons on its next decision, then closes it.
    void VisitShop();
    NetworkPlayer* player() const;
    Vector3 BodyPosition() const;

    LookControl* look() const;
    Vector3 Eye() const;

    TouchScript touch_;
    Ref<CreatureAI> target_;
    std::optional<Vector3> wanderPoint_;
    NavPath route_;
    size_t nextCorner_ = 0;
    std::optional<Vector3> routeGoal_;
    double nextThinkAt_ = 0;
    double diedAt_ = -1;
    double lastPurchaseAt_ = -1e9;
    double lastShopAt_ = -1e9;
    bool sightBlocked_ = false;  // the last sight ray met something else; cleared by Think
    Ref<GameObject> pickup_;     // the pickup it walks to
    double pickupGiveUpAt_ = 0;  // when it stops trying for pickup_
    std::vector<Ref<GameObject>> passedPickups_;  // given up on: not tried again
    std::optional<Random> chatRandom_;
};

}  // namespace pinehunt
