#pragma once
// A phone with the ad manager as the splash scene makes it, without the game's content:
// a "Splash" scene (build index 0) holding the kept ad manager with its age and consent
// windows, the main-loop hand-off and a reward dispatch that records what it is given,
// and an empty "Menu" (build index 1). The ad network is scripted to be certain (every
// load fills after 1 s, every show is watched to its end) unless a test changes it.

#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/engine/Engine.h"
#include "services/AdsManager.h"
#include "services/MainThreadHandleWork.h"
#include "services/RewardPort.h"
#include "support/CertainAdScript.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {

// Records every reward and failed show the hand-off delivers, with where and when.
class RecordingRewards : public Component, public RewardPort {
  public:
    struct Grant {
        std::string rewardType;
        int reward = 0;
        bool failed = false;
        bool userClosedAd = false;
        std::thread::id thread;
        int frame = 0;
    };
    std::vector<Grant> grants;

    void RewardedAd(const std::string& rewardType, int reward) override {
        grants.push_back(
            {rewardType, reward, false, false, std::this_thread::get_id(), Time::frameCount()});
    }
    void RewardedAdFailedShow(const std::string& rewardType, int reward,
                              bool userClosedAd) override {
        grants.push_back({rewardType, reward, true, userClosedAd, std::this_thread::get_id(),
                          Time::frameCount()});
    }
    int Rewards() const {
        int n = 0;
        for (const Grant& g : grants)
            n += g.failed ? 0 : 1;
        return n;
    }
    int Failures() const { return static_cast<int>(grants.size()) - Rewards(); }
};

struct AdsWorldOptions {
    int consent = 1;  // the stored answer; -1 for a first run
    int age = 20;
    bool useAppOpen = true;
    bool useRewardedInter = true;
    bool withHandOff = true;
};

class AdsWorld {
  public:
    explicit AdsWorld(AdsWorldOptions options = {}) : options_(options) {
        t.device().prefs().SetInt("isConsentYes", options.consent);
        t.device().prefs().SetInt("PlayerAge", options.age);
        AdService::Of(t.device()).script() = CertainAdNetwork();
        t->scenes().Register("Splash", 0, [this](World& world) { Build(world); });
        t->scenes().Register("Menu", 1, [](World& world) { world.Create("menu"); });
    }

    // Loads the splash scene; the ad manager starts on the frame after.
    void Open() {
        t->scenes().LoadScene("Splash");
        t.Frame();
        t.Frame();
    }
    // Opens, lets the service start and every first load complete.
    void OpenAndLoad() {
        Open();
        t.Advance(2);
    }

    AdService& service() { return AdService::Of(t.device()); }
    const std::string& scene() { return t->scenes().activeScene().name; }
    int Loads(AdKind kind) { return service().stats().loadsRequested[static_cast<size_t>(kind)]; }

    TestDevice t;
    AdsManager* ads = nullptr;
    RecordingRewards* rewards = nullptr;
    MainThreadHandleWork* handOff = nullptr;
    Slider* ageSlider = nullptr;
    Text* ageCaption = nullptr;

  private:
    void Build(World& world) {
        BuildScope build(world);
        GameObject& root = world.Create("AdsManager");
        ads = &root.AddComponent<AdsManager>();
        ads->PrivacyPolicyLink = "https://example.test/privacy";
        ads->nextSceneName = "Menu";
        ads->UseAppOpenAd = options_.useAppOpen;
        ads->useRewardedInter = options_.useRewardedInter;
        GameObject& age = world.Create("AgeConsent");
        age.transform().SetParent(&root.transform(), false);
        age.SetActive(false);
        ageSlider = &age.AddComponent<Slider>();
        ageSlider->setWholeNumbers(true);
        ageSlider->setMinValue(5);
        ageSlider->setMaxValue(60);
        ageSlider->SetValueWithoutNotify(16);
        ageCaption = &age.AddComponent<Text>();
        Ref<AdsManager> owner(*ads);
        ageSlider->onValueChanged.AddListener([owner](float) {
            if (owner) owner->OnAgeChange();
        });
        ads->AgeConsent = age;
        ads->AgeSlider = *ageSlider;
        ads->AgeValue = *ageCaption;
        GameObject& consent = world.Create("adsConsentPopup");
        consent.transform().SetParent(&root.transform(), false);
        consent.SetActive(false);
        ads->adsConsentPopup = consent;
        if (options_.withHandOff) handOff = &root.AddComponent<MainThreadHandleWork>();
        rewards = &root.AddComponent<RecordingRewards>();
        adsPort.Bind(*ads, *ads);
        analyticsPort.Bind(*ads, *ads);
        rewardPort.Bind(*rewards, *ads);
    }

    AdsWorldOptions options_;
};

}  // namespace pinehunt::testing
