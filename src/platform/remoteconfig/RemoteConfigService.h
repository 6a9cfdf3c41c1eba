#pragma once
// The simulated remote-configuration service of one device: the services layer with its
// initialisation and anonymous sign-in, environments, and a fetch answered with an origin
// (remote, cached or default) through the fetch-completed event. The published values and
// the service's behaviour (reachability, delays, failures, a forced origin) come from the
// script, which content fills from a settings file.
//
// Main loop only. Tasks and fetches complete on unscaled virtual time, at the start of a
// frame (before the components run), so a routine waiting on a task resumes that frame.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Device.h"
#include "platform/engine/Event.h"

namespace pinehunt {

enum class ConfigOrigin { Default, Cached, Remote };
const char* ConfigOriginName(ConfigOrigin origin);

using ConfigValues = std::map<std::string, std::string>;

struct ConfigResponse {
    ConfigOrigin origin = ConfigOrigin::Default;
    ConfigValues values;
    // Typed reads: the value under `key`, or `defaultValue` when there is none or when it
    // does not read as the type (the whole text must be a number, or "true"/"false").
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;
};

// An asynchronous step of the services layer; poll `done`, then `failed`.
struct ServiceTask {
    bool done = false;
    bool failed = false;
    std::string error;
};

struct RemoteConfigScript {
    bool internetReachable = true;
    float initializeSeconds = 0.2f;
    float signInSeconds = 0.3f;
    float fetchSeconds = 0.5f;
    bool failInitialize = false;
    bool failSignIn = false;
    // An offline fetch is answered from the cache when there is one, else with defaults.
    bool cacheAvailable = false;
    // Every answer has this origin (failure injection), when set.
    std::optional<ConfigOrigin> forcedOrigin;
    // Environment id → published key → value.
    std::map<std::string, ConfigValues> published;
};

class RemoteConfigService : public DeviceService {
  public:
    static RemoteConfigService& Of(Device& device) { return device.Service<RemoteConfigService>(); }

    RemoteConfigScript& script() { return script_; }

    bool internetReachable() const { return script_.internetReachable; }
    std::shared_ptr<const ServiceTask> InitializeServices();
    bool servicesInitialized() const { return initialized_; }
    bool isSignedIn() const { return signedIn_; }
    std::shared_ptr<const ServiceTask> SignInAnonymously();

    // Fires once per fetch with its answer.
    Event<const ConfigResponse&> fetchCompleted;
    void SetEnvironmentID(std::string environmentId) { environment_ = std::move(environmentId); }
    const std::string& environmentId() const { return environment_; }
    // User and application attributes travel with the request; the simulation ignores them.
    void FetchConfigs(const ConfigValues& userAttributes, const ConfigValues& appAttributes);
    int fetchCount() const { return fetches_; }

    void OnFrameBegin() override;

  private:
    struct Pending {
        double due;
        std::shared_ptr<ServiceTask> task;  // null for a fetch
        bool fails;
        enum class Step { Initialize, SignIn, Fetch } step;
        std::string environment;
    };
    ConfigResponse Answer(const std::string& environment) const;
    double Now() const;

    RemoteConfigScript script_;
    std::string environment_;
    bool initialized_ = false;
    bool signedIn_ = false;
    int fetches_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace pinehunt
