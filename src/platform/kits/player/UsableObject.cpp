#include "platform/kits/player/UsableObject.h"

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
    for (size_t i = 0; i < listed.size();) {
        GameObject* object = listed[i].get();
        if (object == nullptr) {
            // Gone: its place takes the last entry (the order means nothing).
            listed[i] = listed.back();
            listed.pop_back();
            continue;
        }
        if (Math::Distance(object->transform().position(), point) <= reach) return true;
        ++i;
    }
    return false;
}

}  // namespace pinehunt
