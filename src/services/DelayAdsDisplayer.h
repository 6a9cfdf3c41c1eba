#pragma once
// A count-down window before an interstitial or app-open ad: ShowDelayAd shows the window,
// counts Delay, Delay-1, ... 0 one second each, hides it and shows the ad manager's loaded
// ad of that kind (nothing when none is loaded, or when there is no ad manager, logged).
//
// Kept across scenes. A display runs to its end once started; a second ShowDelayAd while
// one runs starts a second routine sharing `counter`. Main loop; fields set by the scene
// builder before Awake.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;
class Text;

class DelayAdsDisplayer : public Component {
  public:
    enum class AdType { interstitial = 0, openApp = 1 };

    static DelayAdsDisplayer* instance();

    Ref<GameObject> popup;
    Ref<Text> counterText;
    float sec1 = 1;  // the one-second wait
    float counter = 0;

    void Awake() override;
    void OnDestroy() override;

    // The third argument is not used.
    void ShowDelayAd(AdType adType, float Delay, bool flag);

  private:
    Routine CountDown(AdType adType, float delay);
};

}  // namespace pinehunt
