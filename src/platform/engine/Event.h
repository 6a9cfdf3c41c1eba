#pragma once
// A list of listeners called in the order they were added. Invoke walks a copy, so a
// listener may add or remove listeners (the change applies from the next Invoke), and may
// even destroy the event. The listeners are shared, not copied: the copy holds each one
// alive, and for a few listeners it lives on the stack, so an Invoke allocates nothing.

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pinehunt {

template <typename... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = unsigned;

    Id AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::make_shared<const Listener>(std::move(listener))});
        return lastId_;
    }
    void RemoveListener(Id id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const size_t count = listeners_.size();
        if (count <= kHeldInPlace) {
            std::array<std::shared_ptr<const Listener>, kHeldInPlace> held;
            for (size_t i = 0; i < count; ++i)
                held[i] = listeners_[i].fn;
            for (size_t i = 0; i < count; ++i)
                (*held[i])(args...);
            return;
        }
        std::vector<std::shared_ptr<const Listener>> held;
        held.reserve(count);
        for (const Entry& e : listeners_)
            held.push_back(e.fn);
        for (const auto& fn : held)
            (*fn)(args...);
    }

  private:
    static constexpr size_t kHeldInPlace = 8;
    struct Entry {
        Id id;
        std::shared_ptr<const Listener> fn;
    };
    std::vector<Entry> listeners_;
    Id lastId_ = 0;
};

}  // namespace pinehunt
