/*
 * Remembers the inputs and the result of the last turn, so a later call whose values match bit for
 * bit returns before it writes anything.
 */
#include "match/LabelFacing.h"

#include "platform/engine/SameBits.h"
#include "platform/engine/Transform.h"

namespace pinehunt {

bool LabelFacing::Face(Transform& label, Vector3 point) {
    // The same reads of the poses as LookAt and its write make.
    const Vector3 from = label.position();
    const Transform* parent = label.parent();
    const Quaternion parentRotation = parent != nullptr ? parent->rotation() : Math::Identity();
    if (last_ && SameBits(last_->from, from) && SameBits(last_->point, point) &&
        last_->hasParent == (parent != nullptr) &&
        SameBits(last_->parentRotation, parentRotation) &&
        SameBits(last_->localRotation, label.localRotation()))
        return false;
    label.LookAt(point);
    // The local rotation is read back after LookAt, so a later turn by something else shows up as
    // a difference.
    last_ = Turn{from, point, parent != nullptr, parentRotation, label.localRotation()};
    return true;
}

}  // namespace pinehunt
