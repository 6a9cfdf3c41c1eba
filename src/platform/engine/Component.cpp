/*
 * Forwards a component's calls to whatever holds the state: its game object for name and tag, the
 * object's world for enabling, the current device's scheduler for routines and timed invocations.
 * Starts and cancels pass the component as owner. gameObject_ is used unchecked, so the component
 * must be attached first.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/World.h"

namespace pinehunt {

namespace {
// Looked up on each call, so it follows the running device; with none current, Device::current()
// is fatal.
Scheduler& scheduler() {
    return Device::current().scheduler();
}
}  // namespace

Component::~Component() = default;

const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::setEnabled(bool enabled) {
    gameObject_->world().SetEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    // False until OnEnable has been delivered, even when enabled_ is already true.
    return liveEnabled_;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!gameObject_->activeInHierarchy() || destroyRequested_) {
        Log::Error("Routine of '{}' could not start: the object is inactive", name());
        return {};
    }
    return scheduler().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    // A handle whose slot another component owns is ignored.
    if (scheduler().OwnerOf(handle.slot) == this) scheduler().Stop(handle);
}

void Component::StopAllCoroutines() {
    scheduler().StopAll(*this);
}

void Component::Invoke(std::string name, float seconds, std::function<void()> fn) {
    scheduler().Invoke(*this, std::move(name), seconds, 0, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float seconds, float repeatRate,
                                std::function<void()> fn) {
    // Invoke passes a rate of 0 for its single call, so 0 cannot also mean a repeat.
    if (repeatRate <= 0) {
        Log::Error("InvokeRepeating '{}' of '{}' needs a positive rate", name, this->name());
        return;
    }
    scheduler().Invoke(*this, std::move(name), seconds, repeatRate, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    scheduler().CancelInvoke(*this, name);
}
void Component::CancelInvoke() {
    scheduler().CancelAllInvokes(*this);
}
bool Component::IsInvoking(std::string_view name) const {
    return scheduler().IsInvoking(*this, name);
}
bool Component::IsInvoking() const {
    return scheduler().IsInvoking(*this);
}

}  // namespace pinehunt
