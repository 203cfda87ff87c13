/*
 * Runs the game's ads through one component that outlives scene changes, with the banner's state
 * in a record shared across the application. Instance() finds or builds the component, whose
 * creation starts the network and requests the first ads. Results come back through OnEvent, which
 * records banner loads, requests further ads and pays out rewards. Banner requests pass through
 * ShowBannerAd, which either displays the loaded banner or reloads it with new options. Lock items
 * hide the banner without clearing the wish to show it, so removing the last lock can bring it
 * back.
 */
#include "monetisation/ad_network_managers.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace ct {

void VendarBannerShowOptions::Describe(Type<VendarBannerShowOptions>& type) {
    type.Field("Position", &VendarBannerShowOptions::Position).Field("Size", &VendarBannerShowOptions::Size);
}

void BannerShowOptions::Describe(Type<BannerShowOptions>& type) {
    type.Field("Position", &BannerShowOptions::Position).Field("Size", &BannerShowOptions::Size);
}

namespace {
/// What the wrapper shares for the whole run.
struct AdWrapperState {
    // The game's wish, not what is on screen: a locked or still loading banner keeps this true.
    bool isBannerWantShowNow = false;
    bool bannerLoaded = false;
    // The options of the latest load request, also used when a caller gives none.
    BannerShowOptions preBannerShowOptions;
    Ref<AdNetworkManagers> instance;
    // Lets Instance() build the component from its template at most once; after that it can only
    // search the world for one.
    bool firstInit = true;
};
AdWrapperState& S() { return Application::Current().Get<AdWrapperState>(); }
AdNetwork& Network() { return Ads::Network(); }
}  // namespace

// May return null when no component is in the world and the template yields none, so callers check
// the result.
AdNetworkManagers* AdNetworkManagers::Instance() {
    auto& s = S();
    if (!s.instance) {
        if (Component* found =
                Application::Current().world().FindObjectOfType(TypeOf<AdNetworkManagers>(), false)) {
            s.instance = static_cast<AdNetworkManagers*>(found);
            s.firstInit = false;
            RenameInstance();
        }
    }
    if (!s.instance && s.firstInit) {
        // Cleared before instantiating, so a call back into Instance() during the build cannot
        // start a second one.
        s.firstInit = false;
        if (GameObject* go = ct::Instantiate(GetTargetName())) {
            if (auto* w = go->GetComponent<AdNetworkManagers>()) s.instance = w;
            RenameInstance();
        }
    }
    return s.instance.get();
}

void AdNetworkManagers::RenameInstance() {
    if (auto* w = S().instance.get()) w->gameObject().SetName(GetTargetName());
}

void AdNetworkManagers::Append(const std::string& text) {
    // This switch silences the additionLogInfo listener as well as the log.
    if (!showDebugLog) return;
    std::string line =
        "AdNetworkManagers." + text + " --> Time:" + ToText(static_cast<float>(Time::RealSinceStartup()));
    Log::Info(line);
    if (additionLogInfo) additionLogInfo(line);
}

// Initialisation comes first because it gives the network its key; the two requests then have ads
// under way before the game asks for one.
void AdNetworkManagers::OnCreate() {
    InitAdNetwork();
    FetchIntrstitialAd();
    FetchBannerAd();
}

void AdNetworkManagers::InitAdNetwork() {
    auto& s = S();
    // A second component destroys its own object here. So does a second call on the same
    // component, so this must run only once for each.
    if (inited || (s.instance && s.instance.get() != this)) {
        Object::Destroy(&gameObject());
        return;
    }
    inited = true;
    s.instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
    if (!adNetworkEventsPrefab.empty())
        if (GameObject* events = ct::Instantiate(adNetworkEventsPrefab.path, vec3(0), quat(1, 0, 0, 0)))
            events->transform().SetParent(&transform(), false);
    AdNetwork& network = Network();
    network.SetClientSideCallbacks(true);
    (void)network.AdvertiserId();
    Append("Engine version 1.0");
    Append("Initialising the ad network");  // the key is a setting and stays out of the log
    // A deployment may give the network's key as a setting; the template's key stands otherwise.
    const char* key = std::getenv("CROSSTOWN_ADS_APP_KEY");
    // An empty setting counts as unset and falls back to appKey.
    network.Init(key && *key ? std::string(key) : appKey, {"rewardedvideo", "interstitial", "banner"});
    // The network holds this callback and may outlast the component, so it captures a Ref and
    // tests it before each use.
    Ref<AdNetworkManagers> self(this);
    network.onEvent = [self](const AdEventInfo& e) {
        if (self) self->OnEvent(e);
    };
    if (showDebugLog) network.SetAdaptersDebug(true);
}

