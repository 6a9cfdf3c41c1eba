#include "platform/kits/player/UsableObject.h"

#include <cmath>
#include <vector>

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace pinehunt {

namespace {
const DeviceLocal<std::vector<Ref<GameObject>>> g_listed;
}  // namespace

void UsableObject::List(GameObject& object) {
    std::vector<Ref<GameObject>>& listed = g_listed.get();
    for (const Ref<GameObject>& r : listed)
        if (r.get() == &object) return;
    listed.emplace_back(&object);
}

bool UsableObject::AnyWithin(Vector3 point, float distance) {
    std::vector<Ref<GameObject>>& listed = g_listed.get();
    const float reach = distance + kReach;
    // A coordinate further off than this settles that an object is beyond the reach
    // without the root: the length is at least that coordinate, less a rounding far below
    // the margin. Anything nearer is measured as before.
    const float beyond = reach * 1.001f;
    for (size_t i = 0; i < listed.size();) {
        GameObject* object = listed[i].get();
        if (object == nullptr) {
            // Gone: its place takes the last entry (the order means nothing).
            listed[i] = listed.back();
            listed.pop_back();
            continue;
        }
        const Vector3 at = object->transform().position();
        const Vector3 offset = at - point;
        if (std::fabs(offset.x) <= beyond && std::fabs(offset.z) <= beyond &&
            Math::Distance(at, point) <= reach)
            return true;
        ++i;
    }
    return false;
}

}  // namespace pinehunt
