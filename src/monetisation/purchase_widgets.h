#pragma once
// The widgets that sell store products outside the garages, and the shop scene's controller. Each
// buying widget buys for itself through the ads hub and hears only of its own success.
#include <string>

#include "monetisation/sdk_component.h"
#include "platform/canvas/events/event_system.h"
#include "platform/canvas/text.h"
#include "platform/scene/event.h"

namespace ct {

/// A coin pack: a success adds its coins and may switch the interstitials off for good.
class BuyCashButton : public SDKComponent {
public:
    std::string key;  ///< the store product id
    int AddCoin = 0;
    bool removeAd = false;

    void ClickBuy();
    void BuySucceeded() override;

    static void Describe(Type<BuyCashButton>& type);
};

/// A remove-ads offer, shown only while an ad kind that it removes is still on.
class PurchaseRemoveAdButton : public SDKComponent {
public:
    bool removeInterstitailAd = true;
    bool removeBannerAd = true;
    Event<> RemoveADAdditionAction;  ///< run on success: the hub's switch-off operations, set in scene data
    Event<> removeAdItemTipAction;
    std::string purchaseId;
    std::string analyticsKeyWord;
    bool sendAnalyticsEvnet = true;

    void CheckButtonState();
    static bool CheckAvailable(bool removeInterstitial, bool removeBanner);
    bool CheckAvailable() const { return CheckAvailable(removeInterstitailAd, removeBannerAd); }
    void OnPurchaseClick();
    void BuySucceeded() override;
    void FreashData() override { CheckButtonState(); }
    static void CloseAds(bool removeInterstitial, bool removeBanner);
    void CloseAds() const { CloseAds(removeInterstitailAd, removeBannerAd); }
    void ShowItemAniamtor();
    void ShowItemAniamtorWithoutCheck();
    void ShowItemAniamtorWithoutDelay();

    static void Describe(Type<PurchaseRemoveAdButton>& type);

private:
    void OnEnable() override;
    void OnStart() override { CheckButtonState(); }
    bool showedItemTipAniamton = true;
};

/// A general purchase item; the very first purchase on the device fires its reward.
class PurchaseTargetItem : public SDKComponent {
public:
    Ref<Text> testInfoText;
    std::string purchaseId;
    bool removeAds = true;
    Event<> firstPurchaseReward;

    void OnPurchase();
    void BuySucceeded() override;

    static void Describe(Type<PurchaseTargetItem>& type);
};

/// A first-purchase offer, shown once the player has completed enough levels without buying.
class FirstPurchaseRewardButton : public Component {
public:
    int requireLevelCount = 3;
    Event<> firstShowAction;

    bool CheckButtonState();
    void CheckFirstShowAction();
    static void CheckAllButtonState();

    static void Describe(Type<FirstPurchaseRewardButton>& type);

private:
    void OnStart() override;
};

/// Opens the shop; hidden once the interstitials are off.
class RemoveAdButton : public Component, public IPointerUpHandler {
public:
    void OnPointerUp(PointerEventData&) override;
    static void Describe(Type<RemoveAdButton>&) {}

private:
    void OnStart() override;
};

/// Asks for a restore of earlier purchases; hidden unless the scene says otherwise.
class RestorePurchaseButton : public Component, public IPointerUpHandler {
public:
    bool hideButtonOnAndroid = true;
    void OnPointerUp(PointerEventData&) override;
    static void Describe(Type<RestorePurchaseButton>& type);

private:
    void OnStart() override;
};

/// The shop scene: back to where the player came from, and coins.
class Shop : public Component {
public:
    void Back();
    void ChangeCoins(int count);
    void OnBuy1() {}
    void OnBuy2() {}
    void OnBuy3() {}
    void OnBuy4() {}
    void OnBuy5() {}
    void OnBuy6() {}

    static void Describe(Type<Shop>& type);
};

}  // namespace ct
