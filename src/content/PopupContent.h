#pragma once
// Scene content of the message windows and the rating prompt.
//
// BuildPopupWindows is called by the splash scene's builder: it makes the kept object
// "GenericPopup" with the two windows the game writes into, "popup" (heading, text and an
// OK button; stays until closed) and "smallPopup" (the same, used with automatic closing).
// BuildRatingPrompt is called by the menu scene's builder with the store host setting of
// the game-settings asset. Both open their own build, so Awake sees every field, and
// return the root object.

#include <string>

namespace pinehunt {

class GameObject;
class World;

namespace PopupContent {
// Object names inside each window, for tests and the autopilot.
inline constexpr const char* kHeading = "Heading";
inline constexpr const char* kDescription = "Description";
inline constexpr const char* kOkButton = "btn_ok";
inline constexpr const char* kRateButton = "btnRate";
inline constexpr const char* kNoButton = "btnNo";
inline constexpr const char* kRatingWindow = "RateUsWindow";
}  // namespace PopupContent

GameObject& BuildPopupWindows(World& world);
GameObject& BuildRatingPrompt(World& world, const std::string& storeHost);

}  // namespace pinehunt
