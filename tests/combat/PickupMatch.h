#pragma once
// A match for the pickup tests: phones in one room playing the match scene, each hunter
// out of spawn protection with its equipped weapon in hand, and helpers that lay pickups
// out on the master as the game does (room objects) and take them on a phone as its use
// action would.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "combat/HealthPickup.h"
#include "combat/PickupBasics.h"
#include "combat/WeaponPickup.h"
#include "content/WeaponsContent.h"
#include "match/GameplayTutorialPort.h"
#include "platform/engine/media/AudioLog.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {

// Stands in for the gameplay tutorial: records the steps reported to it.
struct TutorialRecorder final : Object, GameplayTutorialPort {
    std::vector<std::pair<float, int>> steps;
    void NextTutorial(float delay, int step) override { steps.emplace_back(delay, step); }
    // The tutorial takes a weapon pickup as step 11, at once.
    void WeaponPickedUp() override { steps.emplace_back(0.0f, WeaponPickup::kTutorialStep); }
};

class PickupMatch : public MatchWorld {
  public:
    // A place in the home clearing, away from the map's own pickups.
    static constexpr float kSpotX = -20, kSpotZ = -150;

    explicit PickupMatch(MatchWorldOptions options = MatchWorldOptions::With(2))
        : MatchWorld(std::move(options)) {
        StartMatch();
        Advance(1.2);  // the equipped weapon is in hand
        for (size_t i = 0; i < size(); ++i)
            On(i, [&](NetworkClient&) { local(i)->resetfpsPlayer(); });
        for (WeaponPickup* p : device(0).world().FindObjectsOfType<WeaponPickup>(true))
            mapWeapons_.insert(p->gameObject().name());
    }

    Vector3 Spot(float dx = 0) {
        return Vector3(kSpotX + dx, GroundAt(0, kSpotX + dx, kSpotZ), kSpotZ);
    }

    // The master lays a drop of weapon `number` at `at` and hands it its camouflage and
    // ammunition, as a death or a swap does; returns the pickup's name (the same on every
    // phone) once every phone has it.
    std::string DropWeapon(int number, Vector3 at, int camo, int ammo, int bulletLeft) {
        std::string name;
        On(0, [&](NetworkClient& c) {
            const std::string drop =
                WeaponsContent::Shared()->slots[static_cast<size_t>(number)].weaponDropObj;
            GameObject* made = c.InstantiateRoomObject(drop, at, Math::Identity());
            EXPECT_NE(made, nullptr) << drop;
            if (made == nullptr) return;
            made->GetComponent<WeaponPickup>()->SetCamo(camo, ammo, bulletLeft);
            name = made->name();
        });
        Advance(0.7);  // the camouflage call follows 0.5 s later
        return name;
    }
    // The master lays item pickup `templateName` holding `count` (no draw), as a death does.
    std::string DropItem(const std::string& templateName, Vector3 at, int count) {
        std::string name;
        On(0, [&](NetworkClient& c) {
            GameObject* made = c.InstantiateRoomObject(templateName, at, Math::Identity());
            EXPECT_NE(made, nullptr) << templateName;
            if (made == nullptr) return;
            HealthPickup& pickup = *made->GetComponent<HealthPickup>();
            pickup.doRandom = false;
            pickup.itemCount = count;
        });
        Advance(0.3);
        On(0, [&](NetworkClient&) { name = Newest<HealthPickup>(0)->gameObject().name(); });
        return name;
    }

    template <typename T>
    T* Find(size_t i, const std::string& name) {
        GameObject* o = device(i).world().Find(name);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    template <typename T>
    T* Newest(size_t i) {
        std::vector<T*> all = device(i).world().FindObjectsOfType<T>(true);
        return all.empty() ? nullptr : all.back();
    }
    // Every weapon pickup on phone i that the map did not lay out, by template name.
    std::vector<WeaponPickup*> Dropped(size_t i, const std::string& templateName) {
        std::vector<WeaponPickup*> out;
        for (WeaponPickup* p : device(i).world().FindObjectsOfType<WeaponPickup>(true)) {
            if (p->GetComponent<NetworkView>()->templateName() == templateName &&
                !p->gameObject().destroyRequested() &&
                !mapWeapons_.contains(p->gameObject().name()))
                out.push_back(p);
        }
        return out;
    }

    void TakeWeapon(size_t i, const std::string& name) {
        On(i, [&](NetworkClient&) {
            WeaponPickup* p = Find<WeaponPickup>(i, name);
            ASSERT_NE(p, nullptr) << name << " on phone " << i;
            p->PickUpItem();
        });
    }
    void TakeItem(size_t i, const std::string& name) {
        On(i, [&](NetworkClient&) {
            HealthPickup* p = Find<HealthPickup>(i, name);
            ASSERT_NE(p, nullptr) << name << " on phone " << i;
            p->PickUpItem(body(i));
        });
    }
    bool Everywhere(const std::string& name, bool present) {
        for (size_t i = 0; i < size(); ++i)
            if ((device(i).world().Find(name) != nullptr) != present) return false;
        return true;
    }
    int Plays(size_t i, const std::string& clip) {
        return device(i).Service<AudioLog>().history.Count(AudioAction::Play, clip);
    }
    // Phone i carries exactly the weapons of `slots` (plus empty hands), `inHand` in hand.
    void Carry(size_t i, std::vector<int> slots, int inHand) {
        On(i, [&](NetworkClient&) {
            WeaponSet& set = *weapons(i);
            for (int s = 1; s < set.slotCount(); ++s)
                set.weapon(s)->haveWeapon = false;
            for (int s : slots)
                set.weapon(s)->haveWeapon = true;
            set.RecountWeapons();
            ASSERT_TRUE(set.SelectWeapon(inHand));
        });
    }
    size_t mapWeaponCount() const { return mapWeapons_.size(); }

  private:
    std::set<std::string> mapWeapons_;  // laid out by the map when the match started
};

}  // namespace pinehunt::testing
