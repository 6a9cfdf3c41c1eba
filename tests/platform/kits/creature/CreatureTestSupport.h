#pragma once
// A flat forest floor with a navmesh, hunters that creatures can target, and creatures
// built as a template builder would build them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/creature/CreatureAnimation.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Collider.h"
#include "support/TestDevice.h"
#include "support/FlatFloor.h"

namespace pinehunt::testing {

// A hunter as the game layer would expose it to creatures.
class TestHunter final : public CreatureTarget {
  public:
    bool alive = true;
    bool invisible = false;                  // to every creature
    std::set<std::string> invisibleToNames;  // to creatures of these names only
    struct Hit {
        int32_t damage;
        int32_t attackerSlot;
        double time;
    };
    std::vector<Hit> hits;

    bool isTargetAlive() const override { return alive; }
    bool IsInvisibleTo(const CreatureAI& creature) const override {
        return invisible || invisibleToNames.count(creature.AIName) != 0;
    }
    void GetDamage(int32_t damage, int32_t attackerSlot) override {
        hits.push_back({damage, attackerSlot, Time::time()});
    }
};

// 200 x 200 units of open floor around the origin, built once per test program.
inline std::shared_ptr<const NavMesh> FlatFloor() {
    static std::shared_ptr<const NavMesh> mesh = FlatFloorMesh(100);
    return mesh;
}

class CreatureTest : public ::testing::Test {
  protected:
    CreatureTest() { device->Service<NavWorld>().SetNavMesh(FlatFloor()); }

    // A creature at `at`, configured by `setup` before it wakes (as a template would).
    CreatureAI& Creature(Vector3 at, const std::function<void(CreatureAI&)>& setup = {},
                         const std::string& name = "Golem") {
        World& world = device.world();
        CreatureAI* creature = nullptr;
        {
            BuildScope build(world);
            GameObject& o = world.Create(name);
            o.setTag("Flesh");
            o.transform().setPosition(at);
            o.AddComponent<Animator>(CreatureAnimation::Controller());
            o.AddComponent<NavAgent>();
            o.AddComponent<CapsuleCollider>(0.5f, 2.0f);
            creature = &o.AddComponent<CreatureAI>();
            creature->AIName = name;
            creature->wanderRadius = 0;  // stands still unless a test wants it to wander
            creature->detectionInterval = 0.1f;
            if (setup) setup(*creature);
        }
        return *creature;
    }

    TestHunter& Hunter(Vector3 at, const std::string& name = "hunter") {
        GameObject& o = device.world().Create(name);
        o.setTag("Player");
        o.transform().setPosition(at);
        return o.AddComponent<TestHunter>();
    }

    static float Distance(const Component& a, const Component& b) {
        return Math::Distance(a.transform().position(), b.transform().position());
    }

    bool AdvanceUntil(double seconds, const std::function<bool()>& until) {
        const int frames = static_cast<int>(seconds / TestDevice::kFrame);
        for (int i = 0; i < frames; ++i) {
            device.Frame();
            if (until()) return true;
        }
        return false;
    }

    // A hunter's hit as the game's controller hands it on.
    static CreatureDamage Hurt(int32_t amount, GameObject* attacker = nullptr) {
        CreatureDamage d;
        d.amount = amount;
        d.attacker = attacker;
        d.ragdollForce = 100;
        d.attackerPlayer = 1;
        return d;
    }

    static Animator& AnimatorOf(CreatureAI& c) { return *c.GetComponent<Animator>(); }

    TestDevice device;
};

}  // namespace pinehunt::testing
