#pragma once
// Footprints along a walking path: a chain of renderers of which one at a time is lit.
// On enabling the first footprint is lit (FootStepManager's enabled texture, its first
// child shown); every `delay` seconds the lit one goes dark and the next one (wrapping to
// the first) lights. The timer stops when the component is disabled.
// FootStepManager is the device's shared texture pair (the latest one created).

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Renderer;

class FootStepManager : public Component {
  public:
    std::string enableFootStepTexture;
    std::string disableFootStepTexture;
    static FootStepManager* instance();
    void Awake() override;
    void OnDestroy() override;
};

class FootStep : public Component {
  public:
    float delay = 3;
    int32_t footStepIndex = 0;
    std::vector<Ref<Renderer>> renderers;

    void OnEnable() override;
    void OnDisable() override;
    void swapImage();

  private:
    void Light(size_t index, bool lit);
};

}  // namespace pinehunt
