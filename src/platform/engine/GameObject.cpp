#include "platform/engine/GameObject.h"

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace pinehunt {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() {
    // A component's destructor that looks up a sibling finds only the ones still there.
    ForgetLookups();
    // The components go first, in order, while the transform and the name they may use
    // are still there (they are declared before them).
    components_.clear();
}

GameObject& GameObject::Create(std::string name) {
    return CurrentWorld().Create(std::move(name));
}

void GameObject::setTag(std::string tag) {
    if (tag_ == tag) return;
    tag_ = std::move(tag);
    ++world_->tagChanges_;
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer {} of '{}' is outside 0..31", layer, name_);
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    transform_.RefreshHierarchy();
    const bool now = activeInHierarchy();
    if (was != now) world_->ActivationChanged(*this, now);
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
    const bool now = activeInHierarchy();
    if (wasActiveInHierarchy != now) world_->ActivationChanged(*this, now);
}

void GameObject::Attach(std::unique_ptr<Component> component, unsigned hookMask) {
    Component& c = *component;
    c.gameObject_ = this;
    c.transform_ = &transform_;
    c.hookMask_ = hookMask;
    ForgetLookups();
    components_.push_back(std::move(component));
    if (world_->building()) {
        world_->pendingWake_.push_back(&c);
    } else if (activeInHierarchy() && !destroyRequested_) {
        world_->Wake(c);
    }
}

}  // namespace pinehunt