void AdNetworkManagers::FetchAds() {
    FetchIntrstitialAd();
    FetchBannerAd();
}

void AdNetworkManagers::validateIntegration() {
    Append("validateIntegration");
    Network().ValidateIntegration();
}

void AdNetworkManagers::FetchIntrstitialAd() {
    Append("Fetch IntrstitialAd");
    Network().LoadInterstitial();
}

bool AdNetworkManagers::IsInterstitialAdReady() {
    // Called for its side effect: it brings the component into being if needed, before the network
    // is queried.
    Instance();
    return Network().IsInterstitialReady();
}

// With nothing loaded, this call shows no ad; it only requests one for a later call.
void AdNetworkManagers::ShowInterstitialAds() {
    Append("ShowInterstitialAds");
    if (Network().IsInterstitialReady())
        Network().ShowInterstitial("");
    else
        FetchIntrstitialAd();
}

bool AdNetworkManagers::IsRewardAdReady() {
    Instance();
    return Network().IsRewardedVideoAvailable();
}

void AdNetworkManagers::ShowRewardAd(std::function<void()> rewardCallback) {
    // Stored before the video starts, so the reward event finds it. It replaces any earlier
    // callback, so one reward at most is pending.
    rewardVideoCompleteCallBack = std::move(rewardCallback);
    const bool available = Network().IsRewardedVideoAvailable();
    Append("ShowRewardVideo : " + ToText(available));
    if (available) Network().ShowRewardedVideo("");
}

void AdNetworkManagers::CompleteRewardVideo() {
    Append("ShowRewardVideo : Complete  ");
    if (!rewardVideoCompleteCallBack) return;
    // The slot is emptied before the call: a repeated reward event then pays nothing, and a
    // callback that starts another video does not have its new callback wiped.
    auto callback = std::exchange(rewardVideoCompleteCallBack, nullptr);
    callback();
}

// ---- Banner ---------------------------------------------------------------------------------------

BannerShowOptions& AdNetworkManagers::preBannerShowOptions() { return S().preBannerShowOptions; }
BannerPosition AdNetworkManagers::preBannerPosition() { return S().preBannerShowOptions.Position; }
VendarBannerType AdNetworkManagers::preBannerSize() { return S().preBannerShowOptions.Size; }

bool AdNetworkManagers::CompareShowOptions(const BannerShowOptions& a, const BannerShowOptions& b) {
    return a.Position == b.Position && a.Size == b.Size;
}

void AdNetworkManagers::CopyShowOptions(BannerShowOptions& target, const BannerShowOptions& value) {
    target.Position = value.Position;
    target.Size = value.Size;
}

std::string AdNetworkManagers::GetOptionsInfo(const BannerShowOptions& o) {
    return std::string(EnumName(o.Position)) + "," + EnumName(o.Size);
}

// An item destroyed without unlocking leaves a null reference here; dropping it keeps a vanished
// screen from holding the banner hidden.
void AdNetworkManagers::ClearNullLockBannerItems() {
    std::erase_if(lockBannerItems, [](const Ref<GameObject>& r) { return !r; });
}

bool AdNetworkManagers::CheckIsLockBanner() {
    ClearNullLockBannerItems();
    return !lockBannerItems.empty();
}

