#include "menu/WeaponMeshEffect.h"

namespace pinehunt {

MaterialRef WeaponMeshEffect::MeshEffectFor(int camo) const {
    if (camo < 0 || camo >= static_cast<int>(WeaponEffectInfo_.size())) return nullptr;
    return WeaponEffectInfo_[static_cast<size_t>(camo)].meshEffect;
}

void WeaponMeshEffect::ShowParticleOf(int camo) const {
    // Every particle goes, not only the last previewed one: a model dressed in the match
    // never saw the menu's strip, so only this keeps one particle at a time.
    for (const WeaponEffectInfo& info : WeaponEffectInfo_) {
        if (GameObject* p = info.particle.get()) p->SetActive(false);
    }
    if (camo < 0 || camo >= static_cast<int>(WeaponEffectInfo_.size())) return;
    if (GameObject* p = WeaponEffectInfo_[static_cast<size_t>(camo)].particle.get()) {
        p->SetActive(true);
    }
}

}  // namespace pinehunt
