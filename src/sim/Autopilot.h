#pragma once
// Plays a hunter for a simulated phone: put on the local avatar, it walks the navmesh
// toward the nearest living creature it knows of (or wanders between the hunter spawn
// points when there is none), turns its aim to the creature's body, fires when the
// creature is within the weapon's range and in sight, and keeps itself going: a reload
// when the clip runs dry, ammunition and a heal bought for coins when they run low, a
// revive for coins a few seconds after it dies. It decides a few times a second, with the
// device's random generator, so a seeded run plays the same way every time.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class CreatureAI;
class NavAgent;
class NetworkPlayer;

struct AutopilotStats {
    int shots = 0;
    int revives = 0;
    int purchases = 0;
    int64_t coinsSpent = 0;  // on revives, heals and ammunition
    // Purchases that went through, by item ("Ammo", "Health", "Revive").
    std::map<std::string, int> purchasesByItem;
};

class Autopilot : public Component {
  public:
    float thinkInterval = 0.25f;  // seconds between decisions
    float engageDistance = 35;    // stop walking when a target is this close
    float searchRadius = 250;     // creatures farther away are not hunted
    float reviveDelay = 4;        // seconds dead before buying a revive
    float healBelow = 120;        // hit points that make it buy a heal
    int coinReserve = 2000;       // coins it keeps for a revive
    float purchaseInterval = 30;  // seconds between two purchases of ammunition or a heal

    // What the autopilots of the current device did in all (an avatar is replaced on
    // every revive; the tally stays with the phone).
    static AutopilotStats& DeviceStats();

    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void Think();
    void ChooseTarget();
    void Move();
    void AimAndFire();
    void LookAfterItself();
    void Buy(const char* purchase);
    NetworkPlayer* player() const;
    Vector3 BodyPosition() const;

    Ref<NavAgent> agent_;
    Ref<CreatureAI> target_;
    std::optional<Vector3> wanderPoint_;
    double nextThinkAt_ = 0;
    double diedAt_ = -1;
    double lastPurchaseAt_ = -1e9;
};

}  // namespace pinehunt
