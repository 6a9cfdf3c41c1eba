#pragma once
// Where the crowd must steer in full: the points someone may be watching from (the
// hunters). Agents farther than NavWorld::kFullDetailRadius from every one of them follow
// their paths without avoiding each other or keeping apart, which costs a fraction of full
// steering and cannot be seen from where anyone stands. The crowd asks twice a second.
// A scene binds the provider; without one (a test, a scene of its own) every agent is
// steered in full.
//
// Calls run on the main loop inside the crowd's step, with the device current. The
// provider only reads; it must not change the crowd or enable or disable agents.

#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/Port.h"

namespace pinehunt {

class NavDetailPort {
  public:
    virtual ~NavDetailPort() = default;
    // Appends the points to `out`, which the crowd has emptied (and whose storage it keeps).
    virtual void DetailCentres(std::vector<Vector3>& out) const = 0;
};

// No provider: no points, so every agent is steered in full.
class NullNavDetailPort final : public NavDetailPort {
  public:
    void DetailCentres(std::vector<Vector3>&) const override {}
};

inline const Port<NavDetailPort, NullNavDetailPort> navDetailPort{"the crowd's detail centres"};

}  // namespace pinehunt
