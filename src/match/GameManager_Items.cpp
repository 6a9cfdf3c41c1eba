// The field items of the match manager: carried counts and their limits, medical kits,
// food and drink, trap and bait placement, the goggles.

#include "match/GameManager.h"
#include "match/GameplayTutorialPort.h"
#include "match/ItemPlacement.h"
#include "match/NetworkPlayer.h"
#include "match/NightVisionFilter.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/net/NetworkClient.h"
#include "platform/engine/SaturatingMath.h"

namespace pinehunt {

namespace {

// Keeps the counts of field items the local player carries and turns each use into an effect on
// the local avatar. A pickup raises a count up to its limit. A use passes its guards first, then
// takes one item through Used and calls the avatar for the effect, so a refused use costs nothing.
// LivingLocalBody guards healing, eating, drinking and placing. Goggles have no count: their HUD
// button records that they were found, and UseGoggle switches what they reveal.
constexpr int kItemHeal = 100;
constexpr float kStepDelayNeeds = 1;
constexpr float kStepDelayPlacing = 0.25f;
constexpr int kStepHungerItem = 5;
constexpr int kStepThirstItem = 6;
constexpr int kStepTrapPlaced = 14;
constexpr int kStepBaitPlaced = 16;

using HudText = Ref<Text> UIManager::*;

// `text` is a pointer to a UIManager member, so one helper serves every counter. Without a HUD or
// label only the display is skipped; the caller's count has already changed.
void ShowCount(HudText text, int32_t count) {
    UIManager* hud = UIManager::instance();
    Text* label = hud != nullptr ? (hud->*text).get() : nullptr;
    if (label != nullptr) label->text = std::to_string(count);
}

// With a limit of 3 and 2 carried, the count becomes 3 and the answer is true; the next call
// answers false and leaves count and HUD alone. A limit still at its default of 0 refuses every
// pickup.
bool Pickup(int32_t& carried, int32_t limit, HudText text) {
    if (carried >= limit) return false;
    carried = SaturatingAdd(carried, 1);
    ShowCount(text, carried);
    return true;
}

void Play(const Ref<AudioSource>& sound) {
    if (AudioSource* s = sound.get()) s->Play();
}

// Does not test for an empty stock: callers must check that `carried` is above 0, or the count
// would turn negative.
void Used(int32_t& carried, int32_t& used, HudText text) {
    carried -= 1;
    used = SaturatingAdd(used, 1);
    ShowCount(text, carried);
}

// Unlike LivingLocalBody this accepts a dead body, so placement mode can still be left after the
// player has died.
ItemPlacement* LocalPlacement() {
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    FirstPersonBody* body = local != nullptr ? local->body() : nullptr;
    return body != nullptr ? body->GetComponent<ItemPlacement>() : nullptr;
}

}  // namespace

FirstPersonBody* GameManager::LivingLocalBody() const {
    NetworkPlayer* local = myNetworkPlayer();
    FirstPersonBody* body = local != nullptr ? local->body() : nullptr;
    // Either sign of death is enough, the dead state or hit points at 0 or below.
    if (body == nullptr || body->isDead() || body->hitPoints <= 0) return nullptr;
    return body;
}

bool GameManager::PickupTraps() {
    return Pickup(trapInHand, maxTraps, &UIManager::trapsInHandText);
}

bool GameManager::PickupBait() {
    return Pickup(baitInHand, maxBait, &UIManager::baitInHandText);
}

bool GameManager::PickUpHealthKit() {
    return Pickup(healthkitInHand, maxHealthkit, &UIManager::healthkitsInHandText);
}

bool GameManager::PickupHungerItem() {
    return Pickup(hungerItemInHand, maxHungerItem, &UIManager::hungerItemInHandText);
}

bool GameManager::PickupThirstItem() {
    return Pickup(thirstItemInHand, maxThirstItem, &UIManager::thirstItemInHandText);
}

bool GameManager::PickupGoggle() {
    UIManager* hud = UIManager::instance();
    GameObject* button = hud != nullptr ? hud->goggleButtton.get() : nullptr;
    if (button == nullptr) {
        Log::Warning("goggles picked up, but the HUD has no goggle button");
        return false;
    }
    // The button's own visibility is the record of having goggles, so a second pair is refused
    // while it shows.
    if (button->activeSelf()) return false;
    button->SetActive(true);
    return true;
}

bool GameManager::MeatPickupHeal() {
    FirstPersonBody* body = LivingLocalBody();
    if (body == nullptr || body->hitPoints >= body->maximumHitPoints) return false;
    // A living body implies a local avatar, so myNetworkPlayer() needs no further null test here
    // or in the other uses below.
    myNetworkPlayer()->HealPlayer(kItemHeal);
    return true;
}

void GameManager::AddHealth() {
    FirstPersonBody* body = LivingLocalBody();
    if (healthkitInHand <= 0 || body == nullptr) return;
    // Tested before Used, so a player at full health keeps the kit.
    if (body->hitPoints >= body->maximumHitPoints) return;
    Used(healthkitInHand, fieldItemsUsed, &UIManager::healthkitsInHandText);
    myNetworkPlayer()->HealPlayer(kItemHeal);
}

void GameManager::UseHungerItem() {
    FirstPersonBody* body = LivingLocalBody();
    if (hungerItemInHand <= 0 || body == nullptr) return;
    // Points above 0 mean there is hunger to remove; at 0 the item stays in hand.
    if (body->hungerPoints <= 0 || !body->usePlayerHunger) return;
    Play(hungerItemUseSound);
    Used(hungerItemInHand, fieldItemsUsed, &UIManager::hungerItemInHandText);
    myNetworkPlayer()->HealHunger();
    ReportTutorialStep(kStepDelayNeeds, kStepHungerItem);
}

void GameManager::UseThirstItem() {
    FirstPersonBody* body = LivingLocalBody();
    if (thirstItemInHand <= 0 || body == nullptr) return;
    if (body->thirstPoints <= 0 || !body->usePlayerThirst) return;
    Play(thirstItemUseSound);
    Used(thirstItemInHand, fieldItemsUsed, &UIManager::thirstItemInHandText);
    myNetworkPlayer()->HealThirst();
    ReportTutorialStep(kStepDelayNeeds, kStepThirstItem);
}

void GameManager::SetPlayerTrapControl(bool value) {
    if (ItemPlacement* placement = LocalPlacement()) {
        placement->SetTrapControl(value);
    } else {
        Log::Warning("trap placement: the local body has no placement component");
    }
}

void GameManager::SetPlayerBaitControl(bool value) {
    if (ItemPlacement* placement = LocalPlacement()) {
        placement->SetBaitControl(value);
    } else {
        Log::Warning("bait placement: the local body has no placement component");
    }
}

// With two traps, the first call leaves one and returns with placement still on; the second leaves
// none and falls through to switch placement off. A call with no traps or without a living body
// also ends there, placing nothing.
void GameManager::SpawnTrap() {
    if (trapInHand > 0 && LivingLocalBody() != nullptr) {
        ReportTutorialStep(kStepDelayPlacing, kStepTrapPlaced);
        Play(trapPlacementSound);
        Used(trapInHand, fieldItemsUsed, &UIManager::trapsInHandText);
        myNetworkPlayer()->SpawnTrap();
        if (trapInHand > 0) return;
    }
    SetPlayerTrapControl(false);
}

void GameManager::SpawnBait() {
    if (baitInHand > 0 && LivingLocalBody() != nullptr) {
        ReportTutorialStep(kStepDelayPlacing, kStepBaitPlaced);
        Play(okButtonSound);
        Used(baitInHand, fieldItemsUsed, &UIManager::baitInHandText);
        myNetworkPlayer()->SpawnBait();
        // Placement stays on only while bait remains, as in SpawnTrap.
        if (baitInHand > 0) return;
    }
    SetPlayerBaitControl(false);
}

void GameManager::UseGoggle(bool status) {
    if (Camera* camera = HeighlightCamera.get()) camera->gameObject().SetActive(status);
    // Only switching on counts as a use, so an on and off pair adds 1.
    if (status) fieldItemsUsed = SaturatingAdd(fieldItemsUsed, 1);
    const NetworkClient& client = NetworkClient::Current();
    const std::string own = myTeam();
    if (const NetRoom* room = client.room()) {
        for (const auto& [actor, player] : room->players()) {
            NetworkPlayer* avatar = GetNetWorkPlayer(PlayerRef{actor});
            GameObject* highlight = avatar != nullptr ? avatar->SelectedHudElement() : nullptr;
            // Players without an avatar or highlight are passed over, and the loop goes on to the
            // rest.
            if (highlight == nullptr) continue;
            const std::optional<std::string> team = GetTeam(PlayerRef{actor});
            // A player with no team reads as "", which differs from any named team and is
            // therefore highlighted; if the local team is also "", the two count as the same team.
            const bool otherTeam = team.value_or("") != own;
            // Switching off hides every highlight, also of a player whose team changed
            // while the goggles were on.
            if (!status) {
                highlight->SetActive(false);
            } else if (otherTeam) {
                highlight->SetActive(true);
            }
        }
    }
    NetworkPlayer* local = myNetworkPlayer();
    if (local == nullptr || !local->playerEffect) return;
    if (GoggleFade* fade = local->GetComponent<GoggleFade>()) fade->StartFade(status);
}

}  // namespace pinehunt
