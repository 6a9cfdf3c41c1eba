#pragma once
// Scenes by name and build index, each made by a builder function. Loading is deferred to
// the end of the frame: the objects of the old scene are destroyed (kept ones survive),
// the builder runs inside a build (so Awake sees every field it set), and the
// active-scene-changed event fires. An asynchronous load takes a few frames first.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace pinehunt {

class World;
class Device;

using SceneBuilder = std::function<void(World&)>;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    int handle = 0;  // a new number for every load
    bool operator==(const SceneInfo&) const = default;
};

struct AsyncOperation {
    float progress = 0;  // reaches 0.9 when loaded and waiting for activation, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true;
};

class SceneManager {
  public:
    explicit SceneManager(Device& device) : device_(device) {}

    void Register(std::string name, int buildIndex, SceneBuilder builder);
    bool Has(const std::string& name) const;
    int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }

    // Unknown names and indices are logged and ignored.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    const SceneInfo& activeScene() const { return active_; }
    // True from a load request until that load has completed.
    bool loading() const { return pending_.has_value(); }

    Event<const SceneInfo&, const SceneInfo&> activeSceneChanged;  // (previous, next)
    Event<const SceneInfo&> sceneLoaded;

    // Frames an asynchronous load spends loading before it can activate.
    int asyncLoadFrames = 3;

    // End-of-frame phase, called by the device.
    void ProcessLoads();

  private:
    struct Entry {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };
    struct Pending {
        const Entry* entry;
        std::shared_ptr<AsyncOperation> operation;  // null for a synchronous load
        int framesLeft = 0;
    };
    const Entry* FindEntry(const std::string& name) const;
    void Activate(const Entry& entry);

    Device& device_;
    std::vector<Entry> scenes_;
    SceneInfo active_;
    std::optional<Pending> pending_;
    int nextHandle_ = 1;
};

// The current device's scenes, for game code.
namespace Scenes {
void LoadScene(const std::string& name);
void LoadScene(int buildIndex);
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
const SceneInfo& GetActiveScene();
}  // namespace Scenes

}  // namespace pinehunt
