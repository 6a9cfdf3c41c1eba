#pragma once
// A port is the one way a game layer reaches a layer above it, or a component that may be
// missing from a build or a scene: a small interface declared beside the caller, with one
// slot per device that a provider binds.
//
// Contract:
// - Bind(provider, binder): the provider serves this device until the binder unbinds it or
//   is destroyed (the port watches the binder's life, so a destroyed binder reads as
//   unbound and is never called). Binding while another binder holds the port replaces it
//   and logs a warning naming both (a scene built twice; the newer one wins).
// - Unbind(binder): clears the port only when `binder` is the one that bound it; another
//   binder's unbind is refused with a warning and the port stays bound.
// - Get(): the bound provider, or the port's null provider, which does nothing and answers
//   "none"/false/0. The first Get() on a device that finds nothing bound logs once, naming
//   what is missing; later calls on that device stay quiet until a provider binds again.
// - Find(): the provider or nullptr, never logging; for callers whose step is optional.
// - FindOrReport(): the provider, or nullptr after the same once-per-device log as Get();
//   for a caller that skips its own work too (a random draw, say) when nothing is bound.
// - BoundBy(binder): the port is bound, by `binder`.
//
// Scene builders wire providers to callers between layers (content is the one place that
// does); a provider that is itself a component binds for itself while it is enabled.
// All calls run on the main loop with the device current; a provider may call back into
// the caller (the port holds no lock and takes no copy).

#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace pinehunt {

template <typename Interface, typename Null>
class Port {
    static_assert(std::is_base_of_v<Interface, Null>, "a port's null provider implements it");

  public:
    // `what` names the missing provider in the one-time log line ("the ad manager").
    explicit Port(const char* what) : what_(what) {}
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    void Bind(Interface& provider, const Object& binder) const {
        Slot& slot = slot_.get();
        if (Live(slot) && slot.binder != &binder)
            Log::Warning("{} bound again on this device; the newer binding replaces the older",
                         what_);
        slot.provider = &provider;
        slot.binder = &binder;
        slot.binderLife = LifeOf(binder);
        slot.warnedMissing = false;
    }

    // True when the port was bound by `binder` and is now cleared.
    bool Unbind(const Object& binder) const {
        Slot& slot = slot_.get();
        if (!Live(slot)) return false;
        if (slot.binder != &binder) {
            Log::Warning("{} unbound by a component that did not bind it; the binding stays",
                         what_);
            return false;
        }
        slot.provider = nullptr;
        slot.binder = nullptr;
        slot.binderLife.reset();
        slot.warnedMissing = false;
        return true;
    }

    bool Bound() const { return Live(slot_.get()); }
    // True while `binder`'s binding holds: a component that may or may not have bound the
    // port (only the local one of several) asks before it unbinds.
    bool BoundBy(const Object& binder) const {
        const Slot& slot = slot_.get();
        return Live(slot) && slot.binder == &binder;
    }

    Interface* Find() const {
        Slot& slot = slot_.get();
        return Live(slot) ? slot.provider : nullptr;
    }

    Interface& Get() const {
        if (Interface* provider = FindOrReport()) return *provider;
        Slot& slot = slot_.get();
        if (!slot.null) slot.null = std::make_shared<Null>();
        return *slot.null;
    }

    Interface* FindOrReport() const {
        Slot& slot = slot_.get();
        if (Live(slot)) return slot.provider;
        if (!slot.warnedMissing) {
            slot.warnedMissing = true;
            Log::Warning("no {} on this device: its steps are skipped", what_);
        }
        return nullptr;
    }

    const char* what() const { return what_; }

  private:
    struct Slot {
        std::shared_ptr<Null> null;  // made on first unbound Get
        Interface* provider = nullptr;
        const Object* binder = nullptr;
        std::weak_ptr<char> binderLife;
        bool warnedMissing = false;
    };

    static bool Live(const Slot& slot) {
        return slot.provider != nullptr && !slot.binderLife.expired();
    }
    static std::weak_ptr<char> LifeOf(const Object& binder) { return binder.life_; }

    const char* what_;
    DeviceLocal<Slot> slot_;
};

}  // namespace pinehunt
