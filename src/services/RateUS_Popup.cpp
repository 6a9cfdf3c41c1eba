/*
 * Counts rating occasions and shows the prompt when the count passes a threshold, unless the
 * stored flag says the player has rated. CheckRateUS drives the count, and the two button handlers
 * close the window. The flag lives in the device preferences, while the count lives in the
 * component and starts again with each run.
 */
#include "services/RateUS_Popup.h"

#include <fmt/format.h>

#include <limits>

#include "platform/engine/Application.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"

namespace pinehunt {

namespace {
const DeviceLocal<Ref<RateUS_Popup>> g_rateUsPopup;
constexpr const char* kRatedKey = "isRated";
constexpr const char* kStorePagePath = "/store/apps/details";

void Hide(const Ref<GameObject>& object) {
    if (GameObject* o = object.get()) o->SetActive(false);
}
}  // namespace

RateUS_Popup* RateUS_Popup::instance() {
    return g_rateUsPopup.get().get();
}

bool RateUS_Popup::isRated() {
    return PlayerPrefs().GetInt(kRatedKey, 0) == 1;
}
void RateUS_Popup::isRated(bool value) {
    PlayerPrefs().SetInt(kRatedKey, value ? 1 : 0);
}

void RateUS_Popup::Awake() {
    // The duplicate returns before it registers, so the first prompt keeps the slot; the check in
    // OnDestroy then stops the duplicate from clearing it.
    if (instance() != nullptr && instance() != this) {
        Destroy(gameObject());
        return;
    }
    g_rateUsPopup.get() = Ref<RateUS_Popup>(this);
    DontDestroyOnLoad(gameObject());
}

void RateUS_Popup::OnDestroy() {
    if (instance() == this) g_rateUsPopup.get().reset();
}

bool RateUS_Popup::CheckRateUS() {
    if (isRated()) return false;
    // Stops at the largest int, because going past it would be signed overflow.
    if (rateUScount < std::numeric_limits<int>::max()) ++rateUScount;
    // With a threshold of 3, counts 1, 2 and 3 return here; the fourth call makes it 4, shows the
    // prompt and resets the count. A threshold of 0 shows it on every call until rated.
    if (displayPopupAfter >= rateUScount) return false;
    rateUScount = 0;
    if (GameObject* window = popUp.get()) {
        window->SetActive(true);
    } else {
        Log::Error("rating prompt has no window");
    }
    return true;
}

std::string RateUS_Popup::StorePageUrl() const {
    return storeHost + kStorePagePath + "?id=" + EncodeQueryValue(App().identifier);
}

void RateUS_Popup::btnRateClick() {
    // Without a host the flag stays unset, so the prompt can come back later.
    if (storeHost.empty()) {
        Log::Error("rating prompt has no store host; the store page is not opened");
    } else {
        App().OpenURL(StorePageUrl());
        // Set on opening the page; whether the player rates there is not known here.
        isRated(true);
    }
    Hide(popUp);
}

void RateUS_Popup::btnNoClick() {
    Hide(popUp);
}

std::string EncodeQueryValue(const std::string& value) {
    std::string out;
    // Unsigned, so bytes above 127 give two hex digits instead of a negative number: a space
    // becomes %20, and a UTF-8 "é" becomes %C3%A9.
    for (const unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += fmt::format("%{:02X}", c);
        }
    }
    return out;
}

}  // namespace pinehunt
