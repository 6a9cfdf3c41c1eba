#pragma once
// The menu's summary of the last match: what each kind of kill and the in-game quest
// earned, counted up on screen, with an offer to double the total for a rewarded ad.
//
// Nothing happens unless a match has set Constants' cameFromGameplay (it is never
// cleared, so after the first match the summary shows on every menu start).
//
// Awake (the panel is created, fields set by the scene builder): the texts are filled from
// the run-wide tallies of Constants, `totalReward` is their sum, and every text of
// `CoinCounterText` hands its value to `textCounter` (its count-up target) and reads "0".
//
// EnableSummeryPopup (the main menu, when it starts): shows `summeryPopup` and starts the
// count-up TextDisplayer(10):
//   1. 3 s wait;
//   2. each counter in turn, from 0 to its target: the step is 500 above 5000, 200 above
//      2000, 100 above 1000, 50 above 500, otherwise the step already in use (`speed` at
//      first, so a small counter after a large one keeps the large step). Every 0.05 s the
//      count grows by the step and is shown, with the coin sound, while the target is at
//      least count + step; then the target itself is shown (coin sound) and 1 s passes.
//      The first step is always shown, so a counter below its step flashes the step once;
//   3. `btnCross` shows, and `rewardedButton` (a rewarded ad is ready) or `doneButton`;
//   4. 2 s later the tallies of Constants go back to 0, and, when the device is in a room,
//      the local player's nine kill values are sent as 0.
// The routine belongs to this panel and ends with it (leaving the menu early skips the
// rest, tallies included).
//
// DoubleReward (the rewarded button): asks the ad manager for a rewarded ad of reward type
// "doubleReward" worth `totalReward`. Accepted: `totalcoin` shows twice the total, the
// rewarded button hides and the done button shows; the coins themselves come from the
// reward dispatch when the ad completes. Refused or no ad manager: the offer stays.
//
// Sums saturate at the int32 range; a counter text that is not a whole number counts as
// 0 (logged).

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;
class Text;
class AudioSource;

class SummeryPanal : public Component {
  public:
    // Coins per kill of each kind, as the summary counts them.
    static constexpr int32_t kCoinsPerBear = 500;
    static constexpr int32_t kCoinsPerFeralPig = 250;
    static constexpr int32_t kCoinsPerWolf = 500;
    static constexpr int32_t kCoinsPerPlayer = 500;

    // Texts (declared order).
    Ref<Text> monsterKilled;
    Ref<Text> playerKilled;
    Ref<Text> feralPigKilled;
    Ref<Text> bearKilled;
    Ref<Text> wolfKilled;
    Ref<Text> questCompleted;
    Ref<Text> coinMonsterKilled;
    Ref<Text> coinPlayerKilled;
    Ref<Text> coinFeralPigKilled;
    Ref<Text> coinBearKilled;
    Ref<Text> coinwolfKilled;
    Ref<Text> coinQuestCompleted;
    Ref<Text> totalcoin;
    // Objects.
    Ref<GameObject> summeryPopup;
    Ref<GameObject> rewardedButton;
    Ref<GameObject> doneButton;
    Ref<GameObject> btnCross;
    // The texts that count up, and their targets (read from them in Awake).
    std::vector<Ref<Text>> CoinCounterText;
    std::vector<int32_t> textCounter;
    int32_t totalReward = 0;
    Ref<AudioSource> coin;

    void Awake() override;

    void EnableSummeryPopup();
    void DoubleReward();
    Routine TextDisplayer(int32_t speed);

    // The step the count-up uses for a counter with target `target` when `current` is the
    // step in use.
    static int32_t CountStep(int32_t target, int32_t current);

  private:
    void FillFromTallies();
    void TakeCounterTargets();
    void PlayCoin();
    void ResetTallies();
};

}  // namespace pinehunt
