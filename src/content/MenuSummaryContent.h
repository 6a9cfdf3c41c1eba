#pragma once
// The menu's summary of the last match: BuildSummaryPanel makes the root "SummeryPanal"
// (its own canvas above the menu, the summary component, the coin sound) with the hidden
// window "summeryPopup": one row per kind of kill and for the in-game quest (count and
// coins), the total, and the buttons "btnRewarded" (double the total for a rewarded ad),
// "btnDone" and "btnCross" (close the window). The count-up texts are the six coin texts
// and the total, in the order of the rows. The menu scene's builder calls it; the main
// menu calls EnableSummeryPopup when it starts. Opens its own build.

namespace pinehunt {

class SummeryPanal;
class World;

namespace MenuSummaryContent {
inline constexpr const char* kRoot = "SummeryPanal";
inline constexpr const char* kPopup = "summeryPopup";
inline constexpr const char* kRewardedButton = "btnRewarded";
inline constexpr const char* kDoneButton = "btnDone";
inline constexpr const char* kCrossButton = "btnCross";
}  // namespace MenuSummaryContent

SummeryPanal& BuildSummaryPanel(World& world);

}  // namespace pinehunt
