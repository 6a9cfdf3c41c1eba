/*
 * Compares two dotted version texts once, a fixed delay after creation, and sets the window's
 * visibility from the result. The button handler works separately and builds the store address.
 */
#include "services/ConfigSetting.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "services/DottedVersion.h"
#include "services/RateUS_Popup.h"
#include "services/RemoteConfig_Keys.h"

namespace pinehunt {

void ConfigSetting::Awake() {
    Invoke("VersionCodeValue", kCompareAfterSeconds, [this] { VersionCodeValue(); });
}

void ConfigSetting::VersionCodeValue() {
    // An answer that arrives after this read is not compared by this call. Before a remote answer
    // the text is "0.0.0", older than a running 1.0, so the window is hidden.
    versionCode = RemoteConfig_Keys::version();
    const auto published = DottedVersion::Parse(versionCode);
    const auto running = DottedVersion::Parse(App().version);
    bool newer = false;
    if (!published || !running) {
        Log::Warning("version gate: cannot compare \"{}\" with \"{}\"; no newer version",
                     versionCode, App().version);
    } else {
        newer = *published > *running;
    }
    if (GameObject* window = PopUp.get()) window->SetActive(newer);
}

void ConfigSetting::UpdateGame() {
    App().OpenURL(storeHost + "/store/apps/details?id=" + EncodeQueryValue(App().identifier));
}

}  // namespace pinehunt
