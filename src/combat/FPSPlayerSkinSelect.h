#pragma once
// The first-person arm skin, chosen once when created from the local avatar's character
// (selectedModelIndex): 5, 9, 10, 12, 13, 15 raise skin3; 2, 3, 6, 7 skin2; 8, 11, 14 skin4;
// 0, 1 skin1; any other index (4, above 15, negative) raises nothing.

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"

namespace pinehunt {

class NetworkPlayer;

class FPSPlayerSkinSelect : public Component {
  public:
    Event<> skin1, skin2, skin3, skin4;
    // The local avatar; when unset, the NetworkPlayer above this object.
    Ref<NetworkPlayer> player;

    void Start() override;
    // The skin event for a character index, or nullptr.
    Event<>* SkinFor(int selectedModelIndex);
};

}  // namespace pinehunt
