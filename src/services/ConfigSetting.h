#pragma once
// The version gate: 5 s after it is created, compares the fetched published version
// (RemoteConfig_Keys::version) with the running application's and shows the upgrade
// window when the published one is newer, hiding it otherwise. A text that does not parse
// counts as no newer version. The window's button (UpdateGame) opens the application's
// page in the platform store. Main loop; fields set by the scene builder before Awake.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;

class ConfigSetting : public Component {
  public:
    std::string versionCode;  // the fetched version at the time of the comparison
    Ref<GameObject> PopUp;    // the upgrade window
    // Scheme and host of the platform store (a setting), e.g. "https://store.example".
    std::string storeHost;

    static constexpr float kCompareAfterSeconds = 5;

    void Awake() override;  // schedules VersionCodeValue
    void VersionCodeValue();
    void UpdateGame();
};

}  // namespace pinehunt
