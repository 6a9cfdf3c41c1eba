/*
 * Turns the services JSON text into one checked settings object. The private readers each wrap a
 * JSON object in an ObjectReader, copy its fields into a plain struct and throw FieldError on a
 * bad value; ParseServicesSettings runs them and turns those exceptions into an error text. Shared
 * reads and parses the data file on its first call, hands the same object to later callers, and
 * stops the program if either step fails.
 */
#include "content/ServicesContent.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/engine/ContentPaths.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"

namespace pinehunt {

namespace {

using JsonFields::FieldError;
using JsonFields::ObjectReader;
using json = nlohmann::json;

constexpr float kAnySeconds = 0;

float Fraction(ObjectReader& r, const char* name) {
    const float f = r.Float(name, 0);
    // Only the upper limit is tested here: 1 itself passes, while 1.2 throws with the field's
    // path.
    if (f > 1) throw FieldError(r.Field(name), "expected a number from 0 to 1");
    return f;
}

AdScript ReadNetwork(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    AdScript s;
    s.initSeconds = r.Float("initSeconds", kAnySeconds);
    s.fillRate = Fraction(r, "fillRate");
    s.loadSecondsMin = r.Float("loadSecondsMin", kAnySeconds);
    s.loadSecondsMax = r.Float("loadSecondsMax", kAnySeconds);
    // Equal bounds pass: 2 and 2 is accepted, while a minimum of 3 with a maximum of 2 throws and
    // names loadSecondsMax.
    if (s.loadSecondsMax < s.loadSecondsMin)
        throw FieldError(r.Field("loadSecondsMax"), "must not be below loadSecondsMin");
    s.showFailRate = Fraction(r, "showFailRate");
    s.closeEarlyRate = Fraction(r, "closeEarlyRate");
    s.clickRate = Fraction(r, "clickRate");
    s.watchSeconds = r.Float("watchSeconds", kAnySeconds);
    s.interstitialSeconds = r.Float("interstitialSeconds", kAnySeconds);
    s.failureReasons = r.Strings("failureReasons");
    r.Finish();
    return s;
}

// Every member is assigned from the reader, so the struct's initialisers, such as "Menu" and 3, do
// not survive into a parsed result. The path is handed on to ReadNetwork so that errors there name
// the whole route to the field.
AdsSettings ReadAds(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    AdsSettings a;
    a.showLogs = r.Bool("showLogs");
    a.AppId = r.String("AppId");
    a.NativeID = r.String("NativeID");
    a.BannerID = r.String("BannerID");
    a.InterstitialID = r.String("InterstitialID");
    a.RewardedVideoID = r.String("RewardedVideoID");
    a.useRewardedInter = r.Bool("useRewardedInter");
    a.RewardedInterID = r.String("RewardedInterID");
    a.UseAppOpenAd = r.Bool("UseAppOpenAd");
    a.AppOpenAdID = r.String("AppOpenAdID");
    a.moreGamesLink = r.String("moreGamesLink");
    a.PrivacyPolicyLink = r.String("PrivacyPolicyLink");
    a.nextSceneName = r.NonEmptyString("nextSceneName");
    a.timeToLoadNextScene = r.Float("timeToLoadNextScene", kAnySeconds);
    a.network = ReadNetwork(r.Object("network"), r.Field("network"));
    r.Finish();
    return a;
}

RemoteConfigSettings ReadRemoteConfig(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    RemoteConfigSettings c;
    c.enviromentId = r.NonEmptyString("enviromentId");
    c.service.internetReachable = r.Bool("internetReachable");
    c.service.initializeSeconds = r.Float("initializeSeconds", kAnySeconds);
    c.service.signInSeconds = r.Float("signInSeconds", kAnySeconds);
    c.service.fetchSeconds = r.Float("fetchSeconds", kAnySeconds);
    const std::string publishedPath = r.Field("published");
    const json& published = r.Object("published");
    // Environment and key names come from the data, so both levels are walked by hand with their
    // own type checks, and the error path grows by each name reached.
    if (!published.is_object()) throw FieldError(publishedPath, "expected an object");
    for (const auto& [environment, values] : published.items()) {
        const std::string envPath = publishedPath + "." + environment;
        if (!values.is_object()) throw FieldError(envPath, "expected an object");
        // The entry is made before its values are read, so an environment with an empty object is
        // still present, with no values.
        ConfigValues& out = c.service.published[environment];
        for (const auto& [key, v] : values.items()) {
            if (!v.is_string()) throw FieldError(envPath + "." + key, "expected a text");
            out[key] = v.get<std::string>();
        }
    }
    r.Finish();
    return c;
}

}  // namespace

std::filesystem::path ServicesSettings::DefaultPath() {
    return ContentPaths::DataDir() / "services.json";
}

ServicesSettingsLoad ParseServicesSettings(const std::string& text, const std::string& source) {
    ServicesSettingsLoad load;
    try {
        const json root = json::parse(text);
        ObjectReader r(root, "");
        auto settings = std::make_shared<ServicesSettings>();
        settings->ads = ReadAds(r.Object("ads"), "ads");
        settings->remoteConfig = ReadRemoteConfig(r.Object("remoteConfig"), "remoteConfig");
        r.Finish();
        // The result receives the settings only after both sections and the last Finish have
        // passed, so a throw on the way leaves the pointer null and the load converts to false.
        load.settings = std::move(settings);
    } catch (const json::exception& e) {
        load.error = source + ": not valid JSON: " + e.what();
    } catch (const FieldError& e) {
        load.error = source + ": " + e.what();
    }
    return load;
}

std::shared_ptr<const ServicesSettings> ServicesSettings::Shared() {
    // Immutable once parsed; every device reads the same settings.
    static std::once_flag once;
    static std::shared_ptr<const ServicesSettings> shared;
    std::call_once(once, [] {
        const std::filesystem::path path = DefaultPath();
        const std::optional<std::string> text = ContentPaths::ReadText(path);
        // The next statement dereferences the text, so this relies on Fatal not returning.
        if (!text) Fatal("content error: " + ContentPaths::CannotRead(path));
        ServicesSettingsLoad load = ParseServicesSettings(*text, path.filename().string());
        if (!load) Fatal("content error: " + load.error);
        shared = load.settings;
    });
    return shared;
}

}  // namespace pinehunt
