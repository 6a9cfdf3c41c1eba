/*
 * Owns a device's game objects and takes their components through Awake, OnEnable, Start, the
 * per-frame hooks, OnDisable and OnDestroy. Enabling puts a component into a list for each frame
 * hook in its mask and queues its Start; the Run methods pass over components that have not
 * started, so FlushStarts has to come before a component's first frame hook. Destroy only marks
 * and queues, while ProcessDestroys tears down and frees. Disabling and freeing leave null holes
 * in the lists, which keeps the other indexes valid until CompactLists closes them.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"

namespace pinehunt {

namespace {

// Hooks run through this so that a throwing component is logged and the frame goes on.
template <typename Fn>
void Guarded(const Component& c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("{} of '{}' failed: {}", hook, c.name(), e.what());
    } catch (...) {
        Log::Error("{} of '{}' failed", hook, c.name());
    }
}

// Visits `root`, then each child's subtree, in order. The children of an object are copied
// when it has been visited (a hook may re-parent children while we walk), onto `walk`: the
// world keeps that storage, so a walk allocates nothing once it has grown. A hook may start
// another walk; it stacks above this one and leaves it as it found it. Indexed, because a
// nested walk may move the storage.
template <typename Fn>
void ForEachInHierarchy(GameObject& root, std::vector<Transform*>& walk, Fn& fn) {
    fn(root);
    const std::vector<Transform*>& children = root.transform().children();
    const size_t base = walk.size();
    walk.insert(walk.end(), children.begin(), children.end());
    const size_t end = walk.size();
    for (size_t i = base; i < end; ++i)
        ForEachInHierarchy(walk[i]->gameObject(), walk, fn);
    walk.resize(base);
}

}  // namespace

World& CurrentWorld() {
    return Device::current().world();
}

World::World(Device& device) : device_(device) {}

World::~World() {
    DestroyAllNow();
}

GameObject& World::Create(std::string name) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *owned;
    // The object's slot in objects_, by which TearDownObject frees it; ProcessDestroys rewrites it
    // when it moves slots.
    ref.worldIndex_ = objects_.size();
    ref.sceneHandle_ = activeSceneHandle_;
    objects_.push_back(std::move(owned));
    ++liveObjects_;
    return ref;
}

// Lifecycle --------------------------------------------------------------------------------

void World::Wake(Component& c) {
    if (!c.awoken_) {
        // Set before the hook, so that an Awake which leads back here, by activating its own
        // object for instance, does not run twice.
        c.awoken_ = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have disabled the component or deactivated its object.
    if (c.enabled_ && !c.liveEnabled_ && !c.destroyRequested_ &&
        c.gameObject_->activeInHierarchy()) {
        Enable(c);
    }
}

void World::Enable(Component& c) {
    c.liveEnabled_ = true;
    for (int k = 0; k < 4; ++k) {
        // Bit k of the mask stands for lists_[k]: a mask of 5 enters lists 0 and 2. The position
        // is kept so that Disable can clear the entry without a search.
        if (c.hookMask_ & (1u << k)) {
            c.listIndex_[k] = static_cast<int>(lists_[k].size());
            lists_[k].push_back(&c);
        }
    }
    // A component disabled and enabled again before its Start is still in the queue and must not
    // enter it twice.
    if (!c.started_ && !c.pendingStart_) {
        c.pendingStart_ = true;
        pendingStarts_.push_back(&c);
    }
    // Runs last, when the entries exist, so an OnEnable that disables its own component finds them
    // and undoes them.
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

void World::Disable(Component& c) {
    c.liveEnabled_ = false;
    for (int k = 0; k < 4; ++k) {
        if (c.listIndex_[k] >= 0) {
            // Cleared, not erased: a RunList pass may be walking this list, and erasing would
            // shift the entries behind it and falsify their listIndex_.
            lists_[k][static_cast<size_t>(c.listIndex_[k])] = nullptr;
            c.listIndex_[k] = -1;
            listHoles_ = true;
        }
    }
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::SetEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    // The flag alone is stored for now; Wake reads it when the component first wakes or its object
    // becomes active.
    if (!c.awoken_ || c.destroyRequested_ || !c.gameObject_->activeInHierarchy()) return;
    if (enabled && !c.liveEnabled_) Enable(c);
    if (!enabled && c.liveEnabled_) Disable(c);
}

void World::ActivationChanged(GameObject& root, bool nowActive) {
    auto visit = [&](GameObject& o) {
        if (&o != &root && !o.activeSelf_) return;  // its subtree did not change
        // Indexed: hooks may add components to the object being walked.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (nowActive) {
                if (buildDepth_ > 0 && !c.awoken_) continue;  // wakes when the build closes
                // The walk goes on below an inactive object, so a child's own flag is not enough
                // and the whole chain must be active. An earlier hook in this walk may also have
                // changed it.
                if (!c.destroyRequested_ && o.activeInHierarchy()) Wake(c);
            } else {
                if (c.liveEnabled_) Disable(c);
                // Deactivating the object ends its routines, whereas SetEnabled(false) leaves them
                // running. Timed invocations survive both and are cancelled in TearDownComponent.
                device_.scheduler().StopAll(c);
            }
        }
    };
    ForEachInHierarchy(root, walk_, visit);
}

void World::EndBuild() {
    // Scopes nest, and only the outermost one wakes anything.
    if (--buildDepth_ > 0) return;
    std::vector<Component*> wake;
    // Taken out first, because an Awake may open a build of its own and fill pendingWake_ again
    // while this list is walked.
    wake.swap(pendingWake_);
    for (Component* c : wake) {
        if (!c->destroyRequested_ && c->gameObject_->activeInHierarchy()) Wake(*c);
    }
}

void World::FlushStarts() {
    // A Start may enable further components; they form the next batch and start within this same
    // call.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        for (Component* c : batch) {
            if (c == nullptr) continue;
            // Cleared even when the component is skipped as disabled, or Enable would take it for
            // queued and it would never start.
            c->pendingStart_ = false;
            if (!c->liveEnabled_ || c->started_) continue;  // starts when enabled again
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
        }
    }
}

template <void (Component::*Hook)()>
void World::RunList(ListKind kind, const char* hookName) {
    auto& list = lists_[kind];
    const size_t count = list.size();  // later additions wait for the next pass
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // Null marks a component disabled or freed since the last compaction. One enabled after
        // the last FlushStarts is listed but waits for its Start.
        if (c == nullptr || !c->started_) continue;
        try {
            (c->*Hook)();
        } catch (const std::exception& e) {
            Log::Error("{} of '{}' failed: {}", hookName, c->name(), e.what());
        } catch (...) {
            Log::Error("{} of '{}' failed", hookName, c->name());
        }
    }
}

void World::RunFixedUpdate() {
    RunList<&Component::FixedUpdate>(kFixed, "FixedUpdate");
}
void World::RunUpdate() {
    RunList<&Component::Update>(kUpdate, "Update");
}
void World::RunLateUpdate() {
    RunList<&Component::LateUpdate>(kLate, "LateUpdate");
}
void World::RunOnGUI() {
    RunList<&Component::OnGUI>(kGui, "OnGUI");
}

void World::CompactLists() {
    if (!listHoles_) return;
    for (int k = 0; k < 4; ++k) {
        auto& list = lists_[k];
        size_t out = 0;
        for (Component* c : list) {
            if (c == nullptr) continue;
            // Closes holes without changing the order: A, null, B becomes A, B, and B's index goes
            // from 2 to 1.
            c->listIndex_[k] = static_cast<int>(out);
            list[out++] = c;
        }
        list.resize(out);
    }
    listHoles_ = false;
}

// Destruction ------------------------------------------------------------------------------

void World::Destroy(GameObject& object, float delay) {
    if (object.destroyRequested_) return;
    if (delay > 0) {
        // The object is not marked yet, so until the delay is over it can still be found, or
        // destroyed sooner by another call. ProcessDestroys drops the entry if the object is gone
        // by then.
        delayedDestroys_.push_back(
            DelayedDestroy{Ref<GameObject>(object), device_.time().time + delay});
        return;
    }
    // Marks the whole subtree at once, so the lookups skip it from now on and a later Destroy of a
    // descendant returns early. No hook runs until ProcessDestroys.
    auto mark = [](GameObject& o) { o.destroyRequested_ = true; };
    ForEachInHierarchy(object, walk_, mark);
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    destroyComponentQueue_.emplace_back(component);
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.transform().parent() != nullptr) {
        Log::Warning("DontDestroyOnLoad keeps root objects only; '{}' has a parent", object.name());
        return;
    }
    object.keptAcrossLoads_ = true;
}

void World::TearDownComponent(Component& c) {
    // OnDisable thus comes before OnDestroy, and a component that never woke gets neither.
    if (c.liveEnabled_) Disable(c);
    device_.scheduler().StopAll(c);
    device_.scheduler().CancelAllInvokes(c);
    if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    // OnDestroy may have started routines or invocations on a leaving component.
    device_.scheduler().StopAll(c);
    device_.scheduler().CancelAllInvokes(c);
}

void World::ForgetPendingStart(Component& c) {
    if (!c.pendingStart_) return;
    for (auto& p : pendingStarts_) {
        // Nulled rather than erased; FlushStarts skips the gap.
        if (p == &c) p = nullptr;
    }
    c.pendingStart_ = false;
}

void World::FreeComponent(Component& c) {
    // Clears entries that are still held, for instance if OnDestroy enabled the component again; a
    // later pass would otherwise call freed memory.
    for (int k = 0; k < 4; ++k) {
        if (c.listIndex_[k] >= 0) {
            lists_[k][static_cast<size_t>(c.listIndex_[k])] = nullptr;
            listHoles_ = true;
        }
    }
    ForgetPendingStart(c);
    std::erase(pendingWake_, &c);
    c.life_.reset();
}

void World::TearDownObject(GameObject& object) {
    std::vector<GameObject*> subtree;
    auto collect = [&](GameObject& o) {
        o.destroyRequested_ = true;
        subtree.push_back(&o);
    };
    ForEachInHierarchy(object, walk_, collect);
    // Disables the whole subtree before the first OnDestroy, so that hook does not meet neighbours
    // still half in service. TearDownComponent checks again, since a hook may have enabled one
    // meanwhile.
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (o->components_[i]->liveEnabled_) Disable(*o->components_[i]);
        }
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i)
            TearDownComponent(*o->components_[i]);
    }
    // Unlinked only after the hooks, which can therefore still reach the parent.
    if (Transform* parent = object.transform_.parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &object.transform_));
        object.transform_.parent_ = nullptr;
        object.transform_.RefreshHierarchy();
        object.transform_.MarkPoseStale();
    }
    // Children first, so no object outlives a parent it points to.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_)
            FreeComponent(*c);
        o->life_.reset();
        // Copied out because the reset below destroys the object that holds it.
        const size_t index = o->worldIndex_;
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        o->transform_.RefreshHierarchy();  // the destructors see it alone, as it now is
        objects_[index].reset();
        --liveObjects_;
    }
}

void World::ProcessDestroys() {
    const double now = device_.time().time;
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        if (!d.object) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else if (d.due <= now) {
            // The pointer is taken first, as the erase invalidates d. The index stays put, because
            // the next entry has moved into this place.
            GameObject* o = d.object.get();
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            Destroy(*o);
        } else {
            ++i;
        }
    }
    // Hooks run here may destroy more, so it repeats until both queues are empty. Each queue is
    // swapped out before it is walked, which lets hooks append to it freely.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(destroyComponentQueue_);
        for (const Ref<Component>& ref : components) {
            Component* c = ref.get();
            if (c == nullptr || c->gameObject_->destroyRequested_)
                continue;  // goes with its object
            TearDownComponent(*c);
            FreeComponent(*c);
            GameObject& owner = *c->gameObject_;
            auto& list = owner.components_;
            owner.ForgetLookups();
            list.erase(std::find_if(list.begin(), list.end(),
                                    [&](const auto& p) { return p.get() == c; }));
            owner.ForgetLookups();
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroyQueue_);
        // A child queued together with its parent may be gone already.
        for (const Ref<GameObject>& o : objects) {
            if (GameObject* alive = o.get()) TearDownObject(*alive);
        }
    }
    CompactLists();
    // Shrink the object table once it is mostly holes.
    if (objects_.size() > 64 && liveObjects_ * 2 < objects_.size()) {
        size_t out = 0;
        for (auto& p : objects_) {
            if (!p) continue;
            p->worldIndex_ = out;
            objects_[out++] = std::move(p);
        }
        objects_.resize(out);
    }
}

void World::DestroySceneObjects() {
    for (const auto& o : objects_) {
        // Roots are enough, since Destroy marks what hangs below them; a kept root likewise keeps
        // its whole subtree. Destroy only queues here, so objects_ does not change under the loop.
        if (o && o->transform_.parent_ == nullptr && !o->keptAcrossLoads_) Destroy(*o);
    }
    ProcessDestroys();
}

void World::DestroyAllNow() {
    for (const auto& o : objects_) {
        // Unlike a scene change, this takes the roots kept across loads as well.
        if (o && o->transform_.parent_ == nullptr) Destroy(*o);
    }
    ProcessDestroys();
    delayedDestroys_.clear();
}

// Broadcasts and queries -------------------------------------------------------------------

void World::BroadcastPause(bool paused) {
    // Walks a snapshot, because a hook may create objects and so move the storage of objects_.
    // Objects created meanwhile are not told.
    for (GameObject* o : AllObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.liveEnabled_)
                Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
        }
    }
}

void World::BroadcastQuit() {
    for (GameObject* o : AllObjects()) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Reaches disabled components and inactive objects too, provided they have woken,
            // while the pause goes to enabled ones only.
            if (c.awoken_) Guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); });
        }
    }
}

std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(liveObjects_);
    for (const auto& o : objects_) {
        if (o) out.push_back(o.get());
    }
    return out;
}

GameObject* World::Find(std::string_view name) const {
    // A leading slash restricts the first name to roots. For "/a/b" the search from 1 finds the
    // slash at 2; with the prefix gone, head is the first 2 - 1 = 1 character, "a", and "b" is
    // left for Transform::Find.
    const size_t slash = name.find('/', name.starts_with('/') ? 1 : 0);
    const bool rootOnly = name.starts_with('/');
    if (rootOnly) name.remove_prefix(1);
    const std::string_view head =
        slash == std::string_view::npos ? name : name.substr(0, slash - (rootOnly ? 1 : 0));
    for (const auto& o : objects_) {
        // The name first: it rules out nearly every object, and cheaply.
        if (!o || o->name_ != head || o->destroyRequested_ || !o->activeInHierarchy()) continue;
        if (rootOnly && o->transform_.parent_ != nullptr) continue;
        if (head.size() == name.size()) return o.get();
        Transform* t = o->transform_.Find(name.substr(head.size() + 1));
        // If the rest of the path is absent or inactive, the search goes on with the next object
        // named head.
        if (t != nullptr && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        // The first match in creation order wins; objects being destroyed or inactive do not
        // count.
        if (o && !o->destroyRequested_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (o && !o->destroyRequested_ && o->tag_ == tag && o->activeInHierarchy())
            out.push_back(o.get());
    }
    return out;
}

}  // namespace pinehunt
