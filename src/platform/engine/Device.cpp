#include "platform/engine/Device.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/Application.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Templates.h"
#include "platform/engine/WorkQueue.h"
#include "platform/engine/World.h"

namespace pinehunt {

namespace {
// The device whose code runs on this thread. Together with the DeviceLocal slot counter
// and the service numbers this is the whole of the process-wide mutable state the device
// model needs.
thread_local Device* g_current = nullptr;
// Fixed steps one frame may run; a longer frame drops the rest rather than spiral.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

size_t detail::NextDeviceLocalSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

size_t Device::NextServiceId() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

Device& Device::current() {
    if (g_current == nullptr) Fatal("no device is current: game code ran outside a device frame");
    return *g_current;
}

Device* Device::currentOrNull() {
    return g_current;
}

DeviceScope::DeviceScope(Device& device) : previous_(g_current) {
    g_current = &device;
}
DeviceScope::~DeviceScope() {
    g_current = previous_;
}

Device::Device(DeviceConfig config) : config_(std::move(config)) {
    DeviceScope scope(*this);
    log_.deviceName = config_.name;
    log_.echoLevel = config_.echoLevel;
    random_ = std::make_unique<Random>(Random::DeviceSeed(config_.runSeed, config_.index));
    workQueue_ = std::make_unique<WorkQueue>();
    prefs_ = std::make_unique<Prefs>(config_.dataDir.empty()
                                         ? std::filesystem::path()
                                         : config_.dataDir / config_.name / "prefs.sqlite",
                                     config_.name);
    application_ = std::make_unique<Application>(*this);
    gui_ = std::make_unique<GuiFrame>();
    scheduler_ = std::make_unique<Scheduler>(clock_);
    templates_ = std::make_unique<TemplateRegistry>(*this);
    world_ = std::make_unique<World>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
}

Device::~Device() {
    DeviceScope scope(*this);
    // Components first: their OnDisable and OnDestroy still reach services and statics.
    world_->DestroyAllNow();
    byId_.clear();
    services_.clear();
    locals_.clear();
    world_.reset();
}

void Device::AddService(size_t id, std::unique_ptr<DeviceService> service) {
    service->device_ = this;
    if (id >= byId_.size()) byId_.resize(id + 1, nullptr);
    byId_[id] = service.get();
    services_.push_back(ServiceEntry{std::move(service)});
    std::stable_sort(services_.begin(), services_.end(), [](const auto& a, const auto& b) {
        return a.service->order() < b.service->order();
    });
}

template <void (DeviceService::*Hook)(), unsigned Bit>
void Device::RunServices() {
    // Indexed: a hook may create another service (which may move this one in the list).
    for (size_t i = 0; i < services_.size(); ++i) {
        if (services_[i].unused & Bit) continue;
        DeviceService& s = *services_[i].service;
        (s.*Hook)();
        // Found unused by the default, which creates no service: the entry is still this one.
        if ((s.unused_ & Bit) != 0) services_[i].unused |= Bit;
    }
}

void Device::Frame(float realDelta) {
    if (tornDown_) return;
    DeviceScope scope(*this);
    clock_.BeginFrame(realDelta);
    workQueue_->RunPending();
    RunServices<&DeviceService::OnFrameBegin, DeviceService::kFrameBeginHook>();

    world_->FlushStarts();
    clock_.fixedAccumulator += clock_.deltaTime;
    int steps = 0;
    // A small tolerance keeps float frame lengths from skipping a due step.
    while (clock_.fixedAccumulator + 1e-7 >= clock_.fixedDeltaTime) {
        clock_.fixedAccumulator -= clock_.fixedDeltaTime;
        if (++steps > kMaxFixedStepsPerFrame) {
            clock_.fixedAccumulator = 0;
            break;
        }
        clock_.inFixedStep = true;
        world_->RunFixedUpdate();
        RunServices<&DeviceService::OnFixedStep, DeviceService::kFixedStepHook>();
        clock_.inFixedStep = false;
    }

    world_->FlushStarts();
    world_->RunUpdate();
    scheduler_->RunTimersAndRoutines();
    RunServices<&DeviceService::OnAfterUpdate, DeviceService::kAfterUpdateHook>();
    world_->RunLateUpdate();
    gui_->BeginFrame();
    world_->RunOnGUI();
    scheduler_->RunEndOfFrame();
    world_->ProcessDestroys();
    scenes_->ProcessLoads();
    RunServices<&DeviceService::OnFrameEnd, DeviceService::kFrameEndHook>();

    if (quit_) Quit();
}

void Device::SetPaused(bool paused) {
    if (paused_ == paused || tornDown_) return;
    DeviceScope scope(*this);
    paused_ = paused;
    world_->BroadcastPause(paused);
    if (paused) prefs_->Save();
}

void Device::Quit() {
    if (tornDown_) return;
    DeviceScope scope(*this);
    quit_ = true;
    world_->BroadcastQuit();
    prefs_->Save();
    world_->DestroyAllNow();
    tornDown_ = true;
}

}  // namespace pinehunt
