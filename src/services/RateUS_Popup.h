#pragma once
// The rating prompt: asks the player to rate the game on every fourth occasion (with the
// default displayPopupAfter of 3) until the player has rated, and sends a rating player to
// the platform store's page of this application.
//
// One per run: the first instance created is kept across scenes; a later one destroys its
// own object in Awake. Fields are set by the scene builder before Awake.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;

class RateUS_Popup : public Component {
  public:
    // The device's kept prompt, or nullptr.
    static RateUS_Popup* instance();

    // Device key "isRated": true when it holds 1. Permanent once set.
    static bool isRated();
    static void isRated(bool value);

    int displayPopupAfter = 3;  // occasions skipped before the prompt shows
    Ref<GameObject> popUp;      // the rating window
    int rateUScount = 0;        // occasions since the last showing (run time only)
    // Scheme and host of the platform store, e.g. "https://store.example" (a setting).
    std::string storeHost;

    void Awake() override;
    void OnDestroy() override;

    // One rating occasion; true when the prompt was shown. Never shows once rated.
    bool CheckRateUS();
    // Rating window buttons: open the store page and remember the rating, or dismiss.
    void btnRateClick();
    void btnNoClick();

    // storeHost + "/store/apps/details?id=" + the application identifier (encoded).
    std::string StorePageUrl() const;
};

// Percent-encodes everything but unreserved characters, for a URL query value.
std::string EncodeQueryValue(const std::string& value);

}  // namespace pinehunt
