/*
 * Runs the lab's buttons and its two text lines. The buy and video buttons hand themselves to the
 * hub, and nothing is paid until BuySucceeded or OnRewardAdCompleted runs; those pay into the
 * panel through AddCoins. The balance is kept in Prefs and not in a member, so the static Coins(),
 * the purchases and the status line all work on one saved number. Outcomes go through Report,
 * where a new message replaces the last.
 */
#include "monetisation/ads_lab.h"

#include "monetisation/rewards/watch_ad_to_unlock_item.h"
#include "monetisation/sdk_manager.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {
constexpr const char* kCoinsKey = "AdsLabCoins";
const char* OnOff(bool on) { return on ? "on" : "off"; }
}  // namespace

int AdsLabPanel::Coins() { return std::max(0, Prefs::GetInt(kCoinsKey, 0)); }

// Starts from Coins(), so a negative saved balance counts as 0: with -50 saved, adding 100 stores
// 100, not 50.
void AdsLabPanel::AddCoins(int amount, const std::string& why) {
    Prefs::SetInt(kCoinsKey, Coins() + amount);
    Report(why + ": +" + std::to_string(amount) + " coins");
}

void AdsLabPanel::Report(const std::string& text) {
    if (Text* t = lastResult.get()) t->text = text;
}

void AdsLabPanel::Restore() {
    if (SDKManager* hub = SDKManager::Instance()) hub->RestoreTransactions();
    Report("Restoring earlier purchases…");
}

void AdsLabPanel::ShowInterstitial() { SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true); }

// The popup gets the price as text and its two answers as method names, which have to match the
// names registered in Describe. The price is written out again in BuyItem, in the check, the
// subtraction and the message, so a new price must be changed in all these places.
void AdsLabPanel::OfferItem() {
    WatchAdToUnlockItem::AddInfo(&gameObject(),
                                 "Unlock the golden paint job for 500 coins, or watch a video for it.", "500",
                                 "BuyItem", "WinItem");
}

void AdsLabPanel::BuyItem() {
    // A balance of exactly 500 is enough and leaves 0; 499 is refused with nothing changed.
    if (Coins() < 500) {
        Report("Too few coins for the paint job");
        return;
    }
    Prefs::SetInt(kCoinsKey, Coins() - 500);
    ++itemsUnlocked;
    Report("Paint job bought for 500 coins");
}

void AdsLabPanel::WinItem() {
    ++itemsUnlocked;
    Report("Paint job unlocked by a video");
}

void AdsLabPanel::OnFrame() {
    Text* t = status.get();
    SDKManager* hub = SDKManager::Instance();
    // The line keeps its last text while either the widget or the hub is absent.
    if (!t || !hub) return;
    t->text = "Coins " + std::to_string(Coins()) + "    Banner ads " + OnOff(hub->isAdBannerOpen) +
              "    Interstitials " + OnOff(hub->isAdInterstitialOpen) + "    Video " +
              (hub->IsRewardAdReady() ? "ready" : "loading");
}

void AdsLabPanel::Describe(Type<AdsLabPanel>& type) {
    type.Field("status", &AdsLabPanel::status)
        .Field("lastResult", &AdsLabPanel::lastResult)
        .Method("Restore", &AdsLabPanel::Restore)
        .Method("ShowInterstitial", &AdsLabPanel::ShowInterstitial)
        .Field("itemsUnlocked", &AdsLabPanel::itemsUnlocked)
        .Method("OfferItem", &AdsLabPanel::OfferItem)
        .Method("BuyItem", &AdsLabPanel::BuyItem)
        .Method("WinItem", &AdsLabPanel::WinItem)
        .Method("AddVideoCoins", &AdsLabPanel::AddVideoCoins)
        .Method("Coins", [](AdsLabPanel&) { return Coins(); });
}

void AdsLabBuyButton::Buy() {
    if (SDKManager* hub = SDKManager::Instance()) hub->BillItem(*this, productId);
}

// The coins are paid before the ads are turned off, so for a product that does both, the panel
// ends up showing "Advertisements removed" and not the coins message. Turning the ads off needs
// the hub but no panel.
void AdsLabBuyButton::BuySucceeded() {
    ++bought;
    AdsLabPanel* p = panel.get();
    if (coins > 0 && p) p->AddCoins(coins, "Bought " + productId);
    if (removesAds)
        if (SDKManager* hub = SDKManager::Instance()) {
            hub->CloseAdInterstitialAllTheTime();
            hub->CloseAdBannerAllTheTime();
            if (p) p->Report("Advertisements removed");
        }
}

void AdsLabBuyButton::Describe(Type<AdsLabBuyButton>& type) {
    type.Field("productId", &AdsLabBuyButton::productId)
        .Field("coins", &AdsLabBuyButton::coins)
        .Field("removesAds", &AdsLabBuyButton::removesAds)
        .Field("panel", &AdsLabBuyButton::panel)
        .Field("bought", &AdsLabBuyButton::bought)
        .Method("Buy", &AdsLabBuyButton::Buy);
}

void AdsLabRewardButton::Watch() {
    if (SDKManager* hub = SDKManager::Instance()) hub->WatchRewardAd(this);
}

void AdsLabRewardButton::OnRewardAdCompleted() {
    ++rewards;
    if (AdsLabPanel* p = panel.get()) p->AddCoins(coins, "Video watched");
}

void AdsLabRewardButton::Describe(Type<AdsLabRewardButton>& type) {
    type.Field("coins", &AdsLabRewardButton::coins)
        .Field("panel", &AdsLabRewardButton::panel)
        .Field("rewards", &AdsLabRewardButton::rewards)
        .Method("Watch", &AdsLabRewardButton::Watch);
}

CT_COMPONENT(AdsLabPanel);
CT_COMPONENT(AdsLabBuyButton, SDKComponent);
CT_COMPONENT(AdsLabRewardButton, SDKComponent);

}  // namespace ct
