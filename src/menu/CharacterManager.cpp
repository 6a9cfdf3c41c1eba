/*
 * Shows the menu's characters one at a time and lets the player equip, buy or earn them by a
 * rewarded ad. PreviewCharacter is the centre: it stores the selection, swaps the visible model,
 * and then either equips an owned character straight away or offers the ways to get it. Coin
 * purchases and finished ads meet in Purchase, which records ownership and equips if that
 * character is still selected. List positions and characterIndex are used interchangeably, so each
 * character's characterIndex must equal its place in the list.
 */
#include "menu/CharacterManager.h"

#include <string>

#include "menu/CustomSelectionManager.h"
#include "menu/LiveInstance.h"
#include "menu/LoadoutMenuPort.h"
#include "menu/MenuWidgets.h"
#include "menu/WeaponManager.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace {

using MenuWidgets::SetText;
using MenuWidgets::SetVisible;

const LiveInstance<CharacterManager> g_characterManager;
// -1 means nothing selected; the methods that read it test the range before using it as a list
// position.
const DeviceLocal<int> g_selected{-1};

// Does nothing while no selection panel exists, so a preview also works without one.
void SetStartButton(bool visible) {
    if (CustomSelectionManager* panel = CustomSelectionManager::instance())
        panel->SetStartButtonVisible(visible);
}

}  // namespace

CharacterManager* CharacterManager::instance() {
    return g_characterManager.get();
}

int CharacterManager::currentlySelectedCharacter() {
    return g_selected.get();
}

// Guards against a stored number outside the list. With 5 characters, a stored 7 gives the first
// owned one, or 0 when none is owned. The profile itself is not corrected here. An empty list also
// yields 0, so callers must not index with the result before checking that there are characters.
int CharacterManager::Checked(int stored, const char* key) const {
    if (stored >= 0 && stored < static_cast<int>(characters.size())) return stored;
    int fallback = 0;
    for (const CharacterModelData& c : characters) {
        if (IsOwned(c.characterIndex)) {
            fallback = c.characterIndex;
            break;
        }
    }
    Log::Warning("stored {} = {} names no character (there are {}); character {} is used", key,
                 stored, characters.size(), fallback);
    return fallback;
}

int CharacterManager::PreviewedCharacter() const {
    return Checked(ProfileKeys::PreviewedCharacter.Read(), "_PreviewedCharacter");
}
void CharacterManager::PreviewedCharacter(int value) {
    ProfileKeys::PreviewedCharacter.Write(value);
}
int CharacterManager::EquippedCharacter() const {
    return Checked(Constants::CharacterEquipped(), "_CharacterEquipped");
}

bool CharacterManager::IsOwned(int characterIndex) const {
    return Constants::IsCharacterPurchased(characterIndex);
}

void CharacterManager::Awake() {
    g_characterManager.Claim(*this);
    // A menu built again starts without a selection: the one kept from the last menu would
    // make the first preview skip the steps that fill this menu's widgets.
    if (g_characterManager.get() == this) g_selected.get() = -1;
    for (CharacterModelData& c : characters) {
        // Written to the profile before the unlocked images are set below, because those and every
        // later ownership test ask the profile.
        if (c.OwnedFromStart()) Constants::SetCharacterPurchaseStatus(c.characterIndex, 1);
        if (!c.animator.get() && c.model.get()) c.animator = c.model->GetComponent<Animator>();
    }
    for (const CharacterModelData& c : characters)
        SetVisible(c.unlockedImage, IsOwned(c.characterIndex));
}

void CharacterManager::OnDestroy() {
    g_characterManager.Release(*this);
}

void CharacterManager::OnEnable() {
    if (characters.empty()) return;
    // Previewing the equipped character normally equips it again, which restores its dot and the
    // start button. The weapon follows as a second step, after the character's model has been
    // switched on.
    PreviewCharacter(EquippedCharacter());
    if (WeaponManager* weapons = WeaponManager::instance())
        weapons->PreviewedWeapon(weapons->CurrentWeapon());
}

void CharacterManager::OnDisable() {
    SetVisible(buyButton, false);
}

