#pragma once
// Optional on a weapon model: per camouflage number, an overlay material laid over the
// camouflage as a second material, and a particle object shown while that camouflage is
// worn. Entries may be empty (no overlay, no particle).

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/Material.h"

namespace pinehunt {

struct WeaponEffectInfo {
    MaterialRef meshEffect;
    Ref<GameObject> particle;
};

class WeaponMeshEffect : public Component {
  public:
    std::vector<WeaponEffectInfo> WeaponEffectInfo_;  // indexed by camouflage number

    // The overlay of camouflage `camo`, or null.
    MaterialRef MeshEffectFor(int camo) const;
    // Hides every particle of the model, then shows the one of `camo` (when set).
    void ShowParticleOf(int camo) const;
};

}  // namespace pinehunt
