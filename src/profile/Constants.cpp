/*
 * This is a thin front for the profile: an overload without arguments reads a stored key, and the
 * one with a value writes it. Coins go through CoinLedger instead of their key, so that listeners
 * hear of each change. Per-weapon, per-character and per-objective entries build their key from
 * the indices at each call. The values of the current run live apart from the store, in a
 * per-device struct reached through run().
 */
#include "profile/Constants.h"

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SaturatingMath.h"
#include "profile/CoinLedger.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace K = ProfileKeys;

namespace {
const DeviceLocal<Constants::RunValues> g_run;
// Used when the caller names no default, and by the setter, which needs one to build the key.
constexpr int kDefaultWeaponAmmo = 12;
}  // namespace

int Constants::Coins() {
    return CoinLedger::Balance();
}
// Subject to the ledger's rule: calling this from a coin listener while it is being told stops the
// program.
void Constants::Coins(int value) {
    CoinLedger::Set(value);
}

bool Constants::PlayedGameOnce() {
    return K::PlayedGameOnce.Read();
}
void Constants::PlayedGameOnce(bool value) {
    K::PlayedGameOnce.Write(value);
}
bool Constants::IsGameplayTutorialComplete() {
    return K::GameplayTutorial.Read();
}
void Constants::IsGameplayTutorialComplete(bool value) {
    K::GameplayTutorial.Write(value);
}
bool Constants::PlayTutorialHuntOnline() {
    return K::PlayTutorialHuntOnline.Read();
}
void Constants::PlayTutorialHuntOnline(bool value) {
    K::PlayTutorialHuntOnline.Write(value);
}
bool Constants::IsSinglePlayer() {
    return K::IsSinglePlayer.Read();
}
// This stored flag and IsOnlineGame, which looks at the run's game mode, are independent: setting
// one does not change the other.
void Constants::IsSinglePlayer(bool value) {
    K::IsSinglePlayer.Write(value);
}
float Constants::Volume() {
    return K::Volume.Read();
}
// No range is applied at this level; the value goes to the key as given.
void Constants::Volume(float value) {
    K::Volume.Write(value);
}
float Constants::Sensitivity() {
    return K::Sensitivity.Read();
}
void Constants::Sensitivity(float value) {
    K::Sensitivity.Write(value);
}
int Constants::HungerItem() {
    return K::HungerItem.Read();
}
void Constants::HungerItem(int value) {
    K::HungerItem.Write(value);
}
int Constants::ThirstItem() {
    return K::ThirstItem.Read();
}
void Constants::ThirstItem(int value) {
    K::ThirstItem.Write(value);
}
int Constants::Medkit() {
    return K::Medkit.Read();
}
// The item setters take the new total, not a difference: to use one of 3 medkits, the caller
// writes 2.
void Constants::Medkit(int value) {
    K::Medkit.Write(value);
}
int Constants::Trap() {
    return K::Trap.Read();
}
void Constants::Trap(int value) {
    K::Trap.Write(value);
}
int Constants::Meatbait() {
    return K::Meatbait.Read();
}
void Constants::Meatbait(int value) {
    K::Meatbait.Write(value);
}
bool Constants::NightVisionGogglesPurchased() {
    return K::NightVisionGogglesPurchased.Read();
}
void Constants::NightVisionGogglesPurchased(bool value) {
    K::NightVisionGogglesPurchased.Write(value);
}
int Constants::CurrentWeaponEquipped() {
    return K::CurrentWeaponEquipped.Read();
}
void Constants::CurrentWeaponEquipped(int value) {
    K::CurrentWeaponEquipped.Write(value);
}
int Constants::WeaponCount() {
    return K::WeaponCount.Read();
}
void Constants::WeaponCount(int value) {
    K::WeaponCount.Write(value);
}
int Constants::CharacterEquipped() {
    return K::CharacterEquipped.Read();
}
void Constants::CharacterEquipped(int value) {
    K::CharacterEquipped.Write(value);
}
bool Constants::IsAutoRegion() {
    return K::IsAutoRegion.Read();
}
void Constants::IsAutoRegion(bool value) {
    K::IsAutoRegion.Write(value);
}

bool Constants::IsOnlineGame() {
    // The answer follows the mode of the current run, so it can change without any write to the
    // store.
    const GameMode mode = run().currentGameMode;
    return mode == GameMode::coops || mode == GameMode::IamBigfoot;
}

