#pragma once
// The static `instance` of a menu component, one per device. The first live instance
// keeps it; an instance that is destroyed (or leaving this frame) counts as absent, so
// when the menu scene is built again the new component takes over instead of the static
// pointing at a destroyed one.

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Object.h"

namespace pinehunt {

template <typename T>
class LiveInstance {
  public:
    // The live instance, or null.
    T* get() const {
        T* t = slot_.get().get();
        return t != nullptr && !t->destroyRequested() ? t : nullptr;
    }
    // `candidate` becomes the instance unless a live one holds it.
    void Claim(T& candidate) const {
        if (get() == nullptr) slot_.get() = Ref<T>(candidate);
    }
    void Release(const T& leaving) const {
        if (slot_.get().get() == &leaving) slot_.get().reset();
    }

  private:
    DeviceLocal<Ref<T>> slot_;
};

}  // namespace pinehunt
