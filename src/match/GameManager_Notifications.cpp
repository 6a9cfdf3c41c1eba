// The match manager's notification channels (side messages, the centre message) and its
// ad and analytics requests.

#include <string>

#include "match/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt {

namespace {

constexpr const char* kHideCenter = "DisableCenterNoticification";

// Each side-message slot has its own pending hide, so a slot shown again after it was
// hidden early is never cut short by an older timer.
std::string HideSideSlotName(size_t slot) {
    return "HideSideNoticification" + std::to_string(slot);
}

void LogAnalytics(const std::string& event) {
    analyticsPort.Get().LogEvent(event);
}

}  // namespace

void GameManager::ShowSideNoticification(const std::string& message, Color textColor) {
    for (size_t slot = 0; slot < SideNoticification.size(); ++slot) {
        Text* text = SideNoticification[slot].get();
        if (text == nullptr || text->gameObject().activeSelf()) continue;
        text->transform().SetAsLastSibling();
        text->text = message;
        text->color = textColor;
        text->gameObject().SetActive(true);
        const std::string hide = HideSideSlotName(slot);
        CancelInvoke(hide);
        Invoke(hide, kSideMessageSeconds, [this, slot] {
            if (slot >= SideNoticification.size()) return;
            if (Text* shown = SideNoticification[slot].get()) shown->gameObject().SetActive(false);
        });
        return;
    }
    // Every slot is showing a message: this one is dropped.
}

void GameManager::ShowSideNoticification(const std::string& message) {
    ShowSideNoticification(message, Color::white());
}

void GameManager::ShowCenterNoticification(const std::string& message) {
    if (!Constants::IsGameplayTutorialComplete()) return;
    Text* text = CenterNoticification.get();
    if (text == nullptr) return;
    text->text = message;
    CancelInvoke(kHideCenter);
    Invoke(kHideCenter, kCenterMessageSeconds, [this] { DisableCenterNoticification(); });
    // Hidden and shown again, so a message replacing another starts its appearance anew.
    text->gameObject().SetActive(false);
    text->gameObject().SetActive(true);
}

void GameManager::DisableCenterNoticification() {
    if (Text* text = CenterNoticification.get()) text->gameObject().SetActive(false);
}

void GameManager::ShowAd() {
    adsPort.Get().ShowAds(false);
}

void GameManager::MasterRestrictedShowAd(const std::string& logevent) {
    if (NetworkClient::Current().offlineMode()) ShowAd();
    switch (GetGameMode()) {
        case GameMode::IAMBIGFOOT:
            LogAnalytics("offline_" + logevent);
            break;
        case GameMode::COOPS:
            LogAnalytics("COOP_CL_" + logevent);
            break;
    }
}

void GameManager::LogEvent(const std::string& log) {
    switch (GetGameMode()) {
        case GameMode::IAMBIGFOOT:
            LogAnalytics("offline_" + log);
            break;
        case GameMode::COOPS:
            LogAnalytics("COOP_" + log);
            break;
    }
}

}  // namespace pinehunt
