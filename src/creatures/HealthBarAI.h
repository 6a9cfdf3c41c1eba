#pragma once
// A creature's floating health bar: each frame the canvas faces the way the main camera
// looks and grows with the distance, so it reads the same size on screen up to
// `MaxUIScaleSize` units away: scale = 0.085 x min(distance, MaxUIScaleSize). A hidden
// canvas (a dead creature's) is not drawn and is left as it is until shown again.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Camera;
class Image;
class Transform;

class HealthBarAI : public Component {
  public:
    static constexpr float kScalePerUnit = 0.085f;

    Ref<GameObject> canvas;  // the bar's canvas object
    float MaxUIScaleSize = 30;
    Ref<Image> bigFootMainHealthImage;

    void Update() override;
    void CalculateUI();
    // The bar's scale at `distance` from the camera.
    float ScaleAt(float distance) const;
};

}  // namespace pinehunt
