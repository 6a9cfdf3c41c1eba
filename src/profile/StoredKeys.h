#pragma once
// The schema of the device key-value store: every key the game keeps, with its type,
// default, boolean read rule and write clamp. Each key object reads and writes the current
// device's store (PlayerPrefs()); nothing is flushed unless a key says so.
//
// Booleans are ints. A key reads true either when it holds exactly 1 (BoolRule::EqualsOne)
// or when it holds anything but 0 (BoolRule::NonZero); writers store 1 or 0.
// Indexed keys are a fixed prefix followed by decimal numbers without leading zeros.

#include <optional>
#include <string>

namespace pinehunt {

enum class BoolRule { EqualsOne, NonZero };

// Values below `below` are written as `storedAs`.
struct IntClamp {
    int below;
    int storedAs;
};

struct IntKey {
    std::string name;
    int defaultValue = 0;
    std::optional<IntClamp> clamp;

    int Read() const;
    // Applies the clamp, then writes.
    void Write(int value) const;
    int Clamped(int value) const;
};

struct FloatKey {
    std::string name;
    float defaultValue = 0;

    float Read() const;
    void Write(float value) const;
};

struct FlagKey {
    std::string name;
    BoolRule rule = BoolRule::EqualsOne;
    bool defaultValue = false;

    bool Read() const;
    // Stores 1 or 0.
    void Write(bool value) const;
    // Stores the int as given (the "stored unchanged" setters that take a status number).
    void WriteRaw(int value) const;
};

struct StringKey {
    std::string name;

    // The stored text, or `fallback` when absent.
    std::string Read(const std::string& fallback) const;
    void Write(const std::string& value) const;
    bool Exists() const;
};

// A key whose presence alone carries the meaning.
struct PresenceKey {
    std::string name;

    bool Exists() const;
    // Stores 1 and flushes the store.
    void MarkAndSave() const;
};

namespace ProfileKeys {

// Keys kept through Constants -------------------------------------------------------------
extern const IntKey Coins;
extern const FlagKey GameplayTutorial;        // non-zero
extern const FlagKey PlayTutorialHuntOnline;  // "_PlayTutorialHuntOnline", non-zero
extern const FlagKey IsSinglePlayer;          // "isSinglePlayer"
extern const FlagKey PlayedGameOnce;          // "playedGameOnce"
extern const FloatKey Volume;
extern const FloatKey Sensitivity;
extern const IntKey HungerItem;
extern const IntKey ThirstItem;
extern const IntKey Medkit;
extern const IntKey Trap;
extern const IntKey Meatbait;
extern const FlagKey NightVisionGogglesPurchased;
extern const IntKey CurrentWeaponEquipped;  // "_CurrentWeaponEquipped": below 2 stored as 1
extern const IntKey WeaponCount;
extern const IntKey CharacterEquipped;  // "_CharacterEquipped"
extern const FlagKey IsAutoRegion;

FlagKey ObjectiveStatus(int act, int objective);  // "ObjectiveStatus_" act "_" objective
FlagKey WeaponPurchased(int weapon);
FlagKey WeaponEquipped(int weapon);                       // "_WeaponEquipped" weapon
IntKey WeaponAmmo(int weapon, int defaultAmmo);           // "Weapon" weapon
FlagKey CamoPurchased(int weapon, int camo);              // "camoPurchased_" weapon "_" camo
IntKey CurrentCamoEquipped(int weapon, int defaultCamo);  // "currentCamoEquipped_" weapon
FlagKey CharacterPurchased(int character);

// Keys kept directly by other components ---------------------------------------------------
extern const IntKey PlayerAge;
extern const IntKey IsConsentYes;    // "isConsentYes": -1 = not asked yet
extern const FlagKey IsRated;        // "isRated"
extern const IntKey Sound;           // popups play their sound only when it holds 1
extern const StringKey Username;     // "tovra.game.username"
extern const StringKey LobbyRegion;  // "tovra.lobby.region"
// The device's own id at the room service, random, made once (the nickname is only shown).
extern const StringKey NetworkUserId;  // "pinehunt.net.userid"
extern const FlagKey MuteVoiceChat;    // "tovra.settings.mutevoicechat"
extern const FlagKey AutoShoot;        // default true
extern const IntKey QualityLevel;      // "qualityLevel"
extern const PresenceKey FirstQuality;
extern const IntKey ThemeNumber;         // "themeNumber"
extern const IntKey PreviewedCharacter;  // "_PreviewedCharacter"
extern const IntKey CurrentWeapon;       // "_CurrentWeapon"
extern const IntKey PreviewedWeapon;     // "_PreviewedWeapon"
extern const FlagKey IsPositionChanged;
extern const IntKey DailyQuestIndex0;  // "DailyQuestIndex0_"
extern const IntKey DailyQuestIndex1;  // "DailyQuestIndex1_"
extern const IntKey QuestIndexInGame;
// Its default, yesterday's date, is computed by the reader.
extern const StringKey LastDailyTaskDate;

// Saved layout of control button number `button`; a layout exists when the "positionX"
// key is present.
struct ButtonLayoutKeys {
    FloatKey positionX, positionY, scaleX, scaleY, scaleZ, transparency;
};
ButtonLayoutKeys ButtonLayout(int button);

FlagKey QuestComplete(const std::string& questPrefix, int quest);  // prefix "quest_" quest
IntKey QuestCompleteCount(const std::string& questPrefix, int quest, int stepCount);
FlagKey QuestReward(const std::string& questPrefix, int quest);  // prefix "questReward_" quest
FlagKey GameplayTutorialStep(int step);                          // non-zero

}  // namespace ProfileKeys

}  // namespace pinehunt
