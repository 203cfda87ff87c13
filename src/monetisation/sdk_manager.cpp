/*
 * Connects the game's widgets to the ad networks, the house promotion and billing through one hub
 * that is found or built on first request and outlives scene changes. A widget that asks for a
 * video or a product is stored as its receiver, and the later callback ends in that widget's
 * OnRewardAdCompleted or BuySucceeded. A granted product also schedules a refresh of the other
 * widgets. The hub keeps the banner and interstitial switches in the preferences, and OnCreate
 * loads them before it brings up the managers.
 */
#include "monetisation/sdk_manager.h"

#include <fmt/format.h>

#include "monetisation/ad_network_managers.h"
#include "monetisation/analytics_event.h"
#include "monetisation/billing_manager.h"
#include "monetisation/engagement/rate_page_hub.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"
#include "platform/tween/tweens.h"
#include "promotion/promotion_services.h"
#include "ui/message_box.h"

namespace ct {

namespace {
// Names under which the players' choices are saved. Changing one makes the game forget the stored
// value and fall back to the default.
constexpr const char* kBannerKey = "IsOstrelSDKBannerOpen";
constexpr const char* kInterstitialKey = "IsOstrelSDKInterstitialOpen";
constexpr const char* kCanRestoreKey = "CanRestorePurchaseItem";
constexpr float kRefreshDelay = 0.5f;  ///< real seconds from a purchase to the widgets' refresh

/// The hub of this run.
struct HubState {
    Ref<SDKManager> instance;
    bool firstInit = true;  ///< the template may still be instantiated
};
HubState& S() { return Application::Current().Get<HubState>(); }

std::string GameTime() { return ToText(static_cast<float>(Time::Now())); }
std::string RealTime() { return ToText(static_cast<float>(Time::RealSinceStartup())); }
const char* KindName(SDKManager::InterstitialAdsType t) {
    // The number is checked against the table first, because a cast value can lie outside the
    // named kinds.
    auto i = static_cast<size_t>(t);
    return i < std::size(EnumText<SDKManager::InterstitialAdsType>::names)
               ? EnumText<SDKManager::InterstitialAdsType>::names[i]
               : "Unknown";
}
}  // namespace

SDKManager* SDKManager::Instance() {
    auto& s = S();
    // A hub may already stand in the scene without having registered itself yet; it is preferred
    // to building a second one.
    if (!s.instance)
        if (Component* found = Application::Current().world().FindObjectOfType(TypeOf<SDKManager>(), false)) {
            s.instance = static_cast<SDKManager*>(found);
            s.firstInit = false;
        }
    if (!s.instance && s.firstInit) {
        // Cleared before the hub is made, because its OnCreate can lead back here through the
        // managers it starts, and that inner call must not build another. It also means that a hub
        // destroyed later is not rebuilt, so callers have to test for null.
        s.firstInit = false;
        SDKManager* hub = nullptr;
        if (TemplateExists("SDKManager"))
            if (GameObject* go = ct::Instantiate("SDKManager")) hub = go->GetComponent<SDKManager>();
        // Without a usable template, a bare object with the default field values serves as the
        // hub.
        if (!hub) hub = &GameObject::Create("SDKManager").AddComponent<SDKManager>();
        s.instance = hub;
        hub->gameObject().SetName("SDKManager");
    }
    return s.instance.get();
}

// ---- Start-up and switches ------------------------------------------------------------------------

void SDKManager::OnCreate() {
    auto& s = S();
    if (s.instance && s.instance.get() != this) {
        // A second hub brought by a scene: the first keeps its receivers and switches.
        Object::DestroyImmediate(&gameObject());
        // Nothing of this object may be touched after its destruction, so the set-up below is left
        // to the first hub alone.
        return;
    }
    // Registered before the managers are started, so any of them that asks for the hub gets this
    // one.
    s.instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
    // The rate-me request opens the rating page and keeps its switch through the hub.
    auto& rate = RatePageHub::Current();
    // The three hooks capture nothing and look the hub up when called, so they stay usable after
    // it is gone. Without a hub, rate-me counts as not disabled.
    rate.showGameRatePage = [] {
        if (auto* hub = S().instance.get()) hub->ShowGameRatePage();
    };
    rate.isRatemeDisabled = [] { return S().instance && S().instance->IsRatemeDisabled(); };
    rate.setRatemeDisabled = [](bool disabled) {
        if (auto* hub = S().instance.get()) hub->appInfos.SetRatemeDisabled(disabled);
    };
    InitAd();
    CheckRequireItems();
}

void SDKManager::InitAd() {
    // The field's own value is only the default: a field of true with nothing saved stays true,
    // while a saved 0 turns it off.
    isAdBannerOpen = Prefs::GetInt(kBannerKey, isAdBannerOpen ? 1 : 0) != 0;
    isAdInterstitialOpen = Prefs::GetInt(kInterstitialKey, isAdInterstitialOpen ? 1 : 0) != 0;
}

void SDKManager::CheckRequireItems() {
    AnalyticsSington::Sington();
    Billing_Manager::Instance();
    AdNetworkManagers::Instance();
    PromotionServices::Current().CreateManager();
    // The per-version actions, once the game has them.
    if (const TypeInfo* type = TypeInfo::Find("AppVersionAction"))
        GameObject::Create("AppVersionAction").AddComponent(*type);
}

// The method is named by text, which the compiler does not check: renaming it means changing this
// string and its entry in Describe as well.
void SDKManager::OnStart() { Invoke("CheckAdState", 0.5f); }

void SDKManager::OnFrame() { CheckVendarBannerState(specialVendarBannerOptionBanenr.get()); }

void SDKManager::OnReset() { gameObject().SetName("SDKManager"); }

void SDKManager::CheckAdState() {
    Log::Info("Check Ad State : " + ToText(alwayCloseAllAdsAfterPurchaseSuccess) + " --> " + GameTime());
    if (alwayCloseAllAdsAfterPurchaseSuccess) TotalPurchaseCount();
}

namespace {
void SetSwitch(bool& field, const char* key, bool on, const char* operation) {
    // Saved in the same 1 or 0 form that InitAd reads, so the choice holds in later runs. An ad
    // already on screen is not closed here.
    Prefs::SetInt(key, on ? 1 : 0);
    Log::Info(std::string("SDKManager - ") + operation + "() Fired");
    field = on;
}
}  // namespace

void SDKManager::CloseAdBannerAllTheTime() {
    SetSwitch(isAdBannerOpen, kBannerKey, false, "CloseAdBannerAllTheTime");
}
void SDKManager::OpenAdBannerAllTheTime() {
    SetSwitch(isAdBannerOpen, kBannerKey, true, "OpenAdBannerAllTheTime");
}
void SDKManager::CloseAdInterstitialAllTheTime() {
    SetSwitch(isAdInterstitialOpen, kInterstitialKey, false, "CloseAdInterstitialAllTheTime");
}
void SDKManager::OpenAdInterstitialAllTheTime() {
    SetSwitch(isAdInterstitialOpen, kInterstitialKey, true, "OpenAdInterstitialAllTheTime");
}

// ---- Full-screen advertisements -------------------------------------------------------------------

void SDKManager::ShowInterstitialAdByCheckAllAdTypes(bool ignoreMoreGameList,
                                                     const std::string& menuAnalyticsName,
                                                     bool allowUseRewardAdForInterstitial) {
    SDKManager* hub = Instance();
    if (!hub) return;
    auto count = [&](const char* eventType) { AnalyticsEvent::LogEventCount(menuAnalyticsName, eventType); };
    PromotionServices& promotion = PromotionServices::Current();
    // The first kind that is ready wins, so at most one advertisement opens: the network's
    // interstitial, the more-games list, the two house kinds and last a rewarded video.
    if (hub->IsInterstitialAdReady()) {
        count("interstitial popup times {0}");
        // Detection is switched off because this kind was just found ready; for the house kinds it
        // could swap the choice at random.
        hub->ShowInterstitialAds(InterstitialAdsType::InterstitialAd, false);
    } else if (!ignoreMoreGameList && promotion.moreGamesListReadyToShow()) {
        count("house-ad page popup times {0}");
        promotion.ShowMoreGamesList(nullptr, nullptr, true);
    } else if (hub->IsInterstitialHouseAdReady()) {
        count("house interstitial popup times {0}");
        hub->ShowInterstitialAds(InterstitialAdsType::InterstitialHouseAd, false);
    } else if (hub->IsFullScreenInterstitialHouseAdReady()) {
        count("house interstitial popup times {0}");
        hub->ShowInterstitialAds(InterstitialAdsType::FullScreenInterstitialHouseAd, false);
    } else if (hub->isAdInterstitialOpen && allowUseRewardAdForInterstitial && hub->IsRewardAdReady()) {
        count("reward interstitial popup times {0}");
        // Nobody earns anything from a video shown in place of an interstitial, so there is no
        // receiver and WatchRewardAdComplete only logs.
        hub->WatchRewardAd(nullptr);
    }
}

void SDKManager::ShowInterstitialAds(InterstitialAdsType adType, bool autoDetectAdStateAndChangeType) {
    Log::Info(
        fmt::format("ShowInterstitialAds : {0} --> ad type :{1}, interstital Ad State: {2}, "
                    "autoDetectAdStateAndChangeType:{3}, "
                    "--> Time : {4}",
                    ToText(isAdInterstitialOpen), KindName(adType), ToText(IsInterstitialAdReady()),
                    ToText(autoDetectAdStateAndChangeType), GameTime()));
    // The switch stops the house kinds as well as the network's. The log line above comes first,
    // so refused requests can be seen too.
    if (!isAdInterstitialOpen) return;
    if (autoDetectAdStateAndChangeType) adType = DetectTargetAdType(adType);
    PromotionServices& promotion = PromotionServices::Current();
    switch (adType) {
        case InterstitialAdsType::InterstitialAd:
            if (AdNetworkManagers* wrapper = AdNetworkManagers::Instance()) wrapper->ShowInterstitialAds();
            break;
        case InterstitialAdsType::InterstitialHouseAd:
            if (promotion.enableVendar()) promotion.ShowInterstitialAds();
            break;
        case InterstitialAdsType::FullScreenInterstitialHouseAd:
            if (promotion.enableVendar()) promotion.ShowFullScreenInterstitialAds();
            break;
    }
}

SDKManager::InterstitialAdsType SDKManager::DetectTargetAdType(InterstitialAdsType source) {
    using K = InterstitialAdsType;
    // Readiness is read once, so the choice and the log line at the end speak of the same state
    // even if an ad finishes loading in between.
    const bool a = IsInterstitialAdReady(), b = IsInterstitialHouseAdReady(),
               c = IsFullScreenInterstitialHouseAdReady();
    auto ready = [&](K k) { return k == K::InterstitialAd ? a : k == K::InterstitialHouseAd ? b : c; };
    K target = source;
    if (!ready(source)) {
        // The preferred substitutes of each kind, in order.
        const K order[2] = {
            source == K::InterstitialHouseAd ? K::FullScreenInterstitialHouseAd : K::InterstitialHouseAd,
            source == K::InterstitialAd ? K::FullScreenInterstitialHouseAd : K::InterstitialAd};
        // A missing InterstitialAd tries InterstitialHouseAd, then FullScreenInterstitialHouseAd.
        // A missing house kind tries the other house kind, then InterstitialAd. If none is ready,
        // the source comes back unchanged.
        for (K k : order)
            if (ready(k)) {
                target = k;
                break;
            }
    }
    if (target == K::InterstitialHouseAd || target == K::FullScreenInterstitialHouseAd) {
        // 51 chances in 100 of the other house kind, when that one is ready.
        if (Random::Range(0, 100) <= 50) {
            // The draw spreads the showings over both house kinds. The else keeps a swapped target
            // from being swapped straight back, and b and c ensure that a swap leads only to a
            // kind that is ready.
            if (target == K::FullScreenInterstitialHouseAd && b)
                target = K::InterstitialHouseAd;
            else if (target == K::InterstitialHouseAd && c)
                target = K::FullScreenInterstitialHouseAd;
        }
    }
    Log::Info(fmt::format(
        "DetectTargetAdType: Ad State {0}, {1}, {2}, SourceType{3}, TargetType {4} -- -> Time : {5}",
        ToText(a), ToText(b), ToText(c), KindName(source), KindName(target), GameTime()));
    return target;
}

bool SDKManager::IsInterstitialAdReady() const { return AdNetworkManagers::IsInterstitialAdReady(); }
bool SDKManager::IsInterstitialHouseAdReady() const {
    return PromotionServices::Current().IsVendarInterstitialReady();
}
bool SDKManager::IsFullScreenInterstitialHouseAdReady() const {
    return PromotionServices::Current().IsVendarFullScreenInterstitialReady();
}

// ---- Rewarded video -------------------------------------------------------------------------------

bool SDKManager::IsRewardAdReady() const { return AdNetworkManagers::IsRewardAdReady(); }

void SDKManager::WatchRewardAd(SDKComponent* target) {
    // There is one receiver slot, and a newer request replaces the older one. It is filled before
    // the video is requested, so the completion finds it whenever it comes.
    rewardResultMessTarget = target;
    AdNetworkManagers* wrapper = AdNetworkManagers::Instance();
    if (!wrapper) return;
    // The callback holds a Ref and not this, because the video may end after the hub is gone.
    wrapper->ShowRewardAd([hub = Ref<SDKManager>(*this)] {
        if (hub) hub->WatchRewardAdComplete();
    });
}

void SDKManager::WatchRewardAdComplete() {
    // The widget may have been destroyed while the video played. The slot is not emptied
    // afterwards, so a second report reaches the same widget again; receivers that must pay once
    // need their own guard, as WatchAdGetReward has with keepTime.
    if (SDKComponent* target = rewardResultMessTarget.get())
        target->OnRewardAdCompleted();
    else
        Log::Error("Null Error rewardResultMessTarget" + GameTime());
}

// ---- Purchases ------------------------------------------------------------------------------------

void SDKManager::BillItem(SDKComponent& target, const std::string& id) {
    // A product the player already owns is granted at once, without a purchase and without
    // touching the pending receiver.
    if (CheckRestoreItem(id, nullptr)) {
        Grant(&target, id);
        return;
    }
    // Only a request the purchase manager takes on becomes the receiver: a refused one (a purchase
    // already in progress, say) must not take the pending widget's product.
    if (Billing_Manager::Instance().PurchaseButtonClick(id)) {
        purchaseResultMessTarget = target;
        purchaseResultProductId = id;
    }
}

bool SDKManager::CheckRestoreItem(const std::string& id,
                                  const std::function<void(const std::string&)>& restoreAction) {
    if (id.empty()) return false;
    // Owned products are handed back only after a successful restore has set the flag, or in edit
    // mode.
    if (!_canRestore && !Application::Current().options().editMode) return false;
    Billing_Manager& billing = Billing_Manager::Instance();
    const CatalogItem* entry = billing.GetCatalogItem(id);
    if (!entry) return false;
    // Only a non-consumable with a recorded purchase qualifies. A consumable bought three times
    // still gives false and has to be bought again.
    if (entry->type != ProductType::NonConsumable || Billing_Manager::GetPurchaseCount(entry) <= 0)
        return false;
    Log::Error(id + " has purchse before. --> canRestoreFlag:" + ToText(_canRestore) + " --> Time " +
               RealTime());
    // The action is optional; BillItem passes none and acts on the return value.
    if (restoreAction) restoreAction(id);
    return true;
}

void SDKManager::Grant(SDKComponent* target, const std::string& productId) {
    (void)productId;
    CheckAdState();
    // The asking widget hears at once. A product that no widget is waiting for arrives here with a
    // null target and is only logged.
    if (target)
        target->BuySucceeded();
    else
        Log::Error("Null Error purchaseResultMessTarget" + GameTime());
    // Scheduled with or without a receiver, so widgets that did not ask also show the new state.
    // The Ref covers a hub destroyed during the delay.
    Tweens::DelayedCall(kRefreshDelay, [hub = Ref<SDKManager>(*this)] {
        if (hub) hub->FreashSDKComponents();
    });
}

void SDKManager::OnBuy(const std::string& productId) {
    // The widget hears of the product it asked for, once; any other processed product (one a
    // restore brings back, say) is counted by the purchase manager and shows at the refresh.
    SDKComponent* target = nullptr;
    // Both the product and a living receiver must match. If a widget waits for one product and a
    // restore brings another, the other is granted without a receiver and the widget goes on
    // waiting.
    if (purchaseResultProductId == productId && purchaseResultMessTarget) {
        target = purchaseResultMessTarget.get();
        // The slot is emptied before Grant calls the widget, so a new purchase started from
        // BuySucceeded keeps its own entry and a repeated report does not reach the widget twice.
        purchaseResultMessTarget = nullptr;
        purchaseResultProductId.clear();
    }
    Grant(target, productId);
}

int SDKManager::TotalPurchaseCount() const { return Billing_Manager::Instance().GetTotalPurchaseCount(); }

void SDKManager::RestoreTransactions() { Billing_Manager::Instance().RestoreButtonClick(); }

void SDKManager::onTransactionsRestoredEvent(bool result) {
    // A failed restore leaves the flag as it was, so an earlier success still counts.
    if (!result) {
        Log::Info("Restore Transactions Fail");
        return;
    }
    // From here on CheckRestoreItem returns true for owned non-consumables, and BillItem grants
    // them without another purchase.
    SetCanRestoreFlag(true);
    // The dialog never closes itself: its OK closes it, or the player could never leave it.
    MessageBox::ShowTip("Restore Purchase success!", "OK", [] {
        if (MessageBox* box = MessageBox::Instance()) box->CloseMessageBox();
    });
    Log::Info("Can Be Restore items");
}

void SDKManager::SetCanRestoreFlag(bool value) {
    // An unchanged value is not written to the preferences again.
    if (_canRestore == value) return;
    _canRestore = value;
    Prefs::SetInt(kCanRestoreKey, value ? 1 : 0);
}

// Reads what SetCanRestoreFlag saved; with nothing saved, restoring stays off.
void SDKManager::InitCanRestoreFlag() { _canRestore = Prefs::GetInt(kCanRestoreKey, 0) == 1; }

void SDKManager::FreashSDKComponents() {
    auto& world = Application::Current().world();
    // The widgets are collected before the first call, because a refresh may create or destroy
    // some. Those created during the round are not called in it.
    std::vector<Ref<SDKComponent>> widgets;
    for (Component* c : world.FindObjectsOfType(TypeOf<SDKComponent>(), false))
        widgets.emplace_back(static_cast<SDKComponent*>(c));
    // A refresh may destroy other widgets: each is looked up again before it is called.
    for (auto& w : widgets)
        if (SDKComponent* widget = w.get())
            world.Guard(*widget, "FreashData", [widget] { widget->FreashData(); });
}

// ---- Time -----------------------------------------------------------------------------------------

int64_t SDKManager::TotalSecondFormTimeStart() { return Calendar::Now().ToSeconds(); }

int64_t SDKManager::TotalSecondFormTimeStart(const DateTime&) { return TotalSecondFormTimeStart(); }

int64_t SDKManager::TotalSecondFormTimeStart(const DateTime& nowTime, const DateTime& startTime) {
    // The result is signed: 10:01:40 against a start of 10:00:00 on the same day gives 100, and a
    // start that lies later gives a negative number.
    return nowTime.ToSeconds() - startTime.ToSeconds();
}

std::string SDKManager::DateTimeToFullString(const DateTime& d, int millisecond) {
    // Month 3, day 5, 7:08:09 and millisecond 45 end in "/03/05 07:08:09.045". The padding makes
    // texts with four-digit years sort in order of time.
    return fmt::format("{0}/{1:02}/{2:02} {3:02}:{4:02}:{5:02}.{6:03}", d.year, d.month, d.day, d.hour,
                       d.minute, d.second, millisecond);
}

// ShowInterstitialAdByCheckAllAdTypes takes arguments, so its entry wraps it with fixed ones: the
// more-games list and the rewarded video are both allowed, and the counting name is empty.
void SDKManager::Describe(Type<SDKManager>& type) {
    type.Field("alwayCloseAllAdsAfterPurchaseSuccess", &SDKManager::alwayCloseAllAdsAfterPurchaseSuccess)
        .Field("showHouseAdWhileNoInterstitialAds", &SDKManager::showHouseAdWhileNoInterstitialAds)
        .Field("isAdBannerOpen", &SDKManager::isAdBannerOpen)
        .Field("isAdInterstitialOpen", &SDKManager::isAdInterstitialOpen)
        .Field("publisherInfos", &SDKManager::publisherInfos)
        .Field("appInfos", &SDKManager::appInfos)
        .Field("_canRestore", &SDKManager::_canRestore)
        .Method("CheckAdState", &SDKManager::CheckAdState)
        .Method("CloseAdBannerAllTheTime", &SDKManager::CloseAdBannerAllTheTime)
        .Method("OpenAdBannerAllTheTime", &SDKManager::OpenAdBannerAllTheTime)
        .Method("CloseAdInterstitialAllTheTime", &SDKManager::CloseAdInterstitialAllTheTime)
        .Method("OpenAdInterstitialAllTheTime", &SDKManager::OpenAdInterstitialAllTheTime)
        .Method("ShowInterstitialAdByCheckAllAdTypes",
                [](SDKManager&) { ShowInterstitialAdByCheckAllAdTypes(false, "", true); })
        .Method("IsInterstitialAdReady", &SDKManager::IsInterstitialAdReady)
        .Method("IsRewardAdReady", &SDKManager::IsRewardAdReady)
        .Method("TotalPurchaseCount", &SDKManager::TotalPurchaseCount)
        .Method("RestoreTransactions", &SDKManager::RestoreTransactions)
        .Method("InitCanRestoreFlag", &SDKManager::InitCanRestoreFlag)
        .Method("FreashSDKComponents", &SDKManager::FreashSDKComponents)
        .Method("IsBannerAdReady", [](SDKManager& hub) { return hub.IsBannerAdReady(); })
        .Method("HideBannerAd", &SDKManager::HideBannerAd)
        .Method("DestroyBannerAd", &SDKManager::DestroyBannerAd)
        .Method("GoToPublisherPage", &SDKManager::GoToPublisherPage)
        .Method("OpenTwitter", &SDKManager::OpenTwitter)
        .Method("OpenFacebook", &SDKManager::OpenFacebook)
        .Method("ShowGameRatePage", &SDKManager::ShowGameRatePage)
        .Method("IsRatemeDisabled", &SDKManager::IsRatemeDisabled)
        .Method("ResetRateme", &SDKManager::ResetRateme);
}

// Like the four functions after it, looks the hub up on each call, so the caller needs no
// reference to an object that outlives its scene. Without a hub nothing happens.
void SDKManagerStatic::CloseAdInterstitialAllTheTime() {
    if (SDKManager* hub = SDKManager::Instance()) hub->CloseAdInterstitialAllTheTime();
}
void SDKManagerStatic::CloseAdBannerAllTheTime() {
    if (SDKManager* hub = SDKManager::Instance()) hub->CloseAdBannerAllTheTime();
}
void SDKManagerStatic::OpenAdInterstitialAllTheTime() {
    if (SDKManager* hub = SDKManager::Instance()) hub->OpenAdInterstitialAllTheTime();
}
void SDKManagerStatic::OpenAdBannerAllTheTime() {
    if (SDKManager* hub = SDKManager::Instance()) hub->OpenAdBannerAllTheTime();
}
void SDKManagerStatic::RestoreTransactions() {
    if (SDKManager* hub = SDKManager::Instance()) hub->RestoreTransactions();
}

void SDKManagerStatic::Describe(Type<SDKManagerStatic>& type) {
    type.Method("CloseAdInterstitialAllTheTime", &SDKManagerStatic::CloseAdInterstitialAllTheTime)
        .Method("CloseAdBannerAllTheTime", &SDKManagerStatic::CloseAdBannerAllTheTime)
        .Method("OpenAdInterstitialAllTheTime", &SDKManagerStatic::OpenAdInterstitialAllTheTime)
        .Method("OpenAdBannerAllTheTime", &SDKManagerStatic::OpenAdBannerAllTheTime)
        .Method("RestoreTransactions", &SDKManagerStatic::RestoreTransactions)
        .Method("ShowInterstitialAd", &SDKManagerStatic::ShowInterstitialAd);
}

CT_COMPONENT(SDKManager);
CT_COMPONENT(SDKManagerStatic);

}  // namespace ct
