#include "platform/kits/creature/CrowdDetail.h"

#include "platform/engine/Device.h"
#include "platform/kits/creature/CreatureTarget.h"

namespace pinehunt {

void CrowdDetail::OnEnable() {
    navDetailPort.Bind(*this, *this);
}

void CrowdDetail::OnDisable() {
    navDetailPort.Unbind(*this);
}

void CrowdDetail::DetailCentres(std::vector<Vector3>& out) const {
    // Every registered target, alive or not: a dead hunter's phone still looks on.
    for (const CreatureTarget* target :
         Device::current().Service<CreatureTargetRegistry>().targets())
        out.push_back(target->targetPosition());
}

}  // namespace pinehunt
