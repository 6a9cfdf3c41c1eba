#pragma once
// Why a hunter is hidden from creatures. Several holders may hide the same hunter at once
// (two lures, a safe zone, the tutorial); each holds its own named reason and releases
// only that one, so the hunter stays hidden while any reason holds.
//
// Hold is idempotent per reason; Release of a reason not held does nothing. Main loop only.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace pinehunt {

class InvisibilityReasons {
  public:
    void Hold(std::string_view reason) {
        if (!Holds(reason)) reasons_.emplace_back(reason);
    }
    void Release(std::string_view reason) {
        std::erase_if(reasons_, [&](const std::string& r) { return r == reason; });
    }
    bool Holds(std::string_view reason) const {
        return std::ranges::find(reasons_, reason) != reasons_.end();
    }
    bool Any() const { return !reasons_.empty(); }
    size_t count() const { return reasons_.size(); }

  private:
    std::vector<std::string> reasons_;
};

}  // namespace pinehunt
