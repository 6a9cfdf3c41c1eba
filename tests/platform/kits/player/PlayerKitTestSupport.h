/*
 * Lets the player kit tests see what the kit tells the game, and gives them content to feed it.
 * The two hook recorders turn callbacks into strings in a public list, so a test can compare text
 * and order at once, while ShotLog keeps the whole ShotInfo for checks on damage, attacker and
 * hit. The weapon builders return plain values that a test may alter before it builds a weapon
 * set.
 */
#pragma once
// Recording hooks, shootable targets and inline weapon definitions for the player kit
// tests.

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/kits/player/BodyGameHooks.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/ShotReceiver.h"
#include "platform/kits/player/SoldierHealth.h"
#include "platform/kits/player/WeaponDefinition.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {

// Every hook call as one line, in call order.
class RecordingBodyHooks final : public BodyGameHooks {
  public:
    void UpdateHealOffer(bool offer) override {
        calls.push_back(offer ? "offer heal" : "hide heal");
    }
    void CreditKill(int actor) override { calls.push_back("credit " + std::to_string(actor)); }
    void PlayerDead() override { calls.push_back("PlayerDead"); }
    void MarkAvatarDead() override { calls.push_back("MarkAvatarDead"); }
    void AnnounceDeath() override { calls.push_back("AnnounceDeath"); }
    void LogDeathEvent() override { calls.push_back("LogDeathEvent"); }
    void OfferRevive() override { calls.push_back("OfferRevive"); }

    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
    std::vector<std::string> calls;
};

class RecordingSoldierHooks final : public SoldierGameHooks {
  public:
    void CreditKill(int actor) override { calls.push_back("credit " + std::to_string(actor)); }
    void SendHealth(int hp) override { calls.push_back("health " + std::to_string(hp)); }
    std::vector<std::string> calls;
};

// A shootable thing that remembers the shots it took.
class ShotLog : public Component, public ShotReceiver {
  public:
    void ReceiveShot(const ShotInfo& shot) override { shots.push_back(shot); }
    std::vector<ShotInfo> shots;
};

// Position is the centre and size the full extent: the default cube at z = 30 is struck on its
// near face at 29.5.
inline GameObject& TargetBox(World& world, const std::string& name, Vector3 position,
                             std::string tag = "Untagged", Vector3 size = Vector3(1)) {
    GameObject& o = world.Create(name);
    o.transform().setPosition(position);
    o.setTag(std::move(tag));
    o.AddComponent<BoxCollider>(size);
    return o;
}

inline WeaponDefinition Unarmed() {
    WeaponDefinition d;
    d.name = "Hands";
    d.weaponNumber = 0;
    d.unarmed = true;
    d.startOwned = true;
    d.droppable = false;
    d.addsToTotalWeaps = false;
    d.firesRay = false;
    d.bulletsPerClip = 0;
    d.maxAmmo = 0;
    d.startAmmo = 0;
    d.startBulletsLeft = 0;
    return d;
}

// Tests count on these numbers: at 25 damage a bot with 40 points takes two hits, a wait of 0.3 s
// clears the 0.25 s fire rate, and 10 loaded plus 20 in reserve make 30 shots.
inline WeaponDefinition Gun(std::string name, int number, bool owned = false) {
    WeaponDefinition d;
    d.name = std::move(name);
    d.weaponNumber = number;
    d.startOwned = owned;
    d.range = 50;
    d.damage = 25;
    d.fireRate = 0.25f;
    d.bulletsPerClip = 10;
    d.maxAmmo = 60;
    d.startAmmo = 20;
    d.startBulletsLeft = 10;
    d.reloadTime = 1;
    // Built from d.name because the parameter was moved from above and its content can no longer
    // be relied on.
    d.weaponDropObj = d.name + "Drop";
    return d;
}

inline WeaponDefinition Grenades() {
    WeaponDefinition d;
    d.name = "Grenade";
    d.weaponNumber = 10;
    // One in the hand, the rest in the reserve (the grenade count).
    d.firesRay = false;
    // The slot is given up with the last throw. One loaded and one in reserve allow two throws,
    // with a 0.5 s reload in between.
    d.removeWhenEmpty = true;
    d.addsToTotalWeaps = false;
    d.droppable = false;
    d.fireRate = 1;
    d.bulletsPerClip = 1;
    d.maxAmmo = 5;
    d.startAmmo = 1;
    d.startBulletsLeft = 1;
    d.reloadTime = 0.5f;
    return d;
}

}  // namespace pinehunt::testing
