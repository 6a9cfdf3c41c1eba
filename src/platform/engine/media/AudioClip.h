#pragma once
// A sound by name, with its length. Content gives the real lengths; a clip of unknown
// length counts as one second.

#include <string>

namespace pinehunt {

struct AudioClip {
    std::string name;
    float length = 1;  // seconds at pitch 1

    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

}  // namespace pinehunt
