#pragma once
// Something a hunter takes with the use action (pickups, the merchant): a component on an
// object tagged "Usable", found on the looked-at collider's object or one of its parents.
//
// The usable objects of a device are listed, so the use ray (cast every frame for the
// HUD's prompt) is cast only when one is in reach: an implementer lists its object once,
// in Awake (before its colliders can be hit), and every collider a use may end on lies on
// that object or below it, within kReach of the object's position. An object that goes
// leaves the list by itself. Main loop only, with the object's device current.

#include "platform/engine/MathUtil.h"

namespace pinehunt {

class FirstPersonBody;
class GameObject;

class UsableObject {
  public:
    // How far a usable object's colliders reach from its position at most (a pickup's box
    // is 1.2 m long), with room for a collider the last physics step left a little behind.
    static constexpr float kReach = 4.0f;

    virtual ~UsableObject() = default;
    // Runs on the user's device when the user looks at the object within reach and uses.
    virtual void OnUsed(FirstPersonBody& user) = 0;

    // Adds `object` (which carries this usable) to the current device's list.
    static void List(GameObject& object);
    // Whether a listed object that still exists lies within `distance` + kReach of `point`;
    // false means no use ray from `point` of that length can end on a usable object.
    static bool AnyWithin(Vector3 point, float distance);
};

}  // namespace pinehunt
