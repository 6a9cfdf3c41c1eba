#pragma once
// Small visual components used in the scenes.
//
// Spinner              each frame rotates by RotationPerSecond × frame time (degrees).
// LookAtCamera         faces `lookAtCamera` (default: the main camera) once when created
//                      with `lookOnlyOnAwake`, every frame otherwise.
// RotateMe             turns around the centre of its renderers' bounds (the object's
//                      position when it has none) by 10°/s about the world up axis and
//                      15°/s about the world forward axis.
// DistanceDrawByLayer  each frame sets the camera's per-layer draw distances: layer 0 80,
//                      9 animals_9, 10 animalsUi_10, 15 usable_15, any other 0 (far plane).
// XRayReplacement      while enabled, its camera draws objects whose shader carries the tag
//                      "XRay" with XRayShader.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

class Camera;

class Spinner : public Component {
  public:
    Vector3 RotationPerSecond{0, 90, 0};
    void Update() override;
};

class LookAtCamera : public Component {
  public:
    Ref<Camera> lookAtCamera;
    bool lookOnlyOnAwake = false;

    void Start() override;
    void Update() override;

  private:
    void Face();
};

class RotateMe : public Component {
  public:
    static constexpr float kUpDegreesPerSecond = 10;
    static constexpr float kForwardDegreesPerSecond = 15;
    Vector3 center_to_ratate{0, 0, 0};

    void Start() override;
    void Update() override;
};

class DistanceDrawByLayer : public Component {
  public:
    float animals_9 = 65;
    float animalsUi_10 = 40;
    float usable_15 = 50;
    Ref<Camera> camera;  // default: the camera on this object

    void Update() override;
};

class XRayReplacement : public Component {
  public:
    static constexpr const char* kTag = "XRay";
    std::string XRayShader = "XRay";

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pinehunt
