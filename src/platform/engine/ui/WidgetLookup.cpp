/*
 * Searches an object tree by name, testing an object before its children and one child's whole
 * subtree before the next.
 */
#include "platform/engine/ui/WidgetLookup.h"

namespace pinehunt {

GameObject* FindDescendant(GameObject& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (Transform* child : root.transform().children()) {
        if (GameObject* found = FindDescendant(child->gameObject(), name)) return found;
    }
    return nullptr;
}

}  // namespace pinehunt
