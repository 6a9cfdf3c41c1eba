#pragma once
// One phone. A device owns its engine world, clock, scheduler, scenes, key-value store,
// random generator, log, work queue and every per-device service (physics, navigation,
// network client, ...). Device::current() is the device whose code runs; the runner makes
// a device current before it steps it, and every callback runs with its own device current.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace pinehunt {

class World;
class Scheduler;
class SceneManager;
class TemplateRegistry;
class Prefs;
class Random;
class WorkQueue;
class Application;
class GuiFrame;
class Device;

// A per-device subsystem that takes part in the frame. Hooks run with the device current.
class DeviceService {
  public:
    virtual ~DeviceService() = default;
    // Before any component runs: network delivery.
    virtual void OnFrameBegin() {}
    // After each fixed step's FixedUpdate: physics queries and trigger events.
    virtual void OnFixedStep() {}
    // After Update and the routines: navigation agents move.
    virtual void OnAfterUpdate() {}
    // After destroys and scene loads: network sending.
    virtual void OnFrameEnd() {}
    // Order among services within one hook; lower runs first.
    virtual int order() const { return 0; }

    // The device that owns this service; set right after construction, before any hook.
    Device& device() const { return *device_; }

  private:
    friend class Device;
    Device* device_ = nullptr;
};

struct DeviceConfig {
    std::string name = "device";
    int index = 0;
    uint64_t runSeed = 1;
    // Directory holding <name>/prefs.sqlite; empty keeps the store in memory only.
    std::filesystem::path dataDir;
    LogLevel echoLevel = LogLevel::Info;
};

class Device {
  public:
    explicit Device(DeviceConfig config);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The device whose code is running. Stops with a message when none is.
    static Device& current();
    static Device* currentOrNull();

    const std::string& name() const { return config_.name; }
    int index() const { return config_.index; }
    const DeviceConfig& config() const { return config_; }

    Clock& time() { return clock_; }
    DeviceLog& log() { return log_; }
    World& world() { return *world_; }
    Scheduler& scheduler() { return *scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    TemplateRegistry& templates() { return *templates_; }
    Prefs& prefs() { return *prefs_; }
    Random& random() { return *random_; }
    WorkQueue& workQueue() { return *workQueue_; }
    Application& application() { return *application_; }
    GuiFrame& gui() { return *gui_; }

    // Runs one frame of the given real length (DESIGN frame order). Makes this device
    // current for the duration.
    void Frame(float realDelta);

    // Pause and resume, as the operating system reports them; the store saves on pause.
    void SetPaused(bool paused);
    // Quit: components hear OnApplicationQuit, the store saves, the world is torn down.
    void Quit();
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    // The per-device service of type T, created on first use.
    template <typename T>
    T& Service() {
        for (auto& s : services_) {
            if (s.key == KeyOf<T>()) return static_cast<T&>(*s.service);
        }
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddService(std::type_index(typeid(T)), KeyOf<T>(), std::move(owned));
        return ref;
    }
    template <typename T>
    T* FindService() {
        for (auto& s : services_) {
            if (s.key == KeyOf<T>()) return static_cast<T*>(s.service.get());
        }
        return nullptr;
    }

    // Storage behind DeviceLocal<T>: one lazily created slot per DeviceLocal.
    struct LocalSlot {
        virtual ~LocalSlot() = default;
    };
    std::unique_ptr<LocalSlot>& localSlot(size_t id) {
        if (id >= locals_.size()) locals_.resize(id + 1);
        return locals_[id];
    }

  private:
    // A service type's key: the address of a constant of its own, one per program (the
    // game is linked as one program). Comparing it costs a pointer comparison, where two
    // type_index values of different types compare their names.
    template <typename T>
    struct ServiceKey {
        static constexpr char tag = 0;
    };
    template <typename T>
    static const void* KeyOf() {
        return &ServiceKey<T>::tag;
    }
    struct ServiceEntry {
        std::type_index type;
        const void* key;
        std::unique_ptr<DeviceService> service;
    };
    void AddService(std::type_index type, const void* key, std::unique_ptr<DeviceService> service);
    template <typename Hook>
    void RunServices(Hook hook);

    DeviceConfig config_;
    Clock clock_;
    DeviceLog log_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<WorkQueue> workQueue_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Application> application_;
    std::unique_ptr<GuiFrame> gui_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TemplateRegistry> templates_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<ServiceEntry> services_;
    std::vector<std::unique_ptr<LocalSlot>> locals_;
    bool quit_ = false;
    bool paused_ = false;
    bool tornDown_ = false;
};

// Makes a device current for a scope and restores the previous one after.
class DeviceScope {
  public:
    explicit DeviceScope(Device& device);
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

  private:
    Device* previous_;
};

}  // namespace pinehunt