void CharacterManager::PreviewCharacter(int characterIndex) {
    if (characterIndex < 0 || characterIndex >= static_cast<int>(characters.size())) {
        Log::Warning("character {} is not in the list; nothing previewed", characterIndex);
        return;
    }
    loadoutMenuPort.Get().PlayClickSound();
    SetVisible(buyButton, false);
    SetVisible(btnRewardedAd, false);
    // Every model and highlight is switched off rather than just the previous one, so the result
    // does not depend on what was shown before.
    for (const CharacterModelData& c : characters) {
        SetVisible(c.model, false);
        SetVisible(c.highlightImage, false);
    }

    // Must be set before the branches below: InitRewardButton and EquipCharacter both take the
    // character from here, not from a parameter.
    g_selected.get() = characterIndex;
    CharacterModelData& c = characters[static_cast<size_t>(characterIndex)];
    SetText(coinPriceText, std::to_string(c.coinPrice));
    SetVisible(c.model, true);
    SetVisible(c.highlightImage, true);
    if (Animator* a = c.animator.get()) {
        WeaponManager* weapons = WeaponManager::instance();
        const WeaponItem* previewed = nullptr;
        if (weapons != nullptr && !weapons->weapons.empty()) {
            previewed = &weapons->weapons[static_cast<size_t>(weapons->PreviewedWeapon())];
        }
        // The animator is told only two cases: 0 for weapon type 0 or no weapon at all, and 1 for
        // any other type.
        a->SetInteger("weapontype", previewed != nullptr && previewed->weaponType != 0 ? 1 : 0);
    }

    // Stored for locked characters too, so the previewed and the equipped character can differ.
    PreviewedCharacter(c.characterIndex);

    if (!IsOwned(c.characterIndex)) {
        if (c.unlockedByReward) {
            SetVisible(btnRewardedAd, true);
            InitRewardButton();
        }
        // The ad and the coin purchase are independent offers. A character with unlockedByReward
        // and a price of 500 shows both buttons; with a price of -1 only the ad button remains.
        if (c.coinPrice != -1) SetVisible(buyButton, true);
        // A locked character cannot be taken into a match, so the start button stays hidden until
        // EquipCharacter runs again.
        SetStartButton(false);
        return;
    }
    SetVisible(buyButton, false);
    EquipCharacter();
}

void CharacterManager::EquipCharacter() {
    const int i = g_selected.get();
    // An unowned selection is left alone, which keeps the previously equipped character in the
    // profile.
    if (i < 0 || i >= static_cast<int>(characters.size()) || !IsOwned(i)) return;
    Constants::CharacterEquipped(i);
    EquipDotReset();
    SetVisible(characters[static_cast<size_t>(i)].equippedDot, true);
    SetStartButton(true);
}

void CharacterManager::EquipDotReset() {
    for (const CharacterModelData& c : characters)
        SetVisible(c.equippedDot, false);
}

void CharacterManager::BuyCharacterCoins() {
    const int i = g_selected.get();
    if (i < 0 || i >= static_cast<int>(characters.size())) return;
    const CharacterModelData& c = characters[static_cast<size_t>(i)];
    // Only what is for sale: a price of -1 (not sold) would otherwise add a coin, and an
    // owned character would be paid for twice.
    if (IsOwned(i) || c.coinPrice <= 0) {
        Log::Warning("character {} is not for sale; purchase refused", i);
        return;
    }
    LoadoutMenuPort& menu = loadoutMenuPort.Get();
    // Computed in 64 bits to rule out overflow: 300 coins against a price of 500 give -200 and
    // open the panel, while exactly 500 coins pass.
    if (static_cast<int64_t>(Constants::Coins()) - c.coinPrice < 0) {
        menu.ShowLowOnCoinsPanel();
        return;
    }
    if (!CoinLedger::Spend(c.coinPrice, CoinReason::Purchase)) return;  // checked just above
    menu.UpdateCoins();
    Purchase(i);
}

void CharacterManager::PurchaseCharacter() {
    Purchase(g_selected.get());
}

// Takes no coins, so the caller must have settled payment or the ad beforehand.
void CharacterManager::Purchase(int characterIndex) {
    if (characterIndex < 0 || characterIndex >= static_cast<int>(characters.size())) return;
    loadoutMenuPort.Get().BuySuccess();
    Constants::SetCharacterPurchaseStatus(characterIndex, 1);
    SetCharacterUnlockedImage(characterIndex);
    SetVisible(buyButton, false);
    SetVisible(btnRewardedAd, false);
    // The player may have moved on to another character while an ad ran; the earned one is then
    // unlocked without replacing the current choice.
    if (g_selected.get() == characterIndex) EquipCharacter();
}

void CharacterManager::SetCharacterUnlockedImage(int characterIndex) {
    if (characterIndex < 0 || characterIndex >= static_cast<int>(characters.size())) return;
    SetVisible(characters[static_cast<size_t>(characterIndex)].unlockedImage, true);
}

void CharacterManager::InitRewardButton() {
    Event<>& reward = Constants::run().onRewardComplete;
    // The event outlives a single preview. Without clearing it, looking at two reward characters
    // in turn would leave two listeners, and one ad would unlock both.
    reward.RemoveAllListeners();
    // Copied into the listener, so the reward goes to the character the ad was offered for, even
    // if the selection changes before it ends.
    const int selected = g_selected.get();
    reward.AddListener([tab = Ref<CharacterManager>(*this), selected] {
        // The ad was watched: a tab gone meanwhile (scene left) still owes the unlock.
        if (CharacterManager* t = tab.get()) {
            t->Purchase(selected);
        } else if (selected >= 0) {
            Constants::SetCharacterPurchaseStatus(selected, 1);
        }
    });
}

}  // namespace pinehunt
