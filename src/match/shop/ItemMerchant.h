#pragma once
// The merchant of the match scene: opening it refreshes the HUD's coin texts and shows the
// shop panel (whose ShopHandler then opens the weapons tab). Bound to the merchant's button
// by the scene. Main loop only.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;

class ItemMerchant : public Component {
  public:
    Ref<GameObject> shopPanel;

    void OpenShopPanel();
};

}  // namespace pinehunt
