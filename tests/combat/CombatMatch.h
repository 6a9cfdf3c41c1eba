#pragma once
// A match for the combat tests: phones in one room playing the match scene, with the
// hunter's combat parts from the avatar template, and helpers to put a creature under a
// hunter's crosshair.

#include <gtest/gtest.h>

#include "combat/AutoShoot.h"
#include "combat/CameraControl.h"
#include "combat/Marker.h"
#include "combat/ToggleAutoshoot.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {

class CombatMatch : public MatchWorld {
  public:
    explicit CombatMatch(int phones = 1) : MatchWorld(MatchWorldOptions::With(phones, true)) {
        for (size_t i = 0; i < size(); ++i)
            JoinAndPlay(i);
        Advance(1.5);  // the stored weapon is taken in hand 1 s after the avatar is made
    }

    // The hunter of phone i looks along +z from its eye; a creature of `kind` stands
    // `distance` ahead of it with its body (a 2-unit box) at eye height.
    CreatureAI& CreatureAhead(size_t i, const std::string& name, float distance) {
        CreatureAI& c = MakeCreature(i, name, bigFootType::Animal, -1);
        DeviceScope scope(device(i));
        c.gameObject().setLayer(Layers::Animals);
        BoxCollider& box = c.gameObject().AddComponent<BoxCollider>();
        box.setSize(Vector3(2));
        box.setKinematic(true);
        c.transform().setPosition(Eye(i) + Vector3(0, 0, distance));
        Physics::World().SyncTransforms();
        return c;
    }

    Vector3 Eye(size_t i) {
        DeviceScope scope(device(i));
        return local(i)->fpsCamera->transform().position();
    }

    AutoShoot& Aim(size_t i) {
        DeviceScope scope(device(i));
        return *local(i)->fpsPlayer->GetComponent<AutoShoot>();
    }
    Marker& MarkerOf(size_t i) {
        DeviceScope scope(device(i));
        return *local(i)->fpsPlayer->GetComponent<Marker>();
    }
};

}  // namespace pinehunt::testing
