/*
 * Passes the advertising wishes of screen components on to the SDKManager hub; requests made
 * through SDKManager::Instance() are dropped when there is no hub. SDKBannerAdComponent asks for
 * the banner at start, registers itself with the hub and gives the banner back when disabled.
 * BannerToggler locks and unlocks the banner as its object is enabled and disabled, if its flags
 * say so. InterstitialAdStateButton polls readiness each frame and switches two lists of objects
 * when the answer changes. LoadAD asks for an interstitial when the previous scene is on its list.
 */
#include "monetisation/banner_components.h"

#include "foundation/scene/scene_fades.h"
#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

namespace {
// Belongs to the Application and not to a component, so a request made on one screen is known on
// the next.
struct BannerRunState {
    bool hasInitAd = false;
};
}  // namespace

// ---- SDKBannerAdComponent -------------------------------------------------------------------------

bool& SDKBannerAdComponent::hasInitAd() { return Application::Current().Get<BannerRunState>().hasInitAd; }

bool SDKBannerAdComponent::isBannerAdReadyFlag() const {
    SDKManager* hub = SDKManager::Instance();
    return hub && hub->IsBannerAdReady(ShowOption);
}

void SDKBannerAdComponent::LoadBannerAd() {
    // Set even without a hub: it records that this component asked, which is what OnDisable tests.
    started_ = true;
    SDKManager* hub = SDKManager::Instance();
    if (!hub) return;
    // Showing directly needs both an earlier request in this run and a banner ready for these
    // options. The first call of a run therefore loads, even if a banner is ready already.
    if (hasInitAd() && isBannerAdReadyFlag()) {
        hub->ShowBannerAd(&ShowOption);
    } else {
        hasInitAd() = true;
        hub->LoadBannerAd(&ShowOption, false);
    }
    hub->AddSpecialVendarBannerOptionComponent(*this);
}

void SDKBannerAdComponent::CloseBanner() {
    SDKManager* hub = SDKManager::Instance();
    if (!hub) return;
    if (destroyToClose) {
        // Destroying comes first; in the other order the banner just requested for later would be
        // the one destroyed.
        hub->DestroyBannerAd();
        hub->LoadBannerAd(&ShowOption, true);
    } else {
        hub->HideBannerAd();
    }
    hub->RemoveSpecialVendarBannerOptionComponent(*this);
}

void SDKBannerAdComponent::FreashData() {
    // Without a hub this takes the CloseBanner branch, which then returns at once.
    SDKManager* hub = SDKManager::Instance();
    if (hub && hub->isAdBannerOpen)
        LoadBannerAd();
    else
        CloseBanner();
}

void SDKBannerAdComponent::OnDisable() {
    // A screen that never asked for the banner has none to give back.
    if (started_) CloseBanner();
}

void SDKBannerAdComponent::Describe(Type<SDKBannerAdComponent>& type) {
    type.Field("destroyToClose", &SDKBannerAdComponent::destroyToClose)
        .Field("vendarBannerOption", &SDKBannerAdComponent::vendarBannerOption)
        .Field("ShowOption", &SDKBannerAdComponent::ShowOption)
        .Method("LoadBannerAd", &SDKBannerAdComponent::LoadBannerAd)
        .Method("CloseBanner", &SDKBannerAdComponent::CloseBanner)
        .Method("isBannerAdReadyFlag", &SDKBannerAdComponent::isBannerAdReadyFlag);
}

// ---- BannerToggler --------------------------------------------------------------------------------

void BannerToggler::OnStart() {
    started_ = true;
    if (autoLockBanner) LockBanner();
}

void BannerToggler::OnEnable() {
    // Nothing happens before the first frame; the first frame's lock comes from OnStart.
    if (started_ && autoLockBanner) LockBanner();
}

void BannerToggler::OnDisable() {
    // Independent of autoLockBanner: with only that one set, disabling the object leaves the lock
    // in place.
    if (started_ && autoUnLockBanner) UnLockBanner();
}

void BannerToggler::Describe(Type<BannerToggler>& type) {
    type.Field("autoLockBanner", &BannerToggler::autoLockBanner)
        .Field("autoUnLockBanner", &BannerToggler::autoUnLockBanner)
        .Method("LockBanner", [](BannerToggler& t) { t.LockBanner(); })
        .Method("UnLockBanner", [](BannerToggler& t) { t.UnLockBanner(); });
}

