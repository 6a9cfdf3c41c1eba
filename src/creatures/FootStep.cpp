/*
 * Moves a light along a chain of footprints with one repeating timer. Enabling starts at the first
 * print, each tick of swapImage darkens the current print and lights the next, and disabling
 * cancels the timer. The textures come from the manager that registered itself for the device in
 * Awake; Light looks it up at each change, so the prints also work without one.
 */
#include "creatures/FootStep.h"

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Renderer.h"

namespace pinehunt {

namespace {
DeviceLocal<Ref<FootStepManager>> gFootStepManager;
}  // namespace

FootStepManager* FootStepManager::instance() {
    return gFootStepManager.get().get();
}

void FootStepManager::Awake() {
    gFootStepManager.get() = Ref<FootStepManager>(*this);
}

void FootStepManager::OnDestroy() {
    // Cleared only if this manager is still the registered one, so destroying an older manager
    // does not drop a newer one.
    if (gFootStepManager.get().get() == this) gFootStepManager.get().reset();
}

void FootStep::Light(size_t index, bool lit) {
    // A bad index or a missing renderer is skipped, so a gap in the chain costs one dark step and
    // the walk goes on.
    if (index >= renderers.size()) return;
    Renderer* r = renderers[index].get();
    if (r == nullptr) return;
    if (FootStepManager* textures = FootStepManager::instance()) {
        if (Material* m = r->material())
            m->mainTexture =
                lit ? textures->enableFootStepTexture : textures->disableFootStepTexture;
    }
    // The first child is switched even when no texture manager exists.
    Transform& t = r->transform();
    if (Transform* child = t.childCount() > 0 ? t.GetChild(0) : nullptr)
        child->gameObject().SetActive(lit);
}

void FootStep::OnEnable() {
    footStepIndex = 0;
    if (renderers.empty()) return;
    // Every print gets its own material (a copy of the shared one) at its first light; made
    // here for the whole chain, so that the lights along the walk allocate nothing.
    if (FootStepManager::instance() != nullptr) {
        for (const Ref<Renderer>& r : renderers) {
            if (Renderer* renderer = r.get()) renderer->material();
        }
    }
    Light(0, true);
    // A delay of 0 or less starts no timer, and the first print stays lit.
    if (delay > 0) InvokeRepeating("swapImage", delay, delay, [this] { swapImage(); });
}

void FootStep::OnDisable() {
    CancelInvoke("swapImage");
}

void FootStep::swapImage() {
    if (renderers.empty()) return;
    Light(static_cast<size_t>(footStepIndex), false);
    // Wraps at the end: three prints give 0, 1, 2, 0. With a single print the index stays 0 and
    // the print is lit again at once.
    footStepIndex = (footStepIndex + 1) % static_cast<int32_t>(renderers.size());
    Light(static_cast<size_t>(footStepIndex), true);
}

}  // namespace pinehunt
