#pragma once
// The objects of one device: creation, the per-frame hook lists, deferred destruction,
// builders (scenes and templates) and finding by name, tag and component type.
//
// Re-entry: hooks may create, activate, deactivate and destroy objects while a list is
// walked. New or re-enabled components join the end of a list and are first called in the
// next pass; removed ones are skipped; destruction happens in ProcessDestroys at the end of
// the frame, where OnDestroy may destroy further objects (processed in the same call).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"

namespace pinehunt {

class Device;

class World {
  public:
    explicit World(Device& device);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Device& device() const { return device_; }

    GameObject& Create(std::string name = "GameObject");
    // Deferred to the end of this frame (or the first frame end after `delay` seconds of
    // scaled time); the object's children go with it.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component);
    // Keeps a root object (and its children) when another scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Active objects only, in creation order. Find accepts "parent/child" paths.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!o || o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy()))
                continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (!o || o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy()))
                continue;
            // The remembered lookup turns most objects away without a dynamic_cast.
            if (o->GetComponent<T>() == nullptr) continue;
            for (const auto& c : o->components_) {
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
        }
        return out;
    }
    // Every object, including inactive ones, in creation order.
    std::vector<GameObject*> AllObjects() const;
    size_t objectCount() const { return liveObjects_; }

    // While a build is open, components added do not wake; when the outermost build
    // closes, each wakes (Awake, OnEnable) in the order it was added.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // Frame phases, called by the device.
    void FlushStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunOnGUI();
    void ProcessDestroys();
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    // Destroys every object at once (device teardown), with the usual hooks.
    void DestroyAllNow();
    // Destroys every root not kept across loads (scene change); runs at once.
    void DestroySceneObjects();

    // Stamps for transform changes: strictly increasing within the world.
    uint64_t NextTransformStamp() { return ++transformStamp_; }
    // Counts the tag changes of the world's objects, so an answer that depends on tags
    // (the main camera) can be kept until one changes. 64 bits: it cannot come round again.
    uint64_t tagChanges() const { return tagChanges_; }

    int activeSceneHandle() const { return activeSceneHandle_; }
    void setActiveSceneHandle(int handle) { activeSceneHandle_ = handle; }

  private:
    friend class GameObject;
    friend class Component;
    enum ListKind { kFixed = 0, kUpdate = 1, kLate = 2, kGui = 3 };

    void Wake(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void SetEnabled(Component& c, bool enabled);
    void ActivationChanged(GameObject& root, bool nowActive);
    // The hook is a template argument, so each walk calls it as a plain virtual call.
    template <void (Component::*Hook)()>
    void RunList(ListKind kind, const char* hookName);
    void CompactLists();
    void TearDownObject(GameObject& object);
    void TearDownComponent(Component& c);
    void FreeComponent(Component& c);
    void ForgetPendingStart(Component& c);

    Device& device_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // null where one was destroyed
    size_t liveObjects_ = 0;
    std::vector<Component*> lists_[4];
    bool listHoles_ = false;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> pendingWake_;
    std::vector<Transform*> walk_;  // the children still to visit of the hierarchy walks under way
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    int buildDepth_ = 0;
    int activeSceneHandle_ = 0;
    uint64_t transformStamp_ = 0;
    uint64_t tagChanges_ = 0;
};

// Opens a build on the current device's world for a scope (scene and template builders).
class BuildScope {
  public:
    explicit BuildScope(World& world) : world_(world) { world_.BeginBuild(); }
    ~BuildScope() { world_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

  private:
    World& world_;
};

// The current device's world, for game code.
World& CurrentWorld();
inline void Destroy(GameObject& object, float delay = 0) {
    CurrentWorld().Destroy(object, delay);
}
inline void Destroy(Component& component) {
    CurrentWorld().Destroy(component);
}
inline void DontDestroyOnLoad(GameObject& object) {
    CurrentWorld().DontDestroyOnLoad(object);
}

}  // namespace pinehunt
