#pragma once
// The small components through which screens ask for advertisements without code of their own: a
// banner for as long as the screen is active, a screen kept free of the banner, a button that shows
// an interstitial when one is available, and an interstitial shortly after entering from listed scenes.
#include <string>
#include <vector>

#include "monetisation/sdk_component.h"
#include "monetisation/sdk_manager.h"

namespace ct {

class SDKBannerAdComponent : public SDKComponent {
public:
    enum class VendarBannerOption { None = 0, ForceVendarBanner = 1 };

    bool destroyToClose = false;  ///< closing destroys the banner and preloads it hidden
    VendarBannerOption vendarBannerOption = VendarBannerOption::None;
    BannerShowOptions ShowOption;

    /// Set by the first banner request of the run.
    static bool& hasInitAd();
    bool isBannerAdReadyFlag() const;

    void LoadBannerAd();
    void CloseBanner();
    void FreashData() override;

    static void Describe(Type<SDKBannerAdComponent>& type);

private:
    void OnStart() override { LoadBannerAd(); }
    void OnDisable() override;
    bool started_ = false;
};

template <>
struct EnumText<SDKBannerAdComponent::VendarBannerOption> {
    static constexpr const char* names[] = {"None", "ForceVendarBanner"};
};

/// Keeps the network and promotion banners off the screen while its object is registered.
class BannerToggler : public Component {
public:
    bool autoLockBanner = false;
    bool autoUnLockBanner = false;

    void LockBanner() { LockBanner(gameObject()); }
    void UnLockBanner() { UnLockBanner(gameObject()); }
    static void LockBanner(GameObject& item) { SDKManager::LockBanner(item); }
    static void UnLockBanner(GameObject& item) { SDKManager::UnLockBanner(item); }

    static void Describe(Type<BannerToggler>& type);

private:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    bool started_ = false;
};

/// Shows whether an interstitial is available, and shows one when pressed.
class InterstitialAdStateButton : public Component {
public:
    bool adStateFlag = false;
    bool preAdStateFalg = true;
    SDKManager::InterstitialAdsType adType = SDKManager::InterstitialAdsType::InterstitialHouseAd;
    bool autoDetectAdStateAndChangeType = true;
    bool isInterstitialAdReadyFlag = false, isInterstitialHouseAdReadyFlag = false,
         isFullScreenInterstitialHouseAdReadyFlag = false;
    std::vector<Ref<GameObject>> availableStateItems;
    std::vector<Ref<GameObject>> noAvailableStateItems;

    void ShowInterstitialAds();
    bool DetectAdState();
    void CheckAdState();
    void SetAdState(bool flag);
    void SetAdState() { SetAdState(adStateFlag); }
    static void ToggleActive(const std::vector<Ref<GameObject>>& items, bool flag);

    static void Describe(Type<InterstitialAdStateButton>& type);

private:
    void OnStart() override { SetAdState(DetectAdState()); }
    void OnFrame() override { CheckAdState(); }
};

/// Asks for an interstitial half a second after the scene was entered from one of the listed scenes.
class LoadAD : public Component {
public:
    std::vector<std::string> loadAdSceneNames;

    void LoadAd();

    static void Describe(Type<LoadAD>& type);

private:
    void OnStart() override { Invoke("LoadAd", 0.5f); }
};

}  // namespace ct
