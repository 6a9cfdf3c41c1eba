#pragma once
// A behaviour attached to a game object. The engine calls its hooks at fixed moments:
//
//   Awake      once, when the object is first active in the hierarchy (at creation, or
//              after the builder of a scene or template has finished setting fields)
//   OnEnable   after Awake, and whenever the component becomes active and enabled
//   Start      once, before the component's first Update (the next fixed step or Update
//              phase after it is enabled; a component created during Update starts on the
//              following frame)
//   FixedUpdate / Update / LateUpdate / OnGUI   each frame while active and enabled,
//              in the order the components were enabled
//   OnDisable  when it stops being active and enabled, and before OnDestroy
//   OnDestroy  at the end of the frame in which it or its object was destroyed
//
// Routines and timed invocations belong to the component: they end when it is destroyed;
// routines also end when its object is deactivated. A hook that throws is logged and
// skipped; the frame goes on.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace pinehunt {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return *transform_; }  // the object's, kept at attach
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Routines. StartCoroutine runs the routine at once up to its first wait. Starting one
    // on an inactive object logs an error and returns an empty handle.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Timed invocation by name on scaled time. Several invocations may share a name;
    // CancelInvoke(name) cancels them all.
    void Invoke(std::string name, float seconds, std::function<void()> fn);
    void InvokeRepeating(std::string name, float seconds, float repeatRate,
                         std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

  private:
    friend class GameObject;
    friend class World;
    // The flags first: they fill the tail of Object's layout, so the frame walks' check of
    // `started_` and a hook's first use of its object or transform mostly read the cache
    // line of the virtual table pointer, which the call reads anyway.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool pendingStart_ = false;
    bool liveEnabled_ = false;  // OnEnable delivered and OnDisable not yet
    unsigned hookMask_ = 0;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // gameObject_'s, so transform() is a load, not a call
    int listIndex_[4] = {-1, -1, -1, -1};
};

// Which per-frame hooks a component type overrides; only those are put on the frame lists.
enum HookBit : unsigned {
    kHookFixedUpdate = 1,
    kHookUpdate = 2,
    kHookLateUpdate = 4,
    kHookOnGUI = 8
};

template <typename T>
constexpr unsigned HookMaskOf() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) mask |= kHookOnGUI;
    return mask;
}

}  // namespace pinehunt
