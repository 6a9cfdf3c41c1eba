#pragma once
// A named object in a device's world: tag, layer, active flag, transform and components.
// Objects are created through World::Create (or GameObject::Create on the current device)
// and destroyed with World::Destroy at the end of the frame. Used from its device's main
// loop only (a component lookup fills a cache of the object's).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace pinehunt {

class World;

class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    // A new object in the current device's world.
    static GameObject& Create(std::string name = "GameObject");

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent up to the root. Kept, not walked: SetActive and a
    // change of parent set it anew on the subtree whose answer changed, before any hook runs.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating calls OnDisable on every live component below and ends their routines;
    // activating wakes (Awake) components that never were, then OnEnable.
    void SetActive(bool active);

    // Adds a component. Outside a builder, Awake and OnEnable run before this returns when
    // the object is active; inside one they run when the builder finishes.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), HookMaskOf<T>());
        return ref;
    }

    // The first component (in the order added) that is a T, or null. The answer, a null one
    // too, is remembered per type until the object's component list changes, so a lookup on
    // a hot path costs a few pointer comparisons instead of a dynamic_cast per component.
    template <typename T>
    T* GetComponent() const {
        const void* key = &LookupKey<T>::tag;
        for (const Lookup& l : lookups_) {
            if (l.key == key) return static_cast<T*>(const_cast<void*>(l.found));
        }
        T* found = nullptr;
        for (const auto& c : components_) {
            if ((found = dynamic_cast<T*>(c.get())) != nullptr) break;
        }
        Remember(key, found);
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object, then its parents upwards.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool keptAcrossLoads() const { return keptAcrossLoads_; }
    int sceneHandle() const { return sceneHandle_; }

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }
    void Attach(std::unique_ptr<Component> component, unsigned hookMask);
    // A component type's key: the address of a constant of its own, one per program.
    template <typename T>
    struct LookupKey {
        static constexpr char tag = 0;
    };
    struct Lookup {
        const void* key = nullptr;
        const void* found = nullptr;  // a T* of the key's type, or null
    };
    void Remember(const void* key, const void* found) const {
        lookups_[nextLookup_] = {key, found};
        nextLookup_ = static_cast<uint8_t>((nextLookup_ + 1) % kLookupSlots);
    }
    // Called before and after every change of components_.
    void ForgetLookups() {
        lookups_.fill({});
        nextLookup_ = 0;
    }
    void OnParentChanged(bool wasActiveInHierarchy);
    void ActivationChanged(bool nowActive);

    // Layout: the flags fill the tail of Object's layout, and with the world and the
    // component list they share the object's first cache line, which is all an animator's
    // or a component's per-frame check of its object reads. Declared after the transform
    // and the name, the components would be destroyed before them (the destructor clears
    // the list first, so a component's destructor still finds both).
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ and the parent's activeInHierarchy_
    bool keptAcrossLoads_ = false;
    int layer_ = 0;
    World* world_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int sceneHandle_ = 0;
    size_t worldIndex_ = 0;
    static constexpr size_t kLookupSlots = 8;
    mutable std::array<Lookup, kLookupSlots> lookups_{};
    mutable uint8_t nextLookup_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace pinehunt
