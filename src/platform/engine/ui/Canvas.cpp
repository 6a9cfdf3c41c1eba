#include "platform/engine/ui/Canvas.h"

#include <type_traits>
#include <typeinfo>

#include "platform/engine/GameObject.h"

namespace pinehunt {

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    return *root;
}

Canvas* Canvas::Enclosing(const GameObject& object) {
    return object.GetComponentInParent<Canvas>();
}

bool Canvas::IsShown(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        // Components read in place: this runs for every touch and every drawn widget. Most
        // objects have no canvas, which the remembered lookup tells without a dynamic_cast.
        if (t->gameObject().GetComponent<Canvas>() == nullptr) continue;
        // An object with a canvas also carries the layer's other parts (its manager, say),
        // and a failed dynamic_cast searches each one's whole type; a canvas has no
        // subclass, so a type compare says the same.
        static_assert(std::is_final_v<Canvas>);
        for (const auto& component : t->gameObject().components()) {
            const Component& c = *component;
            if (typeid(c) == typeid(Canvas) && !c.enabled()) return false;
        }
    }
    return true;
}

}  // namespace pinehunt
