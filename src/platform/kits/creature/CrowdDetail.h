#pragma once
// The crowd's detail centres are where the creatures' targets (hunters and bots) stand:
// creatures far from all of them steer without avoidance (see NavDetailPort.h). Put one on
// a scene object of a match scene; it serves the port while it is enabled.

#include "platform/engine/Component.h"
#include "platform/nav/NavDetailPort.h"

namespace pinehunt {

class CrowdDetail final : public Component, public NavDetailPort {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void DetailCentres(std::vector<Vector3>& out) const override;
};

}  // namespace pinehunt