// Null options mean the remembered ones. If A is loaded and A is asked for, it is simply
// displayed; if B is asked for, A is destroyed, B is remembered and its load begins.
void AdNetworkManagers::ShowBannerAd(const BannerShowOptions* options) {
    auto& s = S();
    s.isBannerWantShowNow = true;
    // A copy: the options may be the remembered record itself, which is overwritten below.
    const BannerShowOptions wanted = options ? *options : s.preBannerShowOptions;
    Append("Show Banner Ad:" + GetOptionsInfo(wanted));
    if (s.bannerLoaded && CompareShowOptions(s.preBannerShowOptions, wanted)) {
        Network().DisplayBanner();
    } else {
        Append("DestroyBannerAd To Reload:Banner Loaded " + ToText(s.bannerLoaded) + " --> PreOption :" +
               GetOptionsInfo(s.preBannerShowOptions) + " --> now Option " + GetOptionsInfo(wanted));
        Network().DestroyBanner();
        // Updated before the load starts, so a load event is reported against the new options.
        CopyShowOptions(s.preBannerShowOptions, wanted);
        Network().LoadBanner(wanted.GetBannerSize(), wanted.Position);
    }
    // Comes last because either branch above may bring up a banner. The wish stays set, so
    // unlocking can show it.
    if (CheckIsLockBanner()) Network().HideBanner();
}

void AdNetworkManagers::LoadBanner(const BannerShowOptions* options, bool hide) {
    ShowBannerAd(options);
    if (hide) HideBannerAd();
}

// The loaded flag and options are kept, so a later show with the same options needs no reload.
void AdNetworkManagers::HideBannerAd() {
    S().isBannerWantShowNow = false;
    Append("HideBannerAd:");
    Network().HideBanner();
}

void AdNetworkManagers::DestroyBannerAd() {
    Append("DestroyBannerAd:");
    S().isBannerWantShowNow = false;
    // Makes the next ShowBannerAd load again, even with unchanged options.
    S().bannerLoaded = false;
    Network().DestroyBanner();
}

void AdNetworkManagers::FetchBannerAd() {
    Append("Fetch FetchBannerAd");
    if (IsBannerAdReady()) return;
    // ShowBannerAd sets the wish, so its earlier value is saved and an unwanted banner is hidden
    // again: fetching must not change what the game asked for.
    const bool wasWanted = S().isBannerWantShowNow;
    ShowBannerAd(nullptr);
    if (!wasWanted) HideBannerAd();
}

bool AdNetworkManagers::IsBannerAdReady() { return IsBannerAdReady(S().preBannerShowOptions); }

bool AdNetworkManagers::IsBannerAdReady(const BannerShowOptions& target) {
    Instance();
    // A loaded banner counts as ready only for the options it is remembered under.
    return CompareShowOptions(target, S().preBannerShowOptions) && S().bannerLoaded;
}

// Locking the same item twice registers it once, so a single UnLockBanner releases it.
void AdNetworkManagers::LockBanner(GameObject& item) {
    AdNetworkManagers* w = Instance();
    if (!w) return;
    Ref<GameObject> ref(item);
    if (std::find(w->lockBannerItems.begin(), w->lockBannerItems.end(), ref) != w->lockBannerItems.end())
        return;
    // The network is called directly because HideBannerAd would also clear the wish, and unlocking
    // could not restore the banner.
    Network().HideBanner();
    w->lockBannerItems.push_back(ref);
}

void AdNetworkManagers::UnLockBanner(GameObject& item) {
    // Reads the stored reference instead of calling Instance(), so unlocking never creates a
    // component.
    AdNetworkManagers* w = S().instance.get();
    if (!w) return;
    auto it = std::find(w->lockBannerItems.begin(), w->lockBannerItems.end(), Ref<GameObject>(item));
    if (it == w->lockBannerItems.end()) return;
    w->lockBannerItems.erase(it);
    // With items A and B registered, removing A changes nothing on screen; removing B then shows
    // the banner, if it is still wanted.
    if (S().isBannerWantShowNow && w->lockBannerItems.empty()) w->ShowBannerAd();
}

bool AdNetworkManagers::HasLockByItems() {
    AdNetworkManagers* w = Instance();
    return w && w->CheckIsLockBanner();
}

bool AdNetworkManagers::CheckIsOnlyLockBySpecialItem(const GameObject* item) const {
    return item && lockBannerItems.size() == 1 && lockBannerItems[0].handle() == item->handle();
}

// True when the banner is wanted and this item is its sole registered lock.
bool AdNetworkManagers::IsWaitingBySpecialItem(const GameObject* item) {
    AdNetworkManagers* w = Instance();
    return S().isBannerWantShowNow && w && w->CheckIsOnlyLockBySpecialItem(item);
}

