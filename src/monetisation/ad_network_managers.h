#pragma once
// The only component that talks to the ad network: it keeps an interstitial loaded, plays rewarded
// videos and reports the reward through one stored callback, and loads, shows, hides and destroys
// the network banner, hiding it while any lock item is registered.
#include <functional>
#include <string>
#include <vector>

#include "monetisation/banner_show_options.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"

namespace ct {

class AdNetworkManagers : public Component {
public:
    TemplateRef adNetworkEventsPrefab;
    /// The network's key for this game: set on the template; a deployment setting may replace it.
    std::string appKey;
    bool autoRefetchWhileFetchFail = true;
    bool showDebugLog = true;
    std::vector<Ref<GameObject>> lockBannerItems;
    bool inited = false;
    std::function<void()> rewardVideoCompleteCallBack;
    std::function<void(const std::string&)> additionLogInfo;

    static AdNetworkManagers* Instance();
    static std::string GetTargetName() { return "AdNetworkManagers"; }
    static void RenameInstance();

    void InitAdNetwork();
    void FetchAds();
    void FetchIntrstitialAd();
    void FetchBannerAd();
    void validateIntegration();
    void Append(const std::string& text);

    static bool IsInterstitialAdReady();
    void ShowInterstitialAds();
    void ShowInterstitialHouseAd() { Append("ShowInterstitialHouseAd"); }

    static bool IsRewardAdReady();
    void ShowRewardAd(std::function<void()> rewardCallback);
    void CompleteRewardVideo();

    void LoadBanner(const BannerShowOptions* options, bool hide);
    void ShowBannerAd(const BannerShowOptions* options);
    void ShowBannerAd() { ShowBannerAd(nullptr); }
    void HideBannerAd();
    void DestroyBannerAd();
    static bool IsBannerAdReady();
    static bool IsBannerAdReady(const BannerShowOptions& targetShowOptions);
    static void LockBanner(GameObject& item);
    static void UnLockBanner(GameObject& item);
    static bool HasLockByItems();
    bool CheckIsLockBanner();
    void ClearNullLockBannerItems();
    bool CheckIsOnlyLockBySpecialItem(const GameObject* item) const;
    static bool IsWaitingBySpecialItem(const GameObject* item);
    static bool IsWantShowShowBanner();
    static bool IsWaitingLoadingBanner();
    static bool IsInShowingBanner();
    static BannerPosition preBannerPosition();
    static VendarBannerType preBannerSize();
    static BannerShowOptions& preBannerShowOptions();
    static bool CompareShowOptions(const BannerShowOptions& a, const BannerShowOptions& b);
    static void CopyShowOptions(BannerShowOptions& target, const BannerShowOptions& value);
    static std::string GetOptionsInfo(const BannerShowOptions& options);

    static void Describe(Type<AdNetworkManagers>& type);

private:
    void OnCreate() override;
    void OnPause(bool paused) override;
    void OnEvent(const AdEventInfo& e);
};

}  // namespace ct
