/*
 * Builds the first scene's objects and the menu's version gate in code. BuildSplashScene puts the
 * ad manager, its age and consent windows, the reward dispatch and the remote-configuration
 * component on one root, copies the parsed settings into them and binds the ports to them. Windows
 * start hidden and are handed to their owning component, whose methods the buttons call.
 * RegisterSplashScene must run beforehand for a device, since it gives the services their settings
 * and makes the scene known.
 */
#include "content/SplashScene.h"

#include "content/PopupContent.h"
#include "content/ServicesContent.h"
#include "content/UiWidgets.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Ui.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "profile/RewardedAdDispatch.h"
#include "services/AdsManager.h"
#include "services/ConfigSetting.h"
#include "services/DelayAdsDisplayer.h"
#include "services/MainThreadHandleWork.h"
#include "services/RemoteConfig_Keys.h"
#include "services/RewardPort.h"

namespace pinehunt {

namespace {

using namespace SplashContent;

using UiWidgets::Label;
using UiWidgets::Widget;

// The splash screen's texts are a size larger than the game's other screens.
constexpr int kTextSize = 28;

Button& LabelledButton(World& world, GameObject& parent, const std::string& name,
                       const std::string& caption) {
    return UiWidgets::CaptionedButton(world, parent, name, caption, kTextSize);
}

GameObject& Window(World& world, GameObject& parent, const std::string& name,
                   const std::string& heading) {
    GameObject& window = Widget(world, parent, name);
    window.GetComponent<RectTransform>()->setSizeDelta({720, 420});
    window.AddComponent<Image>().sprite = "ui_popup_panel";
    Label(world, window, PopupContent::kHeading, heading, kTextSize);
    // Hidden as the last step, so callers add their own contents to a window that is already
    // inactive.
    window.SetActive(false);
    return window;
}

void BuildAgeWindow(World& world, GameObject& canvas, AdsManager& ads) {
    Ref<AdsManager> owner(ads);
    GameObject& window = Window(world, canvas, kAgeWindow, "How old are you?");
    Text& caption = Label(world, window, kAgeCaption, "", kTextSize);
    GameObject& sliderObject = Widget(world, window, kAgeSlider);
    Slider& slider = sliderObject.AddComponent<Slider>();
    slider.setWholeNumbers(true);
    // The range is set before the value so that the start of 16 already lies between 5 and 60 when
    // it is assigned.
    slider.setMinValue(kAgeMin);
    slider.setMaxValue(kAgeMax);
    slider.SetValueWithoutNotify(kAgeStart);
    // Added after the start value, and the value is set without notifying, so OnAgeChange does not
    // run during building, while the manager's window fields below are still unset.
    slider.onValueChanged.AddListener([owner](float) {
        if (owner) owner->OnAgeChange();
    });
    LabelledButton(world, window, kAgeContinue, "CONTINUE").onClick.AddListener([owner] {
        if (owner) owner->CheckAge();
    });
    ads.AgeConsent = window;
    ads.AgeSlider = slider;
    ads.AgeValue = caption;
    // Because no change is notified at the start, this text has to be written by hand and must
    // agree with kAgeStart.
    caption.text = "I am 16 Years Old";
}

void BuildConsentWindow(World& world, GameObject& canvas, AdsManager& ads) {
    Ref<AdsManager> owner(ads);
    GameObject& window = Window(world, canvas, kConsentWindow, "Your data, your choice");
    Label(world, window, PopupContent::kDescription,
          "We show ads to keep the hunt free. May our partners use your data to show ads "
          "that suit you?",
          kTextSize);
    // The answer is passed as a number, 1 for yes and 0 for no. The privacy button below records
    // no answer, and none of the three listeners touches the window itself.
    LabelledButton(world, window, kConsentYes, "YES").onClick.AddListener([owner] {
        if (owner) owner->SetConsent(1);
    });
    LabelledButton(world, window, kConsentNo, "NO").onClick.AddListener([owner] {
        if (owner) owner->SetConsent(0);
    });
    LabelledButton(world, window, kPrivacy, "PRIVACY POLICY").onClick.AddListener([owner] {
        if (owner) owner->OnPrivacyPolicy();
    });
    ads.adsConsentPopup = window;
}

void BuildDelayDisplayer(World& world) {
    GameObject& root = world.Create("DelayAdsDisplayer");
    root.AddComponent<RectTransform>();
    // A canvas of its own at 110 sits under the ad manager's 120 and over the version gate's 95.
    root.AddComponent<Canvas>().sortingOrder = 110;
    DelayAdsDisplayer& delay = root.AddComponent<DelayAdsDisplayer>();
    GameObject& window = Window(world, root, kDelayWindow, "Ad in");
    delay.popup = window;
    delay.counterText = Label(world, window, kDelayCounter, "", kTextSize);
}

}  // namespace

void BuildSplashScene(World& world) {
    // The reference outlives the temporary pointer because Shared keeps its own static pointer to
    // the same object.
    const ServicesSettings& settings = *ServicesSettings::Shared();
    BuildScope build(world);
    BuildPopupWindows(world);

    GameObject& root = world.Create(kAdsManager);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = 120;  // the gate covers everything
    AdsManager& ads = root.AddComponent<AdsManager>();
    const AdsSettings& a = settings.ads;
    ads.showLogs = a.showLogs;
    ads.AppId = a.AppId;
    ads.NativeID = a.NativeID;
    ads.BannerID = a.BannerID;
    ads.InterstitialID = a.InterstitialID;
    ads.RewardedVideoID = a.RewardedVideoID;
    ads.useRewardedInter = a.useRewardedInter;
    ads.RewardedInterID = a.RewardedInterID;
    ads.UseAppOpenAd = a.UseAppOpenAd;
    ads.AppOpenAdID = a.AppOpenAdID;
    ads.moreGamesLink = a.moreGamesLink;
    ads.PrivacyPolicyLink = a.PrivacyPolicyLink;
    ads.nextSceneName = a.nextSceneName;
    ads.timeToLoadNextScene = a.timeToLoadNextScene;
    BuildAgeWindow(world, root, ads);
    BuildConsentWindow(world, root, ads);

    root.AddComponent<MainThreadHandleWork>();
    RewardedAdDispatch& dispatch = root.AddComponent<RewardedAdDispatch>();
    // Only the environment id goes to the component; the rest of the remote settings reaches the
    // device's service in RegisterSplashScene.
    root.AddComponent<RemoteConfig_Keys>().enviromentId = settings.remoteConfig.enviromentId;

    // The ad manager fills both arguments here, as the bound object and as the binder. The reward
    // port differs: the dispatch is bound, but the ad manager is still its binder. Both components
    // must exist by this point.
    adsPort.Bind(ads, ads);
    analyticsPort.Bind(ads, ads);
    rewardPort.Bind(dispatch, ads);

    BuildDelayDisplayer(world);
}

GameObject& BuildVersionGate(World& world, const std::string& storeHost) {
    BuildScope build(world);
    GameObject& root = world.Create("ConfigSetting");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = 95;
    ConfigSetting& gate = root.AddComponent<ConfigSetting>();
    gate.storeHost = storeHost;
    GameObject& window = Window(world, root, kUpgradeWindow, "NEW VERSION");
    Label(world, window, PopupContent::kDescription,
          "A new version of the hunt is out. Update to get the latest.", kTextSize);
    // The listeners hold Refs and test them on each click, so a click after the gate or window is
    // gone does nothing.
    Ref<ConfigSetting> owner(gate);
    LabelledButton(world, window, kUpgradeButton, "UPDATE").onClick.AddListener([owner] {
        if (owner) owner->UpdateGame();
    });
    Ref<GameObject> windowRef(window);
    // LATER only hides the window; the gate object and its component stay in place.
    LabelledButton(world, window, kUpgradeLater, "LATER").onClick.AddListener([windowRef] {
        if (windowRef) windowRef->SetActive(false);
    });
    gate.PopUp = window;
    return root;
}

void RegisterSplashScene(Device& device) {
    const ServicesSettings& settings = *ServicesSettings::Shared();
    // Both services are given their settings before the scene is registered. The builder itself is
    // only stored here and runs when the scene is built.
    AdService::Of(device).script() = settings.ads.network;
    RemoteConfigService::Of(device).script() = settings.remoteConfig.service;
    device.scenes().Register(kName, kBuildIndex, [](World& world) { BuildSplashScene(world); });
}

}  // namespace pinehunt