bool Constants::GetObjectiveStatus(int32_t ActNumber, int32_t ObjectiveNumber) {
    return K::ObjectiveStatus(ActNumber, ObjectiveNumber).Read();
}
void Constants::SetObjectiveStatus(int32_t ActNumber, int32_t ObjectiveNumber, int32_t status) {
    // The status goes in as a raw int, while GetObjectiveStatus reads the same key as a bool.
    K::ObjectiveStatus(ActNumber, ObjectiveNumber).WriteRaw(status);
    // Among the setters here, this one alone asks for a save at once.
    PlayerPrefs().Save();
}

bool Constants::IsCamoPurchased(int32_t weaponIndex, int32_t camoIndex) {
    return K::CamoPurchased(weaponIndex, camoIndex).Read();
}
void Constants::SetCamoPurchase(int32_t weaponIndex, int32_t camoIndex) {
    // A camouflage can only be marked as bought here; unlike weapons and characters, it has no
    // status argument to take that back.
    K::CamoPurchased(weaponIndex, camoIndex).Write(true);
}

int Constants::GetCurrentCamoEquipped(int32_t Weapon, int32_t defaultCamo) {
    const IntKey key = K::CurrentCamoEquipped(Weapon, defaultCamo);
    // Reading has a side effect: if the key is absent, the default is written first, so afterwards
    // HasKey finds it and a later call does not write its own default.
    if (!PlayerPrefs().HasKey(key.name)) key.Write(defaultCamo);
    return key.Read();
}
void Constants::SetCurrentCamoEquipped(int32_t Weapon, int32_t Camo) {
    // The second argument is the key's default; the camouflage itself serves, as no other default
    // is known here and the value is written at once.
    K::CurrentCamoEquipped(Weapon, Camo).Write(Camo);
}

int Constants::GetWeaponAmmo(int32_t weaponIndex, int32_t defaultAmmo) {
    // The default is only handed to the key; unlike the camouflage getter, this one does not write
    // it itself.
    return K::WeaponAmmo(weaponIndex, defaultAmmo).Read();
}
int Constants::GetWeaponAmmo(int32_t weaponIndex) {
    return GetWeaponAmmo(weaponIndex, kDefaultWeaponAmmo);
}
// The ammunition comes first and the weapon second, the reverse of the getter. Both are int32_t,
// so swapped arguments compile and write to another weapon's key.
void Constants::SetWeaponAmmo(int32_t ammo, int32_t weaponIndex) {
    K::WeaponAmmo(weaponIndex, kDefaultWeaponAmmo).Write(ammo);
}

bool Constants::IsWeaponPurchased(int32_t weaponIndex) {
    return K::WeaponPurchased(weaponIndex).Read();
}
void Constants::SetWeaponPurchaseStatus(int32_t weaponIndex, int32_t status) {
    // Purchase and equip status are separate keys: writing one leaves the other as it was, and
    // equipping does not check for a purchase.
    K::WeaponPurchased(weaponIndex).WriteRaw(status);
}
bool Constants::IsWeaponEquipped(int32_t weaponIndex) {
    return K::WeaponEquipped(weaponIndex).Read();
}
void Constants::SetWeaponEquipStatus(int32_t weaponIndex, int32_t status) {
    K::WeaponEquipped(weaponIndex).WriteRaw(status);
}
bool Constants::IsCharacterPurchased(int32_t characterIndex) {
    return K::CharacterPurchased(characterIndex).Read();
}
void Constants::SetCharacterPurchaseStatus(int32_t characterIndex, int32_t status) {
    K::CharacterPurchased(characterIndex).WriteRaw(status);
}

Constants::RunValues& Constants::run() {
    // The caller gets a reference to the current device's own values, so assignments through it
    // take effect directly. Fetch it again after switching devices.
    return g_run.get();
}

void Constants::ResetMatchTallies() {
    // Only the tallies listed here are cleared; other run values, such as currentGameMode,
    // survive. A new per-match tally must be added to this list, or it carries over into the next
    // match.
    RunValues& r = run();
    r.killCountFeralPig = r.killCountWolf = r.killCountBear = r.killCountPlayer = 0;
    r.questCompletedCount = r.questCompletedCash = 0;
    r.monsterKilledCash = 0;
    r.bigfootKillCount = r.gollemKillCount = r.warewolfKillCount = r.deamonLoardKillCount = 0;
}

}  // namespace pinehunt
