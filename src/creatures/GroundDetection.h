#pragma once
// Snaps its object onto the ground: once when created (a ray straight down from 10 units
// above) and, with SetPositionOnUpdate, each frame (from 5 units above); only in a scene
// with a terrain, against every layer, without length limit. A miss leaves it in place.

#include "platform/engine/Component.h"

namespace pinehunt {

class GroundDetection : public Component {
  public:
    static constexpr float kCreationHeight = 10;
    static constexpr float kFrameHeight = 5;

    bool SetPositionOnUpdate = false;

    void Awake() override;
    void Update() override;

    // Whether the scene of this object has a terrain.
    bool SceneHasTerrain() const;

  private:
    void Snap(float fromHeight);
};

}  // namespace pinehunt
