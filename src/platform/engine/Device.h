#pragma once
// One phone. A device owns its engine world, clock, scheduler, scenes, key-value store,
// random generator, log, work queue and every per-device service (physics, navigation,
// network client, ...). Device::current() is the device whose code runs; the runner makes
// a device current before it steps it, and every callback runs with its own device current.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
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
// The default hooks do nothing and tell the device so, which then stops calling that hook
// of the service: an override never calls the default.
class DeviceService {
  public:
    virtual ~DeviceService() = default;
    // Before any component runs: network delivery.
    virtual void OnFrameBegin() { unused_ |= kFrameBeginHook; }
    // After each fixed step's FixedUpdate: physics queries and trigger events.
    virtual void OnFixedStep() { unused_ |= kFixedStepHook; }
    // After Update and the routines: navigation agents move.
    virtual void OnAfterUpdate() { unused_ |= kAfterUpdateHook; }
    // After destroys and scene loads: network sending.
    virtual void OnFrameEnd() { unused_ |= kFrameEndHook; }
    // Order among services within one hook; lower runs first.
    virtual int order() const { return 0; }

    // The device that owns this service; set right after construction, before any hook.
    Device& device() const { return *device_; }

  private:
    friend class Device;
    enum : unsigned {
        kFrameBeginHook = 1,
        kFixedStepHook = 2,
        kAfterUpdateHook = 4,
        kFrameEndHook = 8
    };
    Device* device_ = nullptr;
    unsigned unused_ = 0;  // the hooks found to be the defaults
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
        if (DeviceService* known = Known(ServiceId<T>())) return static_cast<T&>(*known);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddService(ServiceId<T>(), std::move(owned));
        return ref;
    }
    template <typename T>
    T* FindService() {
        return static_cast<T*>(Known(ServiceId<T>()));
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
    // A service type's number, handed out at its first lookup in the process; it indexes
    // byId_, so a lookup on a hot path (the main camera, the network client) costs an
    // index instead of a walk over the services.
    template <typename T>
    static size_t ServiceId() {
        static const size_t id = NextServiceId();
        return id;
    }
    static size_t NextServiceId();
    DeviceService* Known(size_t id) const { return id < byId_.size() ? byId_[id] : nullptr; }
    struct ServiceEntry {
        std::unique_ptr<DeviceService> service;
        // The service's unused hooks, copied here after the call that found one, so a
        // frame skips it without reading the service's memory.
        unsigned unused = 0;
    };
    void AddService(size_t id, std::unique_ptr<DeviceService> service);
    template <void (DeviceService::*Hook)(), unsigned Bit>
    void RunServices();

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
    std::vector<ServiceEntry> services_;  // in hook order
    std::vector<DeviceService*> byId_;    // by ServiceId, null where none is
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
