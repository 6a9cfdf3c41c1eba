#pragma once
// Fetches the remote configuration once per creation and keeps its one value, the latest
// published version text, in `version` (per device; "0.0.0" until a remote answer).
//
// Start runs the fetch routine: when the internet is reachable, initialise the services
// layer and sign in anonymously (a failure ends the routine without a fetch); then listen
// for the fetch-completed event, set the environment and fetch. The listener is removed
// when the component is destroyed, so a later creation never adds a second one. Every
// step runs on the main loop.

#include <string>

#include "platform/engine/Component.h"
#include "platform/remoteconfig/RemoteConfigService.h"

namespace pinehunt {

class RemoteConfig_Keys : public Component {
  public:
    std::string enviromentId;
    // The empty attributes sent with the fetch.
    ConfigValues userAttributes;
    ConfigValues appAttributes;

    // The device's latest published version text.
    static std::string version();
    static void version(std::string value);
    static constexpr const char* kDefaultVersion = "0.0.0";

    void Start() override;
    void OnDestroy() override;

    // The fetch-completed event's receiver.
    void ApplyRemoteSettings(const ConfigResponse& configResponse);

  private:
    Routine Fetch();
    // Waits for the services layer and the anonymous sign-in; false on a failure.
    Routine InitializeRemoteConfigAsync(bool* ok);

    unsigned listener_ = 0;
};

}  // namespace pinehunt
