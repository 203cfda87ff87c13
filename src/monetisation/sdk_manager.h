#pragma once
// The single, persistent hub of the monetisation layer. Every part of the game that wants an
// advertisement or a store product asks it: it picks the full-screen advertisement to show, plays
// rewarded videos for widgets and reports the reward, passes purchases to the purchase manager and
// tells the widget that asked, keeps the saved banner and interstitial switches, drives the network
// banner and the promotion banner that stands in for it, and fronts the promotion pages.
#include <cstdint>
#include <functional>
#include <string>

#include "monetisation/banner_show_options.h"
#include "monetisation/sdk_component.h"
#include "platform/core/time.h"
#include "promotion/app_infos.h"

namespace ct {

class SDKBannerAdComponent;

enum class MoreGameDialogType { TapSperatorMoreGame = 0, SplashMoreGameList = 1 };
template <>
struct EnumText<MoreGameDialogType> {
    static constexpr const char* names[] = {"TapSperatorMoreGame", "SplashMoreGameList"};
};

class SDKManager : public Component {
public:
    /// The kinds of full-screen advertisement.
    enum class InterstitialAdsType {
        InterstitialHouseAd = 0,
        InterstitialAd = 1,
        FullScreenInterstitialHouseAd = 2
    };

    bool alwayCloseAllAdsAfterPurchaseSuccess = true;
    bool showHouseAdWhileNoInterstitialAds = false;  ///< only the ad test panel reads it
    bool isAdBannerOpen = true;                      ///< the banner switch; the saved value replaces it
    bool isAdInterstitialOpen = true;                ///< the interstitial switch; likewise
    PublisherInfos publisherInfos;
    AppInfos appInfos;
    /// The widget whose purchase the store is working on, and the product it asked for. A refused
    /// request leaves both alone; the widget is told of that product only, once.
    Ref<SDKComponent> purchaseResultMessTarget;
    std::string purchaseResultProductId;
    /// The widget that asked for the last rewarded video.
    Ref<SDKComponent> rewardResultMessTarget;
    bool _canRestore = false;
    /// The object of the banner component that asks for the promotion banner.
    Ref<GameObject> specialVendarBannerOptionBanenr;

    /// The hub; made from the template "SDKManager" on first use. None once a made hub was destroyed.
    static SDKManager* Instance();

    void CheckAdState();
    void CloseAdBannerAllTheTime();
    void OpenAdBannerAllTheTime();
    void CloseAdInterstitialAllTheTime();
    void OpenAdInterstitialAllTheTime();

    // Full-screen advertisements.
    static void ShowInterstitialAdByCheckAllAdTypes(bool ignoreMoreGameList,
                                                    const std::string& menuAnalyticsName,
                                                    bool allowUseRewardAdForInterstitial);
    void ShowInterstitialAds(InterstitialAdsType adType, bool autoDetectAdStateAndChangeType);
    /// The developers' test scenes: the kind asked for is replaced by a ready one.
    void ShowInterstitialAds(InterstitialAdsType adType) { ShowInterstitialAds(adType, true); }
    InterstitialAdsType DetectTargetAdType(InterstitialAdsType sourceAdType);
    bool IsInterstitialAdReady() const;
    bool IsInterstitialHouseAdReady() const;
    bool IsFullScreenInterstitialHouseAdReady() const;

    // Rewarded video.
    bool IsRewardAdReady() const;
    void WatchRewardAd(SDKComponent* target);
    void WatchRewardAdComplete();

    // Purchases.
    /// Buys `id` for `target`, or grants it at once when it may be restored without the store.
    void BillItem(SDKComponent& target, const std::string& id);
    bool CheckRestoreItem(const std::string& id,
                          const std::function<void(const std::string&)>& restoreAction);
    /// A purchase of `productId` was processed: the widget that asked for it is told.
    void OnBuy(const std::string& productId);
    int TotalPurchaseCount() const;
    void RestoreTransactions();
    void onTransactionsRestoredEvent(bool result);
    bool canRestoreFlag() const { return _canRestore; }
    void SetCanRestoreFlag(bool value);
    void InitCanRestoreFlag();
    void FreashSDKComponents();

    // Time operations of the subscription records. Seconds since 1970-01-01 00:00:00 UTC.
    static int64_t TotalSecondFormTimeStart();
    static int64_t TotalSecondFormTimeStart(const DateTime& nowTime);
    static int64_t TotalSecondFormTimeStart(const DateTime& nowTime, const DateTime& startTime);
    /// "2024/03/05 07:08:09.012".
    static std::string DateTimeToFullString(const DateTime& dateTime, int millisecond = 0);

    // The network banner and the promotion banner that stands in for it.
    static void CheckVendarBannerState(GameObject* special);
    static void LockBanner(GameObject& item);
    static void UnLockBanner(GameObject& item);
    static bool CheckBannerOptions(BannerPosition networkPosition, VendarBannerType networkSize,
                                   VendarBannerShowOptions& options);
    void LoadBannerAd(const BannerShowOptions* options, bool hide);
    void ShowBannerAd(const BannerShowOptions* options);
    void HideBannerAd();
    void DestroyBannerAd();
    bool IsBannerAdReady() const;
    bool IsBannerAdReady(const BannerShowOptions& options) const;
    void AddSpecialVendarBannerOptionComponent(SDKBannerAdComponent& target);
    void RemoveSpecialVendarBannerOptionComponent(SDKBannerAdComponent& target);

    // The promotion pages.
    static bool CheckMoreGameHadLoadVendar(MoreGameDialogType dialogType);
    void OpenMoreGames(bool publisherPageFlag, MoreGameDialogType dialogType, const std::string& keyWrod);
    void GoToPublisherPage();
    void OpenGameList(MoreGameDialogType moreGameDialogType);
    void OpenTwitter();
    void OpenFacebook();
    void ShowGameRatePage();
    std::string GetGameMarketUrl() const;
    bool IsRatemeDisabled() const { return appInfos.IsRatemeDisabled(); }
    void ResetRateme() { appInfos.ResetRateme(); }
    /// The hub offers no preloaded new-game picture: always false, the outputs untouched.
    static bool GetPreLoadInterstitialAdsInfo(std::string& sprite, std::string& link);

    static void Describe(Type<SDKManager>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnReset() override;
    void InitAd();
    void CheckRequireItems();
    void Grant(SDKComponent* target, const std::string& productId);
};

/// The hub's operations for events bound in scene data: the hub lives in no scene, so a scene's
/// buttons and event lists reach it through this component.
class SDKManagerStatic : public Component {
public:
    void CloseAdInterstitialAllTheTime();
    void CloseAdBannerAllTheTime();
    void OpenAdInterstitialAllTheTime();
    void OpenAdBannerAllTheTime();
    void RestoreTransactions();
    void ShowInterstitialAd() { SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true); }

    static void Describe(Type<SDKManagerStatic>& type);
};

template <>
struct EnumText<SDKManager::InterstitialAdsType> {
    static constexpr const char* names[] = {"InterstitialHouseAd", "InterstitialAd",
                                            "FullScreenInterstitialHouseAd"};
};

}  // namespace ct
