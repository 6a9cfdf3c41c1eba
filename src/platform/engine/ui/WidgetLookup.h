#pragma once
// Finding interface elements below an object by name, for panels that look up their parts
// and for tests and the autopilot. Searches are depth first, the root included, and see
// inactive objects too (panels are often hidden when they are wired).

#include <string_view>

#include "platform/engine/GameObject.h"

namespace pinehunt {

// The first object named `name` at or below `root`, or null.
GameObject* FindDescendant(GameObject& root, std::string_view name);

// The component T on the first object named `name` at or below `root` that has one.
template <typename T>
T* FindWidget(const GameObject& root, std::string_view name) {
    if (root.name() == name) {
        if (T* t = root.GetComponent<T>()) return t;
    }
    for (Transform* child : root.transform().children()) {
        if (T* t = FindWidget<T>(child->gameObject(), name)) return t;
    }
    return nullptr;
}

}  // namespace pinehunt
