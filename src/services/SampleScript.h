#pragma once
// Test hooks that scene buttons may call: an interstitial, a rewarded ad without reward,
// a scene switch behind an interstitial, a native-ad object hidden for 5 seconds, and a
// rating occasion. Main loop; every hook is a scene binding.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;

class SampleScript : public Component {
  public:
    Ref<GameObject> nativeAd;

    void Start() override;  // logs the time since start-up

    void OnInterstitial();
    void OnRewarded();
    void OnSceneSwitch(const std::string& SceneName);
    // Hides the object now and shows it again 5 s later (a later call restarts the wait).
    void OnNAtivveAd(GameObject& native);
    void DelayEnableNative();
    // One rating occasion of the rating prompt.
    void OnRateUs();

    static constexpr float kNativeHiddenSeconds = 5;
};

}  // namespace pinehunt
