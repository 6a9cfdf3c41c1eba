// The ad manager's ads: unit ids and requests, banner, interstitial, rewarded ad,
// rewarded interstitial and app-open ad.
//
// Every handler given to the service runs on the service's thread: it copies values and
// posts, either through the hand-off (MainThreadHandleWork) or to this manager on the main
// loop (OnMainLoop). A shown ad moves out of its slot into `shown_` until its show ends,
// so a reload of its kind never destroys an ad on screen.

#include <algorithm>
#include <atomic>

#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "services/AdsManager.h"
#include "services/GenericPopup.h"
#include "services/MainThreadHandleWork.h"

namespace pinehunt {

namespace {

// An empty string also counts as blank, because all_of is true for an empty range. The characters
// accepted are the space and the run from tab to carriage return, so an id of " \n" is blank while
// " a" is not.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Covers the empty slot too, so callers can test a slot directly. A non-null ad is not enough: it
// must also report that it can be shown at this moment.
bool CanShow(const std::shared_ptr<Ad>& ad) {
    return ad && ad->CanShowAd();
}

// Destroys the ad explicitly instead of relying on the last reference going away, since a handler
// or posted work may still hold one. The slot ends up null, so a second call does nothing.
void Release(std::shared_ptr<Ad>& ad) {
    if (ad) ad->Destroy();
    ad.reset();
}

// Once per show: a failed show and its close must ask for one reload, not two. Written
// only on the service's thread.
struct OnceFlag {
    bool done = false;
    // True for the first caller only. Whichever of the competing reports arrives first does the
    // work, and the others see false.
    bool First() {
        if (done) return false;
        done = true;
        return true;
    }
};

}  // namespace

// The reward one rewarded show was asked for, captured when it was asked.
struct AdsManager::RewardedShow {
    std::string rewardType;
    int reward = 0;
    // Shared by the reward, close and failure handlers of one show, so together they ask for a
    // single reload.
    OnceFlag reload;
};

// The first three kinds fall back to the sample unit only when the id is empty, the last two also
// when it holds nothing but whitespace. The on/off switches are tested before the ids: with
// useRewardedInter false the result is empty even if RewardedInterID is set. Callers of the
// switchable kinds must treat an empty result as "do not load".
std::string AdsManager::UnitId(AdKind kind) const {
    switch (kind) {
        case AdKind::Banner:
            return BannerID.empty() ? kSampleBanner : BannerID;
        case AdKind::Interstitial:
            return InterstitialID.empty() ? kSampleInterstitial : InterstitialID;
        case AdKind::Rewarded:
            return RewardedVideoID.empty() ? kSampleRewarded : RewardedVideoID;
        case AdKind::RewardedInterstitial:
            if (!useRewardedInter) return {};
            return IsBlank(RewardedInterID) ? kSampleRewardedInterstitial : RewardedInterID;
        case AdKind::AppOpen:
            if (!UseAppOpenAd) return {};
            return IsBlank(AppOpenAdID) ? kSampleAppOpen : AppOpenAdID;
    }
    return {};
}

// Evaluated as an argument of each load, so the partners hold the current answer before that load
// begins, and a changed answer takes effect from the next request on.
AdRequest AdsManager::ConsentAwareRequest() {
    // Only an explicit yes counts: the stored values -1 (never answered) and 0 (declined) both
    // give false.
    const bool consent = PlayerAcceptConcent() == 1;
    ConsentService& partners = service().consent();
    partners.partner(0).SetConsent(consent);
    // The do-not-sell settings and the "rdp" extra are the same for every player; only the consent
    // values follow the answer.
    partners.partner(0).SetMetaData("do_not_sell", "true");
    partners.partner(1).SetConsent(consent);
    partners.partner(1).SetDoNotSell(true);
    partners.partner(2).SetMetaData("gdpr.consent", consent ? "true" : "false");
    partners.partner(2).SetMetaData("privacy.consent", consent ? "true" : "false");
    AdRequest request;
    // Built as a fill, not copied from a literal: GCC 12's -Wrestrict misreads the inlined
    // copy of a one-character literal in optimised builds.
    request.extras["rdp"] = std::string(1, '1');
    return request;
}

// Expects the caller to hold its own reference, as the handlers do with their locked pointer,
// because erasing the entry drops the one kept here.
void AdsManager::RetireShown(const std::shared_ptr<Ad>& ad) {
    auto it = std::find(shown_.begin(), shown_.end(), ad);
    // A show can report both a failure and a close, and each posts a retire. The second finds no
    // entry and stops here, so the ad is destroyed once.
    if (it == shown_.end()) return;
    (*it)->Destroy();
    shown_.erase(it);
}

// The ad is stored before Show because the handlers hold only weak references; this entry keeps it
// alive once the slot has been emptied.
void AdsManager::ShowFullScreen(std::shared_ptr<Ad> ad) {
    shown_.push_back(ad);
    ad->Show();
}

// --- Banner ------------------------------------------------------------------------------

void AdsManager::ShowBanner() {
    RequestBannerAd();
}

// Always starts afresh: the current banner is destroyed first, even if it is on screen, so there
// is at most one banner at a time.
void AdsManager::RequestBannerAd() {
    Release(bannerView);
    bannerAdSize = AdSize{-1, 32, true};  // landscape anchored adaptive, full width
    bannerView = service().LoadBanner(UnitId(AdKind::Banner), ConsentAwareRequest());
    const MainLoopPost post = OnMainLoop();
    const uint64_t id = bannerView->id();
    auto setShowing = [post, id](bool showing, std::string why) {
        post([id, showing, why = std::move(why)](AdsManager& m) {
            // Reports reach the main loop later, when the banner may have been hidden or replaced.
            // If banner 7 was replaced by banner 8, a late report from 7 fails this test and
            // cannot change the flag that now describes 8.
            if (!m.bannerView || m.bannerView->id() != id) return;
            m.IsBannerAdShowing = showing;
            if (!why.empty()) Log::Info("AdsManager: banner {}", why);
        });
    };
    bannerView->events.onBannerLoaded = [setShowing] { setShowing(true, ""); };
    bannerView->events.onBannerLoadFailed = [setShowing](const AdError& error) {
        setShowing(false, "failed to load: " + error.message);
    };
    bannerView->events.onClosed = [setShowing] { setShowing(false, "closed"); };
}

// Hiding destroys the banner, so showing it again means a new request through ShowBanner. Reports
// still on their way for it are dropped, because the slot is null.
void AdsManager::HideBanner() {
    Release(bannerView);
}

void AdsManager::HideBanner_Simple() {
    Release(bannerView);
}

// --- Interstitial ------------------------------------------------------------------------

void AdsManager::RequestAndLoadInterstitialAd() {
    // The slot is emptied before the load starts, so nothing can be shown until the new ad
    // arrives. If the load fails, the slot stays empty until the next request.
    Release(interstitialAd);
    const MainLoopPost post = OnMainLoop();
    service().Load(AdKind::Interstitial, UnitId(AdKind::Interstitial), ConsentAwareRequest(),
                   [post](std::shared_ptr<Ad> ad, const AdError* error) {
                       // The text is copied here because the posted work runs later and must not
                       // depend on the error pointer.
                       std::string message = error ? error->message : "";
                       post([ad, message](AdsManager& m) {
                           if (!ad) {
                               Log::Info("AdsManager: interstitial failed to load: {}", message);
                               return;
                           }
                           // Two requests may overlap, both having found the slot empty. The later
                           // arrival then destroys the earlier ad before taking its place.
                           Release(m.interstitialAd);
                           m.interstitialAd = ad;
                       });
                   });
}

void AdsManager::ShowAds(bool /*showDelayPopup*/) {
    if (CanShow(interstitialAd)) {
        showingAd = true;
        ShowLoadedInterstitial();
        return;
    }
    // The ad requested here is not shown when it arrives; it waits in the slot for a later call.
    RequestAndLoadInterstitialAd();
    LogEvent("Add_Miss_Interstitial");
}

bool AdsManager::ShowLoadedInterstitial() {
    if (!CanShow(interstitialAd)) return false;
    // Emptying the slot first means a reload, which releases whatever the slot holds, cannot reach
    // the ad being shown.
    std::shared_ptr<Ad> ad = std::move(interstitialAd);
    Device* device = &Device::current();
    const MainLoopPost post = OnMainLoop();
    auto reload = std::make_shared<OnceFlag>();
    // The handlers are stored inside the ad, so a strong reference here would make the ad keep
    // itself alive. If the weak one no longer locks, there is nothing left to retire.
    auto ended = [device, post, reload, ad = std::weak_ptr<Ad>(ad)](std::string what) {
        // The reload goes through the hand-off with the captured device, while the retire below
        // goes to this manager. Only the reload is limited to once; retiring twice is harmless.
        if (reload->First()) MainThreadHandleWork::RequestInterstitialOnMain(*device);
        post([ad, what = std::move(what)](AdsManager& m) {
            if (!what.empty()) Log::Info("AdsManager: interstitial {}", what);
            if (auto shown = ad.lock()) m.RetireShown(shown);
        });
    };
    ad->events.onOpened = [post] {
        post([](AdsManager&) { Log::Info("AdsManager: interstitial opened"); });
    };
    ad->events.onImpression = [post] {
        post([](AdsManager&) { Log::Info("AdsManager: interstitial impression"); });
    };
    ad->events.onClicked = [post] {
        post([](AdsManager&) { Log::Info("AdsManager: interstitial clicked"); });
    };
    ad->events.onPaid = [post](const AdValue& value) {
        post([value](AdsManager&) {
            Log::Info("AdsManager: interstitial paid {} {}", value.valueMicros, value.currencyCode);
        });
    };
    ad->events.onClosed = [ended] { ended(""); };
    ad->events.onFailedToShow = [ended](const AdError& error) {
        ended("failed to show: " + error.message);
    };
    showingAd = true;
    ShowFullScreen(std::move(ad));
    return true;
}

// --- Rewarded ad and rewarded interstitial -----------------------------------------------

void AdsManager::RequestAndLoadRewardedAd() {
    Release(rewardedAd);
    const MainLoopPost post = OnMainLoop();
    service().Load(AdKind::Rewarded, UnitId(AdKind::Rewarded), ConsentAwareRequest(),
                   [post](std::shared_ptr<Ad> ad, const AdError* error) {
                       std::string message = error ? error->message : "";
                       post([ad, message](AdsManager& m) {
                           if (!ad) {
                               Log::Info("AdsManager: rewarded ad failed to load: {}", message);
                               return;
                           }
                           Release(m.rewardedAd);
                           m.rewardedAd = ad;
                       });
                   });
}

void AdsManager::RequestAndLoadRewardedInterstitialAd() {
    const std::string unit = UnitId(AdKind::RewardedInterstitial);
    if (unit.empty()) return;  // switched off: never loaded
    // Unlike the rewarded and interstitial requests, this one keeps an ad that is ready. Callers
    // can therefore ask freely, and only an empty or no longer showable slot leads to a load.
    if (CanShow(rewardedInterstitialAd)) return;
    Release(rewardedInterstitialAd);
    const MainLoopPost post = OnMainLoop();
    service().Load(AdKind::RewardedInterstitial, unit, ConsentAwareRequest(),
                   [post](std::shared_ptr<Ad> ad, const AdError* error) {
                       std::string message = error ? error->message : "";
                       post([ad, message](AdsManager& m) {
                           if (!ad) {
                               Log::Info("AdsManager: rewarded interstitial failed to load: {}",
                                         message);
                               return;
                           }
                           Release(m.rewardedInterstitialAd);
                           m.rewardedInterstitialAd = ad;
                       });
                   });
}

// Shared by both rewarded kinds. With reloadOnReward the next ad is requested as soon as the
// reward is earned, and the later close finds the flag used. Without it, or when the player closes
// before earning the reward, the close makes the request. A failed show reloads as well.
void AdsManager::ShowRewardedKind(std::shared_ptr<Ad> ad, bool reloadOnReward) {
    auto show = std::make_shared<RewardedShow>();
    // Read from the latest request, so ShowRewardedAd must set the reward before it comes here.
    // ShowRewardedInterstitialAd sets none and therefore uses the reward of the last
    // ShowRewardedAd call.
    show->rewardType = AdsManager::rewardType();
    show->reward = rewardAmount();
    Device* device = &Device::current();
    const MainLoopPost post = OnMainLoop();
    const AdKind kind = ad->kind();
    // Runs on the service's thread; the reload itself on the main loop.
    auto reload = [device, show, kind] {
        if (!show->reload.First()) return;
        // The kind was copied before the show, so the reload refills the slot this ad came from
        // without touching the ad itself.
        if (kind == AdKind::Rewarded) {
            MainThreadHandleWork::RequestRewardedOnMain(*device);
        } else {
            MainThreadHandleWork::RequestAndLoadRewardedInterstitialAd(*device);
        }
    };
    auto retire = [post, ad = std::weak_ptr<Ad>(ad)](std::string what) {
        post([ad, what = std::move(what)](AdsManager& m) {
            if (!what.empty()) Log::Info("AdsManager: {}", what);
            if (auto shown = ad.lock()) m.RetireShown(shown);
        });
    };
    ad->events.onOpened = [post, kind] {
        post([kind](AdsManager&) { Log::Info("AdsManager: {} opened", AdKindName(kind)); });
    };
    ad->events.onClosed = [reload, retire] {
        reload();
        retire("");
    };
    ad->events.onFailedToShow = [reload, retire, device, show, kind](const AdError& error) {
        reload();
        MainThreadHandleWork::RewardedShowFailed(*device, show->rewardType, show->reward, false);
        retire(std::string(AdKindName(kind)) + " failed to show: " + error.message);
    };
    shown_.push_back(ad);
    // The service's own AdReward is ignored: the player receives the type and amount the game
    // asked for, whatever the ad unit is configured to give.
    ad->Show([device, show, reload, reloadOnReward](const AdReward&) {
        MainThreadHandleWork::GiveReward(*device, show->rewardType, show->reward);
        if (reloadOnReward) reload();
    });
}

bool AdsManager::ShowRewardedAd(const std::string& rewardType, int reward) {
    // Done before any ad is checked, so the latest reward changes even when the call ends up
    // returning false.
    SetLatestReward(rewardType, reward);
    if (CanShow(rewardedAd)) {
        showingAd = true;
        ShowRewardedKind(std::move(rewardedAd), false);
        return true;
    }
    if (CanShow(rewardedInterstitialAd)) {
        showingAd = true;
        ShowRewardedKind(std::move(rewardedInterstitialAd), false);
        // The fallback was used because no rewarded ad was ready, so one is requested now. The
        // rewarded interstitial's own slot is refilled when its show ends.
        RequestAndLoadRewardedAd();
        return true;
    }
    RequestAndLoadRewardedAd();
    RequestAndLoadRewardedInterstitialAd();
    if (GenericPopup* popups = GenericPopup::instance()) {
        popups->ShowPopup("popup", "NETWORK ERROR", "Ad not avaible, try again later.", false);
    } else {
        Log::Warning("AdsManager: no popup service to tell that no rewarded ad is ready");
    }
    LogEvent("Add_Miss_Rewarded");
    return false;
}

// With requestAd false this is a pure query, suitable for frequent calls. With true, each call
// that finds no rewarded ad ready starts another load.
bool AdsManager::IsRewardedAd(bool requestAd) {
    if (CanShow(rewardedAd)) return true;
    if (CanShow(rewardedInterstitialAd)) {
        if (requestAd) RequestAndLoadRewardedAd();
        return true;
    }
    if (requestAd) {
        RequestAndLoadRewardedAd();
        RequestAndLoadRewardedInterstitialAd();
        LogEvent("Add_Miss_IsRewarded_Method");
    }
    return false;
}

void AdsManager::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) {
        Log::Info("AdsManager: no rewarded interstitial to show");
        return;
    }
    showingAd = true;
    ShowRewardedKind(std::move(rewardedInterstitialAd), true);
}

