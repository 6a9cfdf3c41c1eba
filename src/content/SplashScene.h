#pragma once
// The splash scene "Splash" (build index 0), the game's first scene: the kept ad manager
// with the age window and the consent window, the main-loop hand-off, the reward dispatch
// and the remote-configuration fetch on the same kept object; the count-down window; and
// the popup windows. The builder binds the ad, analytics and reward ports (binder: the ad
// manager). Afterwards the ad manager loads its next scene ("Menu").
//
// RegisterSplashScene (called by whoever starts a phone from its first scene, beside
// RegisterGameContent) registers the scene and gives the device's advertising and
// remote-configuration services their settings (data/services.json). BuildVersionGate is
// for the menu scene's builder: the version gate with its upgrade window.

#include <string>

namespace pinehunt {

class Device;
class GameObject;
class World;

namespace SplashContent {
inline constexpr const char* kName = "Splash";
inline constexpr int kBuildIndex = 0;
// Object names, for tests and the simulator's players.
inline constexpr const char* kAdsManager = "AdsManager";
inline constexpr const char* kAgeWindow = "AgeConsent";
inline constexpr const char* kAgeSlider = "AgeSlider";
inline constexpr const char* kAgeCaption = "AgeValue";
inline constexpr const char* kAgeContinue = "btnContinue";
inline constexpr const char* kConsentWindow = "adsConsentPopup";
inline constexpr const char* kConsentYes = "btnYes";
inline constexpr const char* kConsentNo = "btnNo";
inline constexpr const char* kPrivacy = "btnPrivacy";
inline constexpr const char* kDelayWindow = "DelayAdsPopup";
inline constexpr const char* kDelayCounter = "Counter";
inline constexpr const char* kUpgradeWindow = "UpgradeWindow";
inline constexpr const char* kUpgradeButton = "btnUpdate";
inline constexpr const char* kUpgradeLater = "btnLater";
// The age slider's range and starting value.
inline constexpr float kAgeMin = 5;
inline constexpr float kAgeMax = 60;
inline constexpr float kAgeStart = 16;
}  // namespace SplashContent

void RegisterSplashScene(Device& device);
void BuildSplashScene(World& world);
GameObject& BuildVersionGate(World& world, const std::string& storeHost);

}  // namespace pinehunt
