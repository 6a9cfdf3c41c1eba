/*
 * Signs in to the configuration service, requests a fetch and stores the version text from the
 * answer. Start launches Fetch, which awaits the sign-in routine; the answer comes back later
 * through the fetchCompleted event to ApplyRemoteSettings. The version is kept per device outside
 * the component, so it can be read without one and outlasts its destruction.
 */
#include "services/RemoteConfig_Keys.h"

#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"

namespace pinehunt {

namespace {
const DeviceLocal<std::string> g_version{std::string(RemoteConfig_Keys::kDefaultVersion)};

RemoteConfigService& Service() {
    return RemoteConfigService::Of(Device::current());
}
}  // namespace

std::string RemoteConfig_Keys::version() {
    return g_version.get();
}
void RemoteConfig_Keys::version(std::string value) {
    g_version.get() = std::move(value);
}

void RemoteConfig_Keys::Start() {
    StartCoroutine(Fetch());
}

void RemoteConfig_Keys::OnDestroy() {
    // The callback captures this component, so it must be removed before the component goes. Zero
    // means that none is registered.
    if (listener_ != 0) Service().fetchCompleted.RemoveListener(listener_);
    listener_ = 0;
}

// The outcome goes through `ok`, which must stay valid until the routine ends; Fetch keeps it in
// its own coroutine frame while it waits.
Routine RemoteConfig_Keys::InitializeRemoteConfigAsync(bool* ok) {
    RemoteConfigService& service = Service();
    auto initialized = service.InitializeServices();
    // Polls once per frame, so the main loop keeps running while the service works.
    while (!initialized->done)
        co_await NextFrame{};
    if (initialized->failed) {
        Log::Warning("remote config: services layer failed: {}", initialized->error);
        *ok = false;
        co_return;
    }
    // An existing sign-in is reused.
    if (!service.isSignedIn()) {
        auto signIn = service.SignInAnonymously();
        while (!signIn->done)
            co_await NextFrame{};
        if (signIn->failed) {
            Log::Warning("remote config: anonymous sign-in failed: {}", signIn->error);
            *ok = false;
            co_return;
        }
        Log::Info("Anonymus sign in ");
    }
    *ok = true;
}

Routine RemoteConfig_Keys::Fetch() {
    RemoteConfigService& service = Service();
    // Without internet only the initialisation is skipped; the fetch below is still requested.
    if (service.internetReachable()) {
        bool ok = false;
        co_await InitializeRemoteConfigAsync(&ok);
        if (!ok) co_return;
    }
    // Registered before the fetch so that its completion cannot be missed. The check keeps a
    // repeated run from adding a second listener.
    if (listener_ == 0) {
        listener_ = service.fetchCompleted.AddListener(
            [this](const ConfigResponse& response) { ApplyRemoteSettings(response); });
    }
    service.SetEnvironmentID(enviromentId);
    service.FetchConfigs(userAttributes, appAttributes);
}

void RemoteConfig_Keys::ApplyRemoteSettings(const ConfigResponse& configResponse) {
    switch (configResponse.origin) {
        case ConfigOrigin::Remote: {
            std::string fetched;
            // Joins the pairs for the log in the form "a=1, b=2".
            for (const auto& [key, value] : configResponse.values)
                fetched += (fetched.empty() ? "" : ", ") + key + "=" + value;
            Log::Info("remote config fetched: {}", fetched);
            // The default is passed as the fallback, so an answer without this key does not keep
            // the earlier text.
            version(configResponse.GetString("version", kDefaultVersion));
            break;
        }
        // Leaves the stored version as it is, unlike the default case, which resets it.
        case ConfigOrigin::Cached:
            Log::Info("Cached values loaded");
            break;
        case ConfigOrigin::Default:
            Log::Info("Default values will be returned");
            version(kDefaultVersion);
            break;
    }
}

}  // namespace pinehunt
