#pragma once
// A creature's floating health bar: each frame the canvas faces the way the main camera
// looks and grows with the distance, so it reads the same size on screen up to
// `MaxUIScaleSize` units away: scale = 0.085 x min(distance, MaxUIScaleSize). A hidden
// canvas (a dead creature's) is not drawn and is left as it is until shown again.

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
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

  private:
    // The last facing worked out and what it was worked out from. The facing is a function
    // of the look and the camera's up alone; the look of the camera's forward and the bar's
    // place. A bar that walks under a still camera mostly looks along the same bits (the
    // forward rounded at the place's scale), so the turn is worked out again only when
    // the look or the up changed.
    struct Facing {
        Quaternion eyeRotation;
        Vector3 forward;  // eyeRotation's
        Vector3 up;       // eyeRotation's
        Vector3 at;
        Vector3 look;
        std::optional<Quaternion> rotation;  // none: the look was too short to turn
    };
    std::optional<Facing> facing_;
    void Face(Vector3 look);

    // Turns the bar to `rotation` in the world. A bar's local rotation follows from that
    // and its parent's rotation alone: while neither changed and the local rotation is
    // still the one last written, writing again would change nothing.
    void FaceTo(Transform& bar, Quaternion rotation);
    struct Placed {
        bool hasParent;
        Quaternion parentRotation;
        Quaternion rotation;
        Quaternion localRotation;  // what the bar held right after the last write
    };
    std::optional<Placed> placed_;
};

}  // namespace pinehunt
