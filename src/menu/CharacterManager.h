#pragma once
// The character tab: preview a character on its model, show its price and unlock
// buttons, buy it for coins or unlock it with a rewarded ad, and equip it.
//
// Stored numbers ("_PreviewedCharacter", "_CharacterEquipped") index `characters`; a
// stored number outside the list (an old store, a shorter list) falls back to the first
// owned entry with a warning. Lifecycle: registers as instance when created (the first
// live one keeps it), stores the owned-from-start entries and shows the owned markers;
// each showing previews the equipped character. Main loop only.

#include <cstdint>
#include <vector>

#include "menu/LoadoutData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

struct CharacterModelData : CharacterData {
    Ref<GameObject> model;
    Ref<Animator> animator;  // taken from the model when the entry is made
    Ref<GameObject> highlightImage;
    Ref<GameObject> equippedDot;
    Ref<GameObject> unlockedImage;
};

class CharacterManager : public Component {
  public:
    std::vector<CharacterModelData> characters;
    Ref<GameObject> buyButton;
    Ref<Text> coinPriceText;
    Ref<Button> btnRewardedAd;

    static CharacterManager* instance();
    // The previewed character's position in `characters`, -1 before any preview.
    static int currentlySelectedCharacter();

    // Stored "_PreviewedCharacter" (default 9), checked against the list.
    int PreviewedCharacter() const;
    void PreviewedCharacter(int value);
    // Stored "_CharacterEquipped", checked against the list.
    int EquippedCharacter() const;

    bool IsOwned(int characterIndex) const;

    // Bound to the list entries and the buy button.
    void PreviewCharacter(int characterIndex);
    void BuyCharacterCoins();
    void EquipCharacter();
    void PurchaseCharacter();
    void SetCharacterUnlockedImage(int characterIndex);
    void EquipDotReset();
    // Replaces every listener of the shared reward-complete event by one that unlocks the
    // character selected now (not the one selected when the reward arrives).
    void InitRewardButton();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Purchase(int characterIndex);
    int Checked(int stored, const char* key) const;
};

}  // namespace pinehunt
