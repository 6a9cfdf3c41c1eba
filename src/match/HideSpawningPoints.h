#pragma once
// The trigger volume around the home area. A collider tagged "Player" that carries a
// first-person body entering it shows the navigation elements and hides the home icon;
// leaving it does the reverse. While the tutorial hunt runs and the tutorial is not
// complete the navigation elements are left as they are (the icon still switches).
// Needs a trigger collider on the same object (physics delivers the events).

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;

class HideSpawningPoints : public Component {
  public:
    std::vector<Ref<GameObject>> navigationElements;
    Ref<GameObject> homeIcon;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    void Switch(Collider& other, bool inside);
};

}  // namespace pinehunt
