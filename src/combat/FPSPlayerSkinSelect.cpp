/*
 * Turns the character index into one of four skin events and raises it once, in Start.
 */
#include "combat/FPSPlayerSkinSelect.h"

#include "match/NetworkPlayer.h"

namespace pinehunt {

// The pointer leads into this component, so it must not be kept beyond the component's life.
Event<>* FPSPlayerSkinSelect::SkinFor(int index) {
    switch (index) {
        case 5:
        case 9:
        case 10:
        case 12:
        case 13:
        case 15:
            return &skin3;
        case 2:
        case 3:
        case 6:
        case 7:
            return &skin2;
        case 8:
        case 11:
        case 14:
            return &skin4;
        case 0:
        case 1:
            return &skin1;
        default:
            return nullptr;
    }
}

void FPSPlayerSkinSelect::Start() {
    NetworkPlayer* p = player ? player.get() : gameObject().GetComponentInParent<NetworkPlayer>();
    if (p == nullptr) return;
    // An index without a skin gives nullptr, so nothing is raised and the arms stay as they were.
    if (Event<>* skin = SkinFor(p->selectedModelIndex)) skin->Invoke();
}

}  // namespace pinehunt
