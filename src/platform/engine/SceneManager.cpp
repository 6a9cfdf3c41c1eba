/*
 * Turns load requests into a single pending load that ProcessLoads carries out later, so the scene
 * is not replaced while the code asking for it still runs. A newer request replaces one still
 * waiting. Activate then swaps the world's objects, runs the builder and fires the events. Since
 * pending_ points into scenes_, registering has to be over before a load is requested.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace pinehunt {

void SceneManager::Register(std::string name, int buildIndex, SceneBuilder builder) {
    for (const Entry& e : scenes_) {
        if (e.name == name || e.buildIndex == buildIndex) {
            Fatal("scene '" + name + "' or build index " + std::to_string(buildIndex) +
                  " is registered twice");
        }
    }
    scenes_.push_back(Entry{std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::Has(const std::string& name) const {
    return FindEntry(name) != nullptr;
}

const SceneManager::Entry* SceneManager::FindEntry(const std::string& name) const {
    for (const Entry& e : scenes_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

void SceneManager::LoadScene(const std::string& name) {
    const Entry* entry = FindEntry(name);
    if (entry == nullptr) {
        Log::Error("Scene '{}' couldn't be loaded: it is not registered", name);
        return;
    }
    pending_ = Pending{entry, nullptr, 0};
}

void SceneManager::LoadScene(int buildIndex) {
    for (const Entry& e : scenes_) {
        if (e.buildIndex == buildIndex) {
            pending_ = Pending{&e, nullptr, 0};
            return;
        }
    }
    Log::Error("Scene with build index {} couldn't be loaded: it is not registered", buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    const Entry* entry = FindEntry(name);
    if (entry == nullptr) {
        Log::Error("Scene '{}' couldn't be loaded: it is not registered", name);
        // Already done, so a caller waiting on isDone goes on instead of waiting forever.
        op->isDone = true;
        return op;
    }
    pending_ = Pending{entry, op, asyncLoadFrames};
    return op;
}

void SceneManager::ProcessLoads() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (p.operation) {
        if (p.framesLeft > 0) {
            --p.framesLeft;
            // With asyncLoadFrames at 3, the first three calls give 0.45, 0.675 and 0.9, and the
            // fourth may activate.
            p.operation->progress = 0.9f * (1.0f - static_cast<float>(p.framesLeft) /
                                                       static_cast<float>(asyncLoadFrames + 1));
            return;
        }
        p.operation->progress = 0.9f;
        if (!p.operation->allowSceneActivation) return;
    }
    // Copied and cleared first: the builder or an event handler may request the next load, and a
    // reset after Activate would drop it.
    const Pending done = p;
    pending_.reset();
    Activate(*done.entry);
    if (done.operation) {
        done.operation->progress = 1;
        done.operation->isDone = true;
    }
}

void SceneManager::Activate(const Entry& entry) {
    World& world = device_.world();
    // A copy, because active_ is overwritten before activeSceneChanged needs the old scene.
    const SceneInfo previous = active_;
    world.DestroySceneObjects();
    active_ = SceneInfo{entry.name, entry.buildIndex, nextHandle_++};
    world.setActiveSceneHandle(active_.handle);
    // Set before the build, so code the builder runs already reads this load's time.
    device_.time().levelLoadTime = device_.time().time;
    {
        // The inner block ends the build before the events fire.
        BuildScope build(world);
        entry.builder(world);
    }
    sceneLoaded.Invoke(active_);
    activeSceneChanged.Invoke(previous, active_);
}

namespace Scenes {
// These act on whichever device is current at the moment of the call.
void LoadScene(const std::string& name) {
    Device::current().scenes().LoadScene(name);
}
void LoadScene(int buildIndex) {
    Device::current().scenes().LoadScene(buildIndex);
}
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
    return Device::current().scenes().LoadSceneAsync(name);
}
const SceneInfo& GetActiveScene() {
    return Device::current().scenes().activeScene();
}
}  // namespace Scenes

}  // namespace pinehunt
