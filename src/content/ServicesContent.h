#pragma once
// The settings of the phone's services, read from data/services.json: the ad manager's
// scene values (unit ids, switches, links, the next scene), the simulated ad network's
// behaviour, and the remote configuration (environment, reachability, delays and the
// published values of each environment). Parsed once per process and shared read-only;
// a malformed file stops the program with a message naming the file and the field.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ads/AdScript.h"
#include "platform/remoteconfig/RemoteConfigService.h"

namespace pinehunt {

struct AdsSettings {
    bool showLogs = true;
    std::string AppId, NativeID, BannerID, InterstitialID, RewardedVideoID;
    bool useRewardedInter = true;
    std::string RewardedInterID;
    bool UseAppOpenAd = true;
    std::string AppOpenAdID;
    std::string moreGamesLink, PrivacyPolicyLink;
    std::string nextSceneName = "Menu";
    float timeToLoadNextScene = 3;
    AdScript network;
};

struct RemoteConfigSettings {
    std::string enviromentId;
    RemoteConfigScript service;
};

struct ServicesSettings {
    AdsSettings ads;
    RemoteConfigSettings remoteConfig;

    static std::filesystem::path DefaultPath();
    static std::shared_ptr<const ServicesSettings> Shared();
};

struct ServicesSettingsLoad {
    std::shared_ptr<const ServicesSettings> settings;
    std::string error;
    explicit operator bool() const { return settings != nullptr; }
};
// `source` names the text in messages.
ServicesSettingsLoad ParseServicesSettings(const std::string& text, const std::string& source);

}  // namespace pinehunt
