// The ads hub's network banner, the promotion banner that stands in for it, and the promotion pages.
#include "monetisation/ad_network_managers.h"
#include "monetisation/analytics_event.h"
#include "monetisation/banner_components.h"
#include "monetisation/sdk_manager.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "promotion/promotion_services.h"

namespace ct {

namespace {
std::string GameTime() { return ToText(static_cast<float>(Time::Now())); }

// Asks for a hide only while the promotion banner is showing, so CheckVendarBannerState can call
// this on each pass without sending needless requests.
void HidePromotionBanner() {
    PromotionServices& promotion = PromotionServices::Current();
    if (promotion.IsInShowingBanner()) promotion.HideBannerAd();
}
}  // namespace

// Decides whether the promotion banner stands in for the network banner. While
// IsWaitingLoadingBanner holds, it may show without a special object, so `special` may be null.
// Otherwise it shows only on behalf of `special`, which must hold a lock on the network banner.
// Each early return hides the promotion banner first, except the one for a banner already showing
// unchanged.
void SDKManager::CheckVendarBannerState(GameObject* special) {
    SDKManager* hub = Instance();
    PromotionServices& promotion = PromotionServices::Current();
    if (!hub || !hub->isAdBannerOpen || !AdNetworkManagers::IsWantShowShowBanner()) {
        HidePromotionBanner();
        return;
    }
    if (!AdNetworkManagers::IsWaitingLoadingBanner()) {
        if (!special) {
            HidePromotionBanner();
            return;
        }
        // With no promotion banner to show, keeping the lock would hold the network banner away
        // for nothing, so it is released.
        if (!promotion.IsVendarBannerReady()) {
            UnLockBanner(*special);
            HidePromotionBanner();
            return;
        }
        // LockBanner also hides the promotion banner, so the show request further down has to come
        // after it.
        if (!AdNetworkManagers::HasLockByItems()) {
            LockBanner(*special);
        } else if (!AdNetworkManagers::IsWaitingBySpecialItem(special)) {
            HidePromotionBanner();  // another screen holds the banner away
            return;
        }
    }
    // The options are written in place, and before ShowBannerAd, which is passed none.
    const bool unchanged =
        CheckBannerOptions(AdNetworkManagers::preBannerPosition(), AdNetworkManagers::preBannerSize(),
                           promotion.preBannerShowOptions());
    // A showing banner with the same place and size is left alone; a moved or resized one is asked
    // for again although it is visible.
    if (unchanged && promotion.IsInShowingBanner()) return;
    if (promotion.IsVendarBannerReady()) promotion.ShowBannerAd();
}

void SDKManager::LockBanner(GameObject& item) {
    AdNetworkManagers::LockBanner(item);
    PromotionServices::Current().HideBannerAd();
}

void SDKManager::UnLockBanner(GameObject& item) { AdNetworkManagers::UnLockBanner(item); }

// Copies the network banner's place and size into `options` and returns true only when both
// already matched. Any place other than Top becomes Botton. For example, options at Top with the
// right size, checked against a bottom network banner, change to Botton and give false; the same
// call again gives true.
bool SDKManager::CheckBannerOptions(BannerPosition networkPosition, VendarBannerType networkSize,
                                    VendarBannerShowOptions& options) {
    const VendarBannerPosition position =
        networkPosition == BannerPosition::Top ? VendarBannerPosition::Top : VendarBannerPosition::Botton;
    bool unchanged = true;
    if (options.Position != position) {
        options.Position = position;
        unchanged = false;
    }
    // The size is compared even after the position has changed, so one call brings both up to
    // date.
    if (options.Size != networkSize) {
        options.Size = networkSize;
        return false;
    }
    return unchanged;
}

void SDKManager::LoadBannerAd(const BannerShowOptions* options, bool hide) {
    Log::Info("LoadBannerAd : " + ToText(isAdBannerOpen) + " --> Hide : " + ToText(hide) +
              " --> Time :" + GameTime());
    // The switch is tested after the log line, so refused requests appear in the log too. Null
    // `options` are passed on as they are.
    if (!isAdBannerOpen) return;
    if (AdNetworkManagers* wrapper = AdNetworkManagers::Instance()) wrapper->LoadBanner(options, hide);
}

void SDKManager::ShowBannerAd(const BannerShowOptions* options) {
    Log::Info("ShowBanner : " + ToText(isAdBannerOpen) + "--> Time :" + GameTime());
    if (!isAdBannerOpen) return;
    if (AdNetworkManagers* wrapper = AdNetworkManagers::Instance()) wrapper->ShowBannerAd(options);
}

// Like DestroyBannerAd, this ignores isAdBannerOpen: a banner loaded before the switch was closed
// must still be removable.
void SDKManager::HideBannerAd() {
    Log::Info("HideBannerAd : --> Time :" + GameTime());
    if (AdNetworkManagers* wrapper = AdNetworkManagers::Instance()) wrapper->HideBannerAd();
}

void SDKManager::DestroyBannerAd() {
    Log::Info("DestroyBannerAd : --> Time :" + GameTime());
    if (AdNetworkManagers* wrapper = AdNetworkManagers::Instance()) wrapper->DestroyBannerAd();
}

bool SDKManager::IsBannerAdReady() const { return AdNetworkManagers::IsBannerAdReady(); }

bool SDKManager::IsBannerAdReady(const BannerShowOptions& options) const {
    return AdNetworkManagers::IsBannerAdReady(options);
}

namespace {
// The callers build this line before they change the registration, so it names the object
// registered until now.
std::string SpecialLine(const char* head, const SDKBannerAdComponent& target, const GameObject* current) {
    return std::string(head) + EnumName(target.vendarBannerOption) + " --> Pre Special" +
           (current ? current->name() : std::string(" null")) + " --> Time " + GameTime();
}
}  // namespace

void SDKManager::AddSpecialVendarBannerOptionComponent(SDKBannerAdComponent& target) {
    Log::Info(SpecialLine("AddSpecialVendarBannerOption ", target, specialVendarBannerOptionBanenr.get()));
    // The latest component with an option other than None replaces the earlier one; a component
    // with None leaves the registration as it was.
    if (target.vendarBannerOption != SDKBannerAdComponent::VendarBannerOption::None)
        specialVendarBannerOptionBanenr = target.gameObject();
}

void SDKManager::RemoveSpecialVendarBannerOptionComponent(SDKBannerAdComponent& target) {
    Log::Info(SpecialLine("RemoveSpecialVendarBannerOption ", target, specialVendarBannerOptionBanenr.get()));
    GameObject* special = specialVendarBannerOptionBanenr.get();
    // Only the registered object clears the registration, so a component that a later one has
    // replaced changes nothing here when it goes.
    if (special && special == &target.gameObject()) {
        UnLockBanner(*special);
        specialVendarBannerOptionBanenr = nullptr;
    }
}

// ---- The promotion pages --------------------------------------------------------------------------

bool SDKManager::CheckMoreGameHadLoadVendar(MoreGameDialogType dialogType) {
    // The splash list has a readiness of its own, so one dialog may be ready while the other is
    // not.
    PromotionServices& promotion = PromotionServices::Current();
    return dialogType == MoreGameDialogType::SplashMoreGameList ? promotion.moreGamesListReadyToShow()
                                                                : promotion.hasLoadVendarGameList();
}

void SDKManager::OpenMoreGames(bool publisherPageFlag, MoreGameDialogType dialogType,
                               const std::string& keyWrod) {
    if (!keyWrod.empty()) AnalyticsEvent::LogEventCount(keyWrod + " tap times {0}");
    // The publisher page is also the fallback while the game list has not loaded, whichever dialog
    // was asked for.
    if (publisherPageFlag || !PromotionServices::Current().hasLoadVendarGameList())
        GoToPublisherPage();
    else
        OpenGameList(dialogType);
}

void SDKManager::GoToPublisherPage() {
    PromotionServices& promotion = PromotionServices::Current();
    // The promotion page needs both an account address and enabled services; if either is missing,
    // publisherInfos opens its own page.
    if (promotion.accountUrl().empty() || !promotion.enableVendar())
        publisherInfos.GoToPublisherPage();
    else
        promotion.OpenVendarMoreGames(true);
}

void SDKManager::OpenGameList(MoreGameDialogType moreGameDialogType) {
    Log::Info("OpenGameList");
    PromotionServices& promotion = PromotionServices::Current();
    if (!promotion.enableVendar()) return;
    if (moreGameDialogType == MoreGameDialogType::SplashMoreGameList)
        promotion.ShowMoreGamesList(
            nullptr,
            [hub = Ref<SDKManager>(*this)] {
                // The list may call back after the hub was destroyed, so the handle is tested
                // first.
                if (hub) hub->GoToPublisherPage();
            },
            false);
    else
        promotion.OpenVendarMoreGames(false);
}

void SDKManager::OpenTwitter() {
    AnalyticsEvent::LogEventName(std::string("OpenTwitterWebsite"));
    publisherInfos.OpenTwitterWebsite();
}

void SDKManager::OpenFacebook() {
    AnalyticsEvent::LogEventName(std::string("OpenFacebookWebsite"));
    publisherInfos.OpenFacebookWebsite();
}

void SDKManager::ShowGameRatePage() {
    PromotionServices& promotion = PromotionServices::Current();
    if (promotion.gameUrl().empty()) {
        appInfos.ShowGameRatePage();
    } else {
        // This path does not pass through appInfos.ShowGameRatePage, so the flag is set here,
        // before the store page opens.
        appInfos.SetRatemeDisabled(true);
        promotion.OpenGameMarketPage();
    }
}

std::string SDKManager::GetGameMarketUrl() const {
    std::string url = PromotionServices::Current().gameUrl();
    return url.empty() ? appInfos.GetGameMarketUrl() : url;
}

bool SDKManager::GetPreLoadInterstitialAdsInfo(std::string&, std::string&) { return false; }

}  // namespace ct
