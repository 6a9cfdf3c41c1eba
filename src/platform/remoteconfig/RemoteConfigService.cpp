/*
 * Requests to the services layer are queued with a due time and settled later by OnFrameBegin,
 * which finishes the tasks and fires the fetch event. The steps depend on each other through two
 * flags: a sign-in can succeed only if initialisation had completed when it was requested, and a
 * fetch gets the published values only if sign-in has completed by the time it is answered, unless
 * the script forces the origin. The typed reads of a response fall back to the caller's default
 * instead of reporting a bad value.
 */
#include "platform/remoteconfig/RemoteConfigService.h"

#include <charconv>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/TakeDue.h"

namespace pinehunt {

const char* ConfigOriginName(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Default:
            return "default";
        case ConfigOrigin::Cached:
            return "cached";
        case ConfigOrigin::Remote:
            return "remote";
    }
    return "?";
}

std::string ConfigResponse::GetString(const std::string& key,
                                      const std::string& defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

int ConfigResponse::GetInt(const std::string& key, int defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const std::string& text = it->second;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must end at the end of the text: "12" gives 12, while "12px", " 12", "+12", an
    // empty text or a number too large for int give the default.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value
                                                                                     : defaultValue;
}

float ConfigResponse::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const std::string& text = it->second;
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = error == std::errc() && end == text.data() + text.size() && !text.empty();
    // from_chars also accepts "inf" and "nan", so the result must be finite as well.
    return whole && std::isfinite(value) ? value : defaultValue;
}

bool ConfigResponse::GetBool(const std::string& key, bool defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // The match is exact, so "True" or "1" gives the default.
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    return defaultValue;
}

double RemoteConfigService::Now() const {
    return device().time().unscaledTime;
}

std::shared_ptr<const ServiceTask> RemoteConfigService::InitializeServices() {
    auto task = std::make_shared<ServiceTask>();
    // The outcome is fixed at the call; changing the script while the task waits does not alter
    // it.
    const bool fails = script_.failInitialize || !script_.internetReachable;
    pending_.push_back(
        {Now() + script_.initializeSeconds, task, fails, Pending::Step::Initialize, {}});
    return task;
}

std::shared_ptr<const ServiceTask> RemoteConfigService::SignInAnonymously() {
    auto task = std::make_shared<ServiceTask>();
    // With the default delays, a sign-in requested together with the initialisation fails at 0.3
    // s, although the initialisation succeeds at 0.2 s. Wait for the first task before calling
    // this.
    const bool fails = script_.failSignIn || !initialized_ || !script_.internetReachable;
    pending_.push_back({Now() + script_.signInSeconds, task, fails, Pending::Step::SignIn, {}});
    return task;
}

void RemoteConfigService::FetchConfigs(const ConfigValues& /*userAttributes*/,
                                       const ConfigValues& /*appAttributes*/) {
    ++fetches_;
    // The entry keeps its own copy of the environment, so SetEnvironmentID affects later fetches
    // but not this one.
    pending_.push_back(
        {Now() + script_.fetchSeconds, nullptr, false, Pending::Step::Fetch, environment_});
}

ConfigResponse RemoteConfigService::Answer(const std::string& environment) const {
    ConfigResponse response;
    // A forced origin skips the reachability and sign-in tests, but a forced Remote still needs a
    // published environment below.
    if (script_.forcedOrigin) {
        response.origin = *script_.forcedOrigin;
    } else if (!script_.internetReachable || !signedIn_) {
        response.origin = script_.cacheAvailable ? ConfigOrigin::Cached : ConfigOrigin::Default;
    } else {
        response.origin = ConfigOrigin::Remote;
    }
    // Values are filled in for a Remote answer only; a cached or default one carries an empty map.
    if (response.origin == ConfigOrigin::Remote) {
        auto it = script_.published.find(environment);
        if (it != script_.published.end()) {
            response.values = it->second;
        } else {
            Log::Warning("remote config: no environment \"{}\"; defaults returned", environment);
            response.origin = ConfigOrigin::Default;
        }
    }
    return response;
}

void RemoteConfigService::OnFrameBegin() {
    if (pending_.empty()) return;
    std::vector<Pending> due = TakeDue(pending_, Now());
    // The loop runs over a separate vector, so a listener may call FetchConfigs, which appends to
    // pending_, without disturbing it.
    for (Pending& p : due) {
        switch (p.step) {
            case Pending::Step::Initialize:
                if (!p.fails) initialized_ = true;
                break;
            case Pending::Step::SignIn:
                if (!p.fails) signedIn_ = true;
                break;
            case Pending::Step::Fetch:
                fetchCompleted.Invoke(Answer(p.environment));
                // A fetch has no task, so it must skip the task updates below.
                continue;
        }
        p.task->failed = p.fails;
        if (p.fails) p.task->error = "the services layer could not be reached";
        p.task->done = true;
    }
}

}  // namespace pinehunt
