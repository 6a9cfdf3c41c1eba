#pragma once
// Something a creature may hunt: the game layer derives one component from CreatureTarget
// (a hunter's avatar, a bot soldier) and answers the four questions below. Creatures never
// look at the game's own types; everything they need of a target goes through here.
//
// Registration: an enabled target is listed in its device's CreatureTargetRegistry, which
// the creatures' target search walks. A derived class that overrides OnEnable or OnDisable
// must call the base versions.
//
// A creature refers to a target by its object (Ref<GameObject>): the game's zones add and
// remove "the player's object", and the combat target may be any transform. The target
// component is found on that object, else on its parents, else on its children
// (CreatureTarget::FindFor), so a collider child of the avatar works as well as the avatar.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

class CreatureAI;

class CreatureTarget : public Component {
  public:
    // Where creatures aim and measure distances. Defaults to the object's position.
    virtual Vector3 targetPosition() const;
    // A dead target is never detected, chased or attacked.
    virtual bool isTargetAlive() const = 0;
    // True when `creature` must pass this target over (the game's invisibility flags).
    virtual bool IsInvisibleTo(const CreatureAI& creature) const = 0;
    // A creature's attack landed. `attackerSlot` is the creature's myIndex (-1 for
    // animals). Runs inside the creature's Update on the thinking device; it may change
    // anything except destroy the creature at once (use the deferred Destroy).
    virtual void GetDamage(int32_t damage, int32_t attackerSlot) = 0;

    // The target component for an object: on it, above it, or below it.
    static CreatureTarget* FindFor(GameObject& object);

    void OnEnable() override;
    void OnDisable() override;
};

// The enabled targets of one device, in the order they were enabled.
class CreatureTargetRegistry final : public DeviceService {
  public:
    const std::vector<CreatureTarget*>& targets() const { return targets_; }
    void Add(CreatureTarget& target);
    void Remove(CreatureTarget& target);

  private:
    std::vector<CreatureTarget*> targets_;
};

}  // namespace pinehunt