// --- App-open ad -------------------------------------------------------------------------

void AdsManager::LoadOpenAppAd(bool showWhenLoad) {
    const std::string unit = UnitId(AdKind::AppOpen);
    if (unit.empty()) {
        Log::Info("AdsManager: app-open ads are off");
        return;
    }
    // The slot is left alone here, unlike in the other loads: an app-open ad already held stays
    // usable while the new one loads, and survives if that load fails.
    const MainLoopPost post = OnMainLoop();
    service().Load(AdKind::AppOpen, unit, ConsentAwareRequest(),
                   [post, showWhenLoad](std::shared_ptr<Ad> ad, const AdError*) {
                       if (!ad) return;  // a failed load waits for the next trigger
                       post([ad, showWhenLoad](AdsManager& m) {
                           Release(m.appOpenad);
                           m.appOpenad = ad;
                           // Goes through ShowOpenApp, so even with a delay of 0 the show runs
                           // from the coroutine. Should the ad not be showable, the follow-up load
                           // passes showWhenLoad as false, which stops load and show from chasing
                           // each other.
                           if (showWhenLoad) m.ShowOpenApp(0, true);
                       });
                   });
}

void AdsManager::ShowOpenApp(float TimeDelay, bool LoadAd) {
    StartCoroutine(ShowOpenAppAfter(TimeDelay, LoadAd));
}