bool AdNetworkManagers::IsWantShowShowBanner() { return S().isBannerWantShowNow; }
// For a wanted banner without locks, exactly one of this and IsInShowingBanner is true; with a
// lock or without the wish, both are false.
bool AdNetworkManagers::IsWaitingLoadingBanner() {
    return S().isBannerWantShowNow && !IsBannerAdReady() && !HasLockByItems();
}
bool AdNetworkManagers::IsInShowingBanner() {
    return S().isBannerWantShowNow && IsBannerAdReady() && !HasLockByItems();
}

// ---- The network's events -------------------------------------------------------------------------

void AdNetworkManagers::OnEvent(const AdEventInfo& e) {
    auto failure = [&](const char* separator) {
        return std::string(AdEventName(e.event)) + ", code" + separator + ToText(e.errorCode) +
               ", description : " + e.errorDescription;
    };
    switch (e.event) {
        case AdEvent::BannerLoaded:
            Append("BannerAdLoadedEvent:" + GetOptionsInfo(S().preBannerShowOptions));
            S().bannerLoaded = true;
            // A load can finish after the lock was placed, so hiding at lock time is not enough.
            if (CheckIsLockBanner()) Network().HideBanner();
            break;
        case AdEvent::BannerLoadFailed:
            Append(failure(": "));
            // Must be cleared before the retry: FetchBannerAd returns early while the banner
            // counts as ready.
            S().bannerLoaded = false;
            if (autoRefetchWhileFetchFail) FetchBannerAd();
            break;
        case AdEvent::InterstitialShowFailed:
            Append(failure(" :  "));
            // Requested whatever autoRefetchWhileFetchFail says; that setting governs only failed
            // loads.
            FetchIntrstitialAd();
            break;
        case AdEvent::InterstitialLoadFailed:
            Append(failure(": "));
            if (autoRefetchWhileFetchFail) FetchIntrstitialAd();
            break;
        case AdEvent::InterstitialClosed:
            Append(AdEventName(e.event));
            FetchIntrstitialAd();
            break;
        case AdEvent::RewardedVideoRewarded:
            Append("RewardedVideoAdRewardedEvent, amount = " + ToText(e.rewardAmount) +
                   " name = " + e.rewardName);
            // The reward is paid on this event alone; other video events only write to the log.
            CompleteRewardVideo();
            break;
        case AdEvent::RewardedVideoShowFailed:
            Append(failure(" :  "));
            break;
        case AdEvent::RewardedVideoClicked:
            Append("RewardedVideoAdClickedEvent, name = " + e.rewardName);
            break;
        case AdEvent::RewardedVideoAvailabilityChanged:
            Append("RewardedVideoAvailabilityChangedEvent, value = " + ToText(e.available));
            break;
        default:
            Append(AdEventName(e.event));
            break;
    }
}

void AdNetworkManagers::OnPause(bool paused) {
    Append("OnApplicationPause : " + ToText(paused));
    Network().OnApplicationPause(paused);
}

// ShowBannerAd is overloaded, so a lambda picks the form without options; scene data bound to it
// shows the banner with the remembered ones.
void AdNetworkManagers::Describe(Type<AdNetworkManagers>& type) {
    type.Field("adNetworkEventsPrefab", &AdNetworkManagers::adNetworkEventsPrefab)
        .Field("appKey", &AdNetworkManagers::appKey)
        .Field("autoRefetchWhileFetchFail", &AdNetworkManagers::autoRefetchWhileFetchFail)
        .Field("showDebugLog", &AdNetworkManagers::showDebugLog)
        .Method("FetchAds", &AdNetworkManagers::FetchAds)
        .Method("ShowInterstitialAds", &AdNetworkManagers::ShowInterstitialAds)
        .Method("ShowBannerAd", [](AdNetworkManagers& w) { w.ShowBannerAd(); })
        .Method("HideBannerAd", &AdNetworkManagers::HideBannerAd)
        .Method("DestroyBannerAd", &AdNetworkManagers::DestroyBannerAd)
        .Method("validateIntegration", &AdNetworkManagers::validateIntegration);
}

CT_COMPONENT(AdNetworkManagers);

}  // namespace ct
