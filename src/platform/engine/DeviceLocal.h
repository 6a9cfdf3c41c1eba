#pragma once
// DeviceLocal<T> reads and writes like a static but holds one value per device: the
// game's manager instances and static classes keep their state here, so several phones
// can run in one process without sharing it.

#include <atomic>
#include <cstddef>
#include <memory>

#include "platform/engine/Device.h"

namespace pinehunt {

namespace detail {
// Slot ids are handed out once per DeviceLocal object, at its construction; the counter
// is the only process-wide mutable value behind the device model.
size_t NextDeviceLocalSlot();
}  // namespace detail

template <typename T>
class DeviceLocal {
  public:
    DeviceLocal() : slot_(detail::NextDeviceLocalSlot()) {}
    explicit DeviceLocal(T initial)
        : slot_(detail::NextDeviceLocalSlot()), initial_(std::make_shared<T>(std::move(initial))) {}
    DeviceLocal(const DeviceLocal&) = delete;
    DeviceLocal& operator=(const DeviceLocal&) = delete;

    // The current device's value, created from the initial value on first use.
    T& get() const { return get(Device::current()); }
    T& get(Device& device) const {
        auto& slot = device.localSlot(slot_);
        if (!slot) slot = std::make_unique<Holder>(initial_ ? T(*initial_) : T());
        return static_cast<Holder&>(*slot).value;
    }

    operator T&() const { return get(); }
    T* operator->() const { return &get(); }
    DeviceLocal& operator=(T value) {
        get() = std::move(value);
        return *this;
    }
    // Back to the initial value on the current device.
    void reset() const { Device::current().localSlot(slot_).reset(); }

  private:
    struct Holder final : Device::LocalSlot {
        explicit Holder(T v) : value(std::move(v)) {}
        T value;
    };
    size_t slot_;
    std::shared_ptr<const T> initial_;
};

}  // namespace pinehunt
