#pragma once
// A curve given by keys (time, value), read between keys in straight lines and held flat
// beyond the first and the last. The menu's fades map the remaining fade time (1 → 0) to a
// transparency through one.

#include <cstddef>
#include <utility>
#include <vector>

namespace pinehunt {

class FadeCurve {
  public:
    struct Key {
        float time = 0;
        float value = 0;
    };
    FadeCurve() = default;
    // Keys in rising time order (the content loader checks that).
    explicit FadeCurve(std::vector<Key> keys) : keys_(std::move(keys)) {}
    // The identity on [0, 1].
    static FadeCurve Linear() { return FadeCurve({{0, 0}, {1, 1}}); }

    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }

  private:
    std::vector<Key> keys_;
};

}  // namespace pinehunt
