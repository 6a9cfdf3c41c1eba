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

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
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
    int64_t coinsSpent = 0;  // on revives, heals and ammunition
    int itemsUsed = 0;       // field items and goggle powers used (Autopilot_Items.cpp)
    // Purchases that went through, by item ("Ammo", "Health", "Revive").
    std::map<std::string, int> purchasesByItem;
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

    // What the autopilots of the current device did in all (an avatar is replaced on
    // every revive; the tally stays with the phone).
    static AutopilotStats& DeviceStats();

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
    bool sightBlocked_ = false;  // the last sight ray met something else; cleared by Think
};

}  // namespace pinehunt