// ---- InterstitialAdStateButton --------------------------------------------------------------------

void InterstitialAdStateButton::ShowInterstitialAds() {
    if (SDKManager* hub = SDKManager::Instance())
        hub->ShowInterstitialAds(adType, autoDetectAdStateAndChangeType);
}

bool InterstitialAdStateButton::DetectAdState() {
    SDKManager* hub = SDKManager::Instance();
    if (!hub) return false;
    // All three flags are refreshed whichever type is chosen. Without a hub they keep their last
    // values while the answer is false.
    isInterstitialAdReadyFlag = hub->IsInterstitialAdReady();
    isInterstitialHouseAdReadyFlag = hub->IsInterstitialHouseAdReady();
    isFullScreenInterstitialHouseAdReadyFlag = hub->IsFullScreenInterstitialHouseAdReady();
    // One ready type is enough here, as ShowInterstitialAds hands the same flag to the hub. With
    // adType InterstitialAd and only the house ad ready, the answer is true with the flag on and
    // false with it off.
    if (autoDetectAdStateAndChangeType)
        return isInterstitialAdReadyFlag || isInterstitialHouseAdReadyFlag ||
               isFullScreenInterstitialHouseAdReadyFlag;
    switch (adType) {
        case SDKManager::InterstitialAdsType::InterstitialHouseAd:
            return isInterstitialHouseAdReadyFlag;
        case SDKManager::InterstitialAdsType::InterstitialAd:
            return isInterstitialAdReadyFlag;
        case SDKManager::InterstitialAdsType::FullScreenInterstitialHouseAd:
            return isFullScreenInterstitialHouseAdReadyFlag;
    }
    return false;
}

void InterstitialAdStateButton::CheckAdState() {
    adStateFlag = DetectAdState();
    // Compares with the state last applied, so the lists are walked only on a change and not on
    // each frame.
    if (adStateFlag != preAdStateFalg) SetAdState(adStateFlag);
}

void InterstitialAdStateButton::SetAdState(bool flag) {
    // Both fields take the value, so the next CheckAdState sees no change. OnStart calls this
    // without comparing, which sets the lists right whatever the fields held before.
    adStateFlag = preAdStateFalg = flag;
    ToggleActive(availableStateItems, flag);
    ToggleActive(noAvailableStateItems, !flag);
}

void InterstitialAdStateButton::ToggleActive(const std::vector<Ref<GameObject>>& items, bool flag) {
    // Entries whose object is gone or was never set are skipped, and objects already in the wanted
    // state are left alone.
    for (auto& item : items)
        if (GameObject* go = item.get(); go && go->activeSelf() != flag) go->SetActive(flag);
}

void InterstitialAdStateButton::Describe(Type<InterstitialAdStateButton>& type) {
    type.Field("adStateFlag", &InterstitialAdStateButton::adStateFlag)
        .Field("adType", &InterstitialAdStateButton::adType)
        .Field("autoDetectAdStateAndChangeType", &InterstitialAdStateButton::autoDetectAdStateAndChangeType)
        .Field("availableStateItems", &InterstitialAdStateButton::availableStateItems)
        .Field("noAvailableStateItems", &InterstitialAdStateButton::noAvailableStateItems)
        .Method("ShowInterstitialAds", &InterstitialAdStateButton::ShowInterstitialAds)
        .Method("SetAdState", [](InterstitialAdStateButton& b) { b.SetAdState(); });
}

// ---- LoadAD ---------------------------------------------------------------------------------------

void LoadAD::LoadAd() {
    const std::string& last = ChangeScene::lastSceneName();
    Log::Info(last);
    for (auto& name : loadAdSceneNames)
        if (name == last) {
            Log::Info("插入广告");
            SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true);
        }
}

void LoadAD::Describe(Type<LoadAD>& type) {
    // OnStart schedules the call by the text "LoadAd", so that text and this registered name must
    // change together.
    type.Field("loadAdSceneNames", &LoadAD::loadAdSceneNames).Method("LoadAd", &LoadAD::LoadAd);
}

CT_COMPONENT(SDKBannerAdComponent, SDKComponent);
CT_COMPONENT(BannerToggler);
CT_COMPONENT(InterstitialAdStateButton);
CT_COMPONENT(LoadAD);

}  // namespace ct
