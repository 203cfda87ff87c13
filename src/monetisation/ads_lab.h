#pragma once
// The developers' ads and purchases lab: buttons that buy, restore, show interstitials and play
// rewarded videos through the ads hub, with a line that shows what the player has and what is on.
#include <string>

#include "monetisation/sdk_component.h"
#include "platform/canvas/text.h"

namespace ct {

/// The lab's state line and its hub requests that need no widget of their own.
class AdsLabPanel : public Component {
public:
    Ref<Text> status;
    Ref<Text> lastResult;

    /// The lab's coins, saved under "AdsLabCoins".
    static int Coins();
    void AddCoins(int amount, const std::string& why);
    void Report(const std::string& text);

    void Restore();
    void ShowInterstitial();
    /// Offers a lab item for coins or for a rewarded video in the unlock popup.
    void OfferItem();
    // The popup's answers.
    void BuyItem();
    void WinItem();
    /// A rewarded video's coins, for events bound in scene data.
    void AddVideoCoins(int amount) { AddCoins(amount, "Video watched"); }
    int itemsUnlocked = 0;

    static void Describe(Type<AdsLabPanel>& type);

private:
    void OnFrame() override;
};

/// A button that buys one product for itself through the hub.
class AdsLabBuyButton : public SDKComponent {
public:
    std::string productId;
    int coins = 0;            ///< coins given per purchase
    bool removesAds = false;  ///< the purchase turns the interstitials and the banner off for good
    Ref<AdsLabPanel> panel;
    int bought = 0;  ///< times this button was told of its purchase

    void Buy();
    void BuySucceeded() override;

    static void Describe(Type<AdsLabBuyButton>& type);
};

/// A button that plays a rewarded video for coins.
class AdsLabRewardButton : public SDKComponent {
public:
    int coins = 100;
    Ref<AdsLabPanel> panel;
    int rewards = 0;

    void Watch();
    void OnRewardAdCompleted() override;

    static void Describe(Type<AdsLabRewardButton>& type);
};

}  // namespace ct
