/*
 * Turns typed key descriptions into reads and writes of the current device's preference store. A
 * key object holds only a name and its rules, never a value, so each read goes to the store and
 * copies of a key behave alike. Fixed keys are constants, while indexed ones are built on demand
 * by functions that join a prefix and numbers. Names, defaults and boolean rules together decide
 * how existing saves are read, so changing a name leaves the old value behind.
 */
#include "profile/StoredKeys.h"

#include "platform/engine/Prefs.h"

namespace pinehunt {

namespace {
std::string Indexed(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

// The default is passed as 1 or 0, so it reads the same under both rules. A stored 2 does not: it
// is true under NonZero and false under EqualsOne.
bool ReadFlag(const std::string& name, BoolRule rule, bool defaultValue) {
    const int stored = PlayerPrefs().GetInt(name, defaultValue ? 1 : 0);
    return rule == BoolRule::EqualsOne ? stored == 1 : stored != 0;
}
}  // namespace

// The clamp is not applied here: a value already in the store, or the default, is returned as it
// is.
int IntKey::Read() const {
    return PlayerPrefs().GetInt(name, defaultValue);
}

// With the clamp {2, 1}, 2 stays 2, while 1, 0 and -5 all become 1. A key without a clamp passes
// every value through.
int IntKey::Clamped(int value) const {
    if (clamp && value < clamp->below) return clamp->storedAs;
    return value;
}

void IntKey::Write(int value) const {
    PlayerPrefs().SetInt(name, Clamped(value));
}

float FloatKey::Read() const {
    return PlayerPrefs().GetFloat(name, defaultValue);
}
void FloatKey::Write(float value) const {
    PlayerPrefs().SetFloat(name, value);
}

bool FlagKey::Read() const {
    return ReadFlag(name, rule, defaultValue);
}
void FlagKey::Write(bool value) const {
    PlayerPrefs().SetInt(name, value ? 1 : 0);
}
// Under EqualsOne a raw status of 2 is kept in the store but reads back as false.
void FlagKey::WriteRaw(int value) const {
    PlayerPrefs().SetInt(name, value);
}

std::string StringKey::Read(const std::string& fallback) const {
    return PlayerPrefs().GetString(name, fallback);
}
void StringKey::Write(const std::string& value) const {
    PlayerPrefs().SetString(name, value);
}
bool StringKey::Exists() const {
    return PlayerPrefs().HasKey(name);
}

bool PresenceKey::Exists() const {
    return PlayerPrefs().HasKey(name);
}
// Save flushes the whole store, so other pending writes go out with this one.
void PresenceKey::MarkAndSave() const {
    PlayerPrefs().SetInt(name, 1);
    PlayerPrefs().Save();
}

namespace ProfileKeys {

constexpr IntClamp kNotNegative{0, 0};

// These constants hold strings and are built at start-up, so static initialisers in other source
// files must not rely on them being ready.
const IntKey Coins{"Coins", 10000, kNotNegative};
const FlagKey GameplayTutorial{"GameplayTutorial", BoolRule::NonZero, false};
const FlagKey PlayTutorialHuntOnline{"_PlayTutorialHuntOnline", BoolRule::NonZero, false};
const FlagKey IsSinglePlayer{"isSinglePlayer", BoolRule::EqualsOne, false};
const FlagKey PlayedGameOnce{"playedGameOnce", BoolRule::EqualsOne, false};
const FloatKey Volume{"Volume", 1.0f};
const FloatKey Sensitivity{"Sensitivity", 2.0f};
const IntKey HungerItem{"HungerItem", 0, kNotNegative};
const IntKey ThirstItem{"ThirstItem", 0, kNotNegative};
const IntKey Medkit{"Medkit", 0, kNotNegative};
const IntKey Trap{"Trap", 0, kNotNegative};
const IntKey Meatbait{"Meatbait", 0, kNotNegative};
const FlagKey NightVisionGogglesPurchased{"NightVisionGogglesPurchased", BoolRule::EqualsOne,
                                          false};
const IntKey CurrentWeaponEquipped{"_CurrentWeaponEquipped", 1, IntClamp{2, 1}};
const IntKey WeaponCount{"WeaponCount", 1, kNotNegative};
const IntKey CharacterEquipped{"_CharacterEquipped", 9, kNotNegative};
const FlagKey IsAutoRegion{"IsAutoRegion", BoolRule::EqualsOne, false};

// The underscore between the numbers keeps pairs apart: act 1, objective 12 gives
// "ObjectiveStatus_1_12" and act 11, objective 2 gives "ObjectiveStatus_11_2". Without it both
// would end in "112".
FlagKey ObjectiveStatus(int act, int objective) {
    return {Indexed("ObjectiveStatus_", act) + "_" + std::to_string(objective), BoolRule::EqualsOne,
            false};
}
FlagKey WeaponPurchased(int weapon) {
    return {Indexed("WeaponPurchased", weapon), BoolRule::EqualsOne, false};
}
FlagKey WeaponEquipped(int weapon) {
    return {Indexed("_WeaponEquipped", weapon), BoolRule::EqualsOne, false};
}
// The default belongs to the returned key, not to the store, so two callers passing different
// defaults read different values until one is written.
IntKey WeaponAmmo(int weapon, int defaultAmmo) {
    return {Indexed("Weapon", weapon), defaultAmmo, std::nullopt};
}
FlagKey CamoPurchased(int weapon, int camo) {
    return {Indexed("camoPurchased_", weapon) + "_" + std::to_string(camo), BoolRule::EqualsOne,
            false};
}
IntKey CurrentCamoEquipped(int weapon, int defaultCamo) {
    return {Indexed("currentCamoEquipped_", weapon), defaultCamo, std::nullopt};
}
FlagKey CharacterPurchased(int character) {
    return {Indexed("CharacterPurchased", character), BoolRule::EqualsOne, false};
}

const IntKey PlayerAge{"PlayerAge", 16, std::nullopt};
const IntKey IsConsentYes{"isConsentYes", -1, std::nullopt};
const FlagKey IsRated{"isRated", BoolRule::EqualsOne, false};
const IntKey Sound{"Sound", 0, std::nullopt};
const StringKey Username{"tovra.game.username"};
const StringKey LobbyRegion{"tovra.lobby.region"};
const StringKey NetworkUserId{"pinehunt.net.userid"};
const FlagKey MuteVoiceChat{"tovra.settings.mutevoicechat", BoolRule::EqualsOne, false};
// An absent key reads as true; only a stored value other than 1 turns it off.
const FlagKey AutoShoot{"AutoShoot", BoolRule::EqualsOne, true};
const IntKey QualityLevel{"qualityLevel", 0, std::nullopt};
const PresenceKey FirstQuality{"FirstQuality"};
const IntKey ThemeNumber{"themeNumber", 1, std::nullopt};
const IntKey PreviewedCharacter{"_PreviewedCharacter", 9, kNotNegative};
const IntKey CurrentWeapon{"_CurrentWeapon", 6, kNotNegative};
const IntKey PreviewedWeapon{"_PreviewedWeapon", 6, kNotNegative};
const FlagKey IsPositionChanged{"IsPositionChanged", BoolRule::EqualsOne, false};
// The trailing underscore is part of the literal name; no number is appended. The defaults 0 and 1
// keep the two indices distinct before anything is stored.
const IntKey DailyQuestIndex0{"DailyQuestIndex0_", 0, std::nullopt};
const IntKey DailyQuestIndex1{"DailyQuestIndex1_", 1, std::nullopt};
const IntKey QuestIndexInGame{"QuestIndexInGame", 1, std::nullopt};
const StringKey LastDailyTaskDate{"lastDailyTaskDate"};

// The number comes first, so button 3 uses "3positionX". Every default is 0, including the scales,
// so a reader must establish that a layout exists before applying these values.
ButtonLayoutKeys ButtonLayout(int button) {
    const std::string b = std::to_string(button);
    return {{b + "positionX", 0}, {b + "positionY", 0}, {b + "scaleX", 0},
            {b + "scaleY", 0},    {b + "scaleZ", 0},    {b + "Transparency", 0}};
}

// The prefix is joined as given, so any separator must be part of it: "daily_" with quest 2 gives
// "daily_quest_2".
FlagKey QuestComplete(const std::string& questPrefix, int quest) {
    return {questPrefix + Indexed("quest_", quest), BoolRule::EqualsOne, false};
}
// An absent key reads as `stepCount` rather than 0.
IntKey QuestCompleteCount(const std::string& questPrefix, int quest, int stepCount) {
    return {questPrefix + Indexed("CompleteCount_", quest), stepCount, std::nullopt};
}
FlagKey QuestReward(const std::string& questPrefix, int quest) {
    return {questPrefix + Indexed("questReward_", quest), BoolRule::EqualsOne, false};
}
FlagKey GameplayTutorialStep(int step) {
    return {Indexed("GameplayTutorialStep", step), BoolRule::NonZero, false};
}

}  // namespace ProfileKeys

}  // namespace pinehunt
