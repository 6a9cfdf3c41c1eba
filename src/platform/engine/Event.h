#pragma once
// A list of listeners called in the order they were added. Invoke walks a copy, so a
// listener may add or remove listeners (the change applies from the next Invoke).

#include <functional>
#include <utility>
#include <vector>

namespace pinehunt {

template <typename... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = unsigned;

    Id AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(Id id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& e : copy)
            e.fn(args...);
    }

  private:
    struct Entry {
        Id id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Id lastId_ = 0;
};

}  // namespace pinehunt
