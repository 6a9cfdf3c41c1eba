#pragma once
// The weapon pose of a bot's third-person model, set by the model's animation events: the
// weapon object takes the local position and Euler angles of the named pose.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

class Torv_AI_weaponPosition : public Component {
  public:
    Ref<GameObject> weapon;
    Vector3 idlePosition{0, 0, 0}, idleRotation{0, 0, 0};
    Vector3 shootPosition{0, 0, 0}, ShootRotation{0, 0, 0};
    Vector3 walkPosition{0, 0, 0}, walkRotation{0, 0, 0};
    Vector3 runPosition{0, 0, 0}, runRotation{0, 0, 0};

    void IdlePosition() { Pose(idlePosition, idleRotation); }
    void ShootPosition() { Pose(shootPosition, ShootRotation); }
    void WalkPosition() { Pose(walkPosition, walkRotation); }
    void RunPosition() { Pose(runPosition, runRotation); }

  private:
    void Pose(Vector3 position, Vector3 euler) {
        GameObject* w = weapon.get();
        if (w == nullptr) return;
        w->transform().setLocalPosition(position);
        w->transform().setLocalEulerAngles(euler);
    }
};

}  // namespace pinehunt
