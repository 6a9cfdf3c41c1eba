#pragma once
// Trigger volumes of the forest built into a CreatureWorld match, and hunters that walk
// through them: a box trigger carrying a zone component, and a "Player" capsule on a
// hunter's first-person body (the creature match's stand-in avatar has none).

#include <string>

#include "platform/physics/Collider.h"
#include "support/CreatureWorld.h"

namespace pinehunt::testing {

// A trigger box of `size` at `center` on device i, with component T on it.
template <typename T>
T& AddZone(CreatureWorld& world, size_t i, Vector3 center, Vector3 size) {
    return *world.On(i, [&] {
        GameObject& o = world.device(i).world().Create("zone");
        o.transform().setPosition(center);
        BoxCollider& box = o.AddComponent<BoxCollider>(size);
        box.setTrigger(true);
        box.setStatic(true);
        return &o.AddComponent<T>();
    });
}

// Gives device i's own hunter body a "Player" capsule and puts it at `at`.
inline void WalkHunter(CreatureWorld& world, size_t i, Vector3 at) {
    world.On(i, [&] {
        FirstPersonBody* body = world.Avatar(i, i)->body();
        GameObject& o = body->gameObject();
        if (o.GetComponent<CapsuleCollider>() == nullptr) {
            o.setTag("Player");
            CapsuleCollider& c = o.AddComponent<CapsuleCollider>();
            c.setRadius(0.4f);
            c.setHeight(1.8f);
            c.setKinematic(true);
        }
        body->invulnerable = true;
        o.transform().setPosition(at);
        return 0;
    });
}

}  // namespace pinehunt::testing
