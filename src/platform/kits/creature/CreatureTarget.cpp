/*
 * Resolves an object to the component creatures hunt, and keeps the device's target list in step
 * with which targets are enabled.
 */
#include "platform/kits/creature/CreatureTarget.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace pinehunt {

Vector3 CreatureTarget::targetPosition() const {
    return transform().position();
}

CreatureTarget* CreatureTarget::FindFor(GameObject& object) {
    // The object's own component wins over one on a parent, and a child is the last resort.
    if (auto* t = object.GetComponent<CreatureTarget>()) return t;
    if (auto* t = object.GetComponentInParent<CreatureTarget>()) return t;
    return object.GetComponentInChildren<CreatureTarget>(true);
}

void CreatureTarget::OnEnable() {
    Device::current().Service<CreatureTargetRegistry>().Add(*this);
}

void CreatureTarget::OnDisable() {
    // The registry is looked up as possibly absent here, unlike in OnEnable, so disabling without
    // one does nothing.
    if (auto* registry = Device::current().FindService<CreatureTargetRegistry>()) {
        registry->Remove(*this);
    }
}

void CreatureTargetRegistry::Add(CreatureTarget& target) {
    if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end()) {
        targets_.push_back(&target);
    }
}

void CreatureTargetRegistry::Remove(CreatureTarget& target) {
    // Erasing shifts later entries, so code looping over targets() must not disable a target
    // meanwhile.
    std::erase(targets_, &target);
}

}  // namespace pinehunt
