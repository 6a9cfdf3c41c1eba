#pragma once
// A view into the world. Headless: it renders nothing, but projects between world and
// screen exactly as a perspective camera of its settings would, and says what it would
// draw (layer mask, per-layer draw distances, far plane).
//
// Screen coordinates are pixels with the origin at the bottom left of the camera's pixel
// rectangle (the device screen times `viewport`). WorldToScreenPoint returns the depth
// along the camera's forward axis in z: a point behind the camera has z < 0 and its x, y
// are mirrored, so callers must check z > 0 before using them.
//
// Camera::main() is the first camera, in the order they were enabled, that is active,
// enabled and tagged "MainCamera" on the current device; each device has its own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Ray.h"

namespace pinehunt {

class Camera : public Component {
  public:
    static constexpr int kLayerCount = 32;

    float depth = 0;         // cameras of higher depth draw later, over lower ones
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Per layer: the distance beyond which objects of that layer are not drawn; 0 (or
    // less) means the far plane.
    std::array<float, kLayerCount> layerCullDistances{};
    bool layerCullSpherical = false;  // distance from the camera instead of along its axis
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Fractions of the screen the camera draws into.
    Rect viewport{0, 0, 1, 1};
    // A replacement shader (by name) for the objects whose shader carries the tag
    // `replacementTag`; empty: every object draws with its own shader.
    std::string replacementShader;
    std::string replacementTag;
    void SetReplacementShader(std::string shader, std::string tag) {
        replacementShader = std::move(shader);
        replacementTag = std::move(tag);
    }
    void ResetReplacementShader() {
        replacementShader.clear();
        replacementTag.clear();
    }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // `screen.z` is the depth along the camera's forward axis.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the screen point, pointing away from the camera.
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewportPoint) const;

    // The draw distance of `layer` (0..31): its cull distance, or the far plane.
    float DrawDistance(int layer) const;
    // Whether an object of `layer` at `world` would be drawn: layer in the mask, in front
    // of the camera within the view and within the draw distance of its layer.
    bool WouldDraw(Vector3 world, int layer) const;

    void OnEnable() override;
    void OnDisable() override;

    static Camera* main();
    // The camera that draws last this frame: the live camera of highest depth (the first
    // enabled among equals), or null.
    static Camera* current();
    // Every live camera on the current device, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

  private:
    Vector3 ToViewport(Vector3 world) const;
    Vector3 FromViewport(Vector3 viewportPoint) const;
    float TanHalfFov() const;
};

// The live cameras of one device, in the order they were enabled, and the main one among
// them: read by every health bar every frame, it is worked out again only after a camera
// was enabled or disabled or a tag in the world changed, the only things it depends on.
class CameraRegistry : public DeviceService {
  public:
    const std::vector<Camera*>& cameras() const { return cameras_; }

  private:
    friend class Camera;
    void Changed() { mainKnown_ = false; }
    std::vector<Camera*> cameras_;
    Camera* main_ = nullptr;
    bool mainKnown_ = false;
    uint64_t mainTagChanges_ = 0;  // the world's tag-change count `main_` was found at
};

}  // namespace pinehunt
