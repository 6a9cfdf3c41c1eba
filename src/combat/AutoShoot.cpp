/*
 * Casts one ray per physics step from the main camera, shares the result through the marker's aim
 * state, and fires the weapon in hand if the covered object qualifies. Steps without a target
 * clear the covered object, so readers of the marker don't keep a stale one. The aim position is
 * not cleared, so it has meaning only while an object is covered.
 */
#include "combat/AutoShoot.h"

#include "combat/Marker.h"
#include "combat/ToggleAutoshoot.h"
#include "platform/engine/SaturatingMath.h"
#include "platform/kits/player/BodyWalker.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt {

std::optional<RaycastHit> AutoShoot::CastAimRay(Vector3 origin, Vector3 direction, float length) {
    // The camera sits inside the player's own capsule; the ray looks past it.
    return Physics::RaycastExcept(origin, direction, length, rayMask,
                                  &transform().root().gameObject());
}

void AutoShoot::FixedUpdate() {
    MarkerAim& aim = Marker::Aim();
    WeaponSet* weapons = playerWeaponComponent.get();
    GameObject* camera = mainCamTransform.get();
    Weapon* weapon = weapons != nullptr ? weapons->currentWeaponBehaviour() : nullptr;
    weaponBehaviourComponent = weapon;
    if (camera == nullptr || weapon == nullptr) {
        aim.markerObject.reset();
        hit.reset();
        return;
    }
    reachDistance = weapon->range();
    // Without a walker the modifier is 0. A range of 2 and a modifier of 0.5 give a ray of 2.5; a
    // length of 0 or less counts as a miss.
    const float heightModifier = fpsWalkerComponent ? fpsWalkerComponent->heightModifier() : 0.0f;
    const float length = reachDistance + heightModifier;
    hit = length > 0
              ? CastAimRay(camera->transform().position(), camera->transform().forward(), length)
              : std::nullopt;
    if (!hit) {
        aim.markerObject.reset();
        return;
    }
    aim.markerPosition = hit->point;
    aim.markerObject = hit->gameObject;
    GameObject* covered = hit->gameObject.get();
    if (covered != nullptr && covered->CompareTag(TagFilter) && ToggleAutoshoot::AutoShoot()) {
        // Requested on each step that covers a target, but only a shot reported as fired is
        // counted.
        if (weapons->FireCurrent() == FireOutcome::Fired) autoShots_ = SaturatingAdd(autoShots_, 1);
    }
}

}  // namespace pinehunt