Routine AdsManager::ShowOpenAppAfter(float delay, bool loadAd) {
    co_await WaitForSeconds{delay};
    // Readiness is tested after the wait, not before, so an ad that arrives during the delay is
    // still shown.
    if (ShowLoadedAppOpen()) co_return;
    if (loadAd) {
        LoadOpenAppAd(false);
        LogEvent("Add_Miss_OpenApp");
    }
}

bool AdsManager::ShowLoadedAppOpen() {
    if (!CanShow(appOpenad)) return false;
    std::shared_ptr<Ad> ad = std::move(appOpenad);
    const MainLoopPost post = OnMainLoop();
    auto reload = std::make_shared<OnceFlag>();
    auto ended = [post, reload, ad = std::weak_ptr<Ad>(ad)](bool closed) {
        // Taken on the service's thread, where the flag lives, and passed on as a plain value so
        // that the main loop never touches the flag.
        const bool first = reload->First();
        post([ad, closed, first](AdsManager& m) {
            // Only a close clears the flag. A failed show leaves it as it was, since it is
            // onOpened that sets it.
            if (closed) m.isAppOpenAdShowing = false;
            if (auto shown = ad.lock()) m.RetireShown(shown);
            if (first) m.LoadOpenAppAd(false);
        });
    };
    ad->events.onOpened = [post] { post([](AdsManager& m) { m.isAppOpenAdShowing = true; }); };
    ad->events.onClosed = [ended] { ended(true); };
    ad->events.onFailedToShow = [ended](const AdError&) { ended(false); };
    showingAd = true;
    ShowFullScreen(std::move(ad));
    return true;
}

}  // namespace pinehunt
