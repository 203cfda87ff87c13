/*
 * Sells products through the ads hub and keeps the related buttons in step with what has been
 * bought. A buying widget passes itself and its product id to BillItem, and its BuySucceeded later
 * hands out the coins, switches ads off or fires scene events. The other buttons show or hide
 * themselves by the hub's ad flags, its purchase count and the number of completed levels. The hub
 * may be absent, so its pointer is tested before each use.
 */
#include "monetisation/purchase_widgets.h"

#include "foundation/data/data_hub.h"
#include "foundation/scene/loading.h"
#include "foundation/scene/scene_fades.h"
#include "foundation/time/time_manager.h"
#include "monetisation/analytics_event.h"
#include "monetisation/engagement/rateme_level_handler.h"
#include "monetisation/sdk_manager.h"
#include "platform/audio/audio_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"
#include "platform/tween/tweens.h"

namespace ct {

namespace {
// Shared by the coin packs and the shop. The saturating sum stops a huge balance at the limit
// instead of wrapping round; the sound plays even when there is no user data to credit.
void AddCoins(int count) {
    if (auto user = Main::Sington().GetUserData()) user->money = SaturatingAdd(user->money, count);
    AudioManager::PlaySound("Buy", 1);
}

}  // namespace

// ---- BuyCashButton --------------------------------------------------------------------------------

void BuyCashButton::ClickBuy() {
    if (SDKManager* hub = SDKManager::Instance()) hub->BillItem(*this, key);
}

// SpecialOffer runs this before it closes its panel, so a change here reaches that offer too.
void BuyCashButton::BuySucceeded() {
    AddCoins(AddCoin);
    Log::Info("BuyOK");
    if (removeAd)
        if (SDKManager* hub = SDKManager::Instance()) hub->CloseAdInterstitialAllTheTime();
}

void BuyCashButton::Describe(Type<BuyCashButton>& type) {
    type.Field("key", &BuyCashButton::key)
        .Field("AddCoin", &BuyCashButton::AddCoin)
        .Field("removeAd", &BuyCashButton::removeAd)
        .Method("ClickBuy", &BuyCashButton::ClickBuy);
}

// ---- PurchaseRemoveAdButton -----------------------------------------------------------------------

void PurchaseRemoveAdButton::OnEnable() { AnalyticsEvent::LogEventCount(analyticsKeyWord, "open times {0}"); }

// Runs on start and on each FreashData, so the button follows the ad flags as they change.
void PurchaseRemoveAdButton::CheckButtonState() { gameObject().SetActive(CheckAvailable()); }

// One match is enough: with both kinds requested and only the banner still on, the offer remains
// available. With only interstitials requested it would not be. Without a hub nothing can be sold,
// so the answer is false.
bool PurchaseRemoveAdButton::CheckAvailable(bool removeInterstitial, bool removeBanner) {
    SDKManager* hub = SDKManager::Instance();
    if (!hub) return false;
    return (removeInterstitial && hub->isAdInterstitialOpen) || (removeBanner && hub->isAdBannerOpen);
}

void PurchaseRemoveAdButton::OnPurchaseClick() {
    // Tested again because the ads may have gone off since the button was last refreshed; such a
    // tap is neither counted nor billed.
    if (!CheckAvailable()) return;
    AnalyticsEvent::LogEventCount(analyticsKeyWord, "tap purchase times {0}");
    if (SDKManager* hub = SDKManager::Instance()) hub->BillItem(*this, purchaseId);
}

// The order matters: the scene's actions switch the ads off first, and only then does CloseAds ask
// for a refresh, which would otherwise work from the old flags.
void PurchaseRemoveAdButton::BuySucceeded() {
    AnalyticsEvent::LogEventCount(analyticsKeyWord, "success purchase times {0}");
    RemoveADAdditionAction.Invoke();
    CloseAds();
    ShowItemAniamtor();
}

// Switches nothing off by itself; that is left to RemoveADAdditionAction, and this only has the
// hub refresh its components.
void PurchaseRemoveAdButton::CloseAds(bool, bool) {
    if (SDKManager* hub = SDKManager::Instance()) hub->FreashSDKComponents();
}

// The flag starts true and means that the tip is still to come. It turns false when the tip is
// shown, so later purchases on this widget skip it; it is not saved, and a new widget starts
// afresh.
void PurchaseRemoveAdButton::ShowItemAniamtor() {
    if (showedItemTipAniamton) ShowItemAniamtorWithoutCheck();
}

void PurchaseRemoveAdButton::ShowItemAniamtorWithoutCheck() {
    // The widget may be destroyed during the half second, for instance by a scene change, so the
    // callback holds a Ref and tests it before use.
    Tweens::DelayedCall(0.5f, [self = Ref<PurchaseRemoveAdButton>(*this)] {
        if (self) self->ShowItemAniamtorWithoutDelay();
    });
}

void PurchaseRemoveAdButton::ShowItemAniamtorWithoutDelay() {
    showedItemTipAniamton = false;
    removeAdItemTipAction.Invoke();
}

void PurchaseRemoveAdButton::Describe(Type<PurchaseRemoveAdButton>& type) {
    type.Field("removeInterstitailAd", &PurchaseRemoveAdButton::removeInterstitailAd)
        .Field("removeBannerAd", &PurchaseRemoveAdButton::removeBannerAd)
        .Field("RemoveADAdditionAction", &PurchaseRemoveAdButton::RemoveADAdditionAction)
        .Field("removeAdItemTipAction", &PurchaseRemoveAdButton::removeAdItemTipAction)
        .Field("purchaseId", &PurchaseRemoveAdButton::purchaseId)
        .Field("analyticsKeyWord", &PurchaseRemoveAdButton::analyticsKeyWord)
        .Field("sendAnalyticsEvnet", &PurchaseRemoveAdButton::sendAnalyticsEvnet)
        .Method("OnPurchaseClick", &PurchaseRemoveAdButton::OnPurchaseClick)
        .Method("CheckButtonState", &PurchaseRemoveAdButton::CheckButtonState);
}

// ---- PurchaseTargetItem ---------------------------------------------------------------------------

void PurchaseTargetItem::OnPurchase() {
    if (SDKManager* hub = SDKManager::Instance()) hub->BillItem(*this, purchaseId);
}

void PurchaseTargetItem::BuySucceeded() {
    const std::string line =
        gameObject().name() + "-> purchased _> Removead : " + (removeAds ? "True" : "False");
    if (Text* t = testInfoText.get()) t->text = line;
    SDKManager* hub = SDKManager::Instance();
    if (removeAds && hub) hub->CloseAdInterstitialAllTheTime();
    Log::Info(line);
    // The purchase manager has counted this purchase already: a total of 1 is the device's first.
    if (hub && hub->TotalPurchaseCount() == 1) {
        firstPurchaseReward.Invoke();
        // With the total no longer 0, this check hides the first-purchase offers at once instead
        // of at their next start.
        FirstPurchaseRewardButton::CheckAllButtonState();
    }
}

void PurchaseTargetItem::Describe(Type<PurchaseTargetItem>& type) {
    type.Field("testInfoText", &PurchaseTargetItem::testInfoText)
        .Field("purchaseId", &PurchaseTargetItem::purchaseId)
        .Field("removeAds", &PurchaseTargetItem::removeAds)
        .Field("firstPurchaseReward", &PurchaseTargetItem::firstPurchaseReward)
        .Method("OnPurchase", &PurchaseTargetItem::OnPurchase);
}

// ---- FirstPurchaseRewardButton --------------------------------------------------------------------

void FirstPurchaseRewardButton::OnStart() {
    Tweens::DelayedCall(0.5f, [self = Ref<FirstPurchaseRewardButton>(*this)] {
        if (self) self->CheckButtonState();
    });
}

// With the default of 3, two completed levels hide the button and three show it, as long as the
// purchase count is 0. Without a hub the levels alone decide.
bool FirstPurchaseRewardButton::CheckButtonState() {
    bool show = RatemeLevelHandler::PlayedLevelCount() >= requireLevelCount;
    if (show)
        if (SDKManager* hub = SDKManager::Instance(); hub && hub->TotalPurchaseCount() != 0) show = false;
    Log::Info(std::string("FirstPurchaseRewardButton --> Check State : ") + (show ? "True" : "False"));
    gameObject().SetActive(show);
    if (show) CheckFirstShowAction();
    return show;
}

// The saved mark is one for all these buttons, so the action fires once across runs, for whichever
// button is shown first.
void FirstPurchaseRewardButton::CheckFirstShowAction() {
    if (Prefs::GetInt("FirstPurchaseReward", 0) != 0) return;
    firstShowAction.Invoke();
    Prefs::SetInt("FirstPurchaseReward", 1);
}

// The buttons are gathered as Refs before the first check, because a check changes active states
// and may fire a scene event; a button destroyed on the way then reads as null and is skipped.
void FirstPurchaseRewardButton::CheckAllButtonState() {
    std::vector<Ref<FirstPurchaseRewardButton>> buttons;
    for (Component* c :
         Application::Current().world().FindObjectsOfType(TypeOf<FirstPurchaseRewardButton>(), false))
        buttons.emplace_back(static_cast<FirstPurchaseRewardButton*>(c));
    for (auto& b : buttons)
        if (FirstPurchaseRewardButton* button = b.get()) button->CheckButtonState();
}

void FirstPurchaseRewardButton::Describe(Type<FirstPurchaseRewardButton>& type) {
    type.Field("requireLevelCount", &FirstPurchaseRewardButton::requireLevelCount)
        .Field("firstShowAction", &FirstPurchaseRewardButton::firstShowAction)
        .Method("CheckButtonState", &FirstPurchaseRewardButton::CheckButtonState);
}

// ---- RemoveAdButton, RestorePurchaseButton, Shop --------------------------------------------------

void RemoveAdButton::OnStart() {
    // Without a hub the button stays visible, but OnPointerUp then does nothing.
    if (SDKManager* hub = SDKManager::Instance(); hub && !hub->isAdInterstitialOpen)
        gameObject().SetActive(false);
}

void RemoveAdButton::OnPointerUp(PointerEventData&) {
    SDKManager* hub = SDKManager::Instance();
    if (!hub || !hub->isAdInterstitialOpen) return;
    // Normal speed is restored before leaving, so that a paused or slowed time scale is not
    // carried into the shop.
    TimeManager::SetScale(1);
    ChangeScene::StartChange("Shop", 2);
}

void RestorePurchaseButton::OnStart() {
    // The flag alone decides, on whatever platform the game runs; no platform is tested here.
    if (hideButtonOnAndroid) gameObject().SetActive(false);
}

void RestorePurchaseButton::OnPointerUp(PointerEventData&) {
    if (SDKManager* hub = SDKManager::Instance()) hub->RestoreTransactions();
}

void RestorePurchaseButton::Describe(Type<RestorePurchaseButton>& type) {
    type.Field("hideButtonOnAndroid", &RestorePurchaseButton::hideButtonOnAndroid);
}

// The way back depends on the scene name that ChangeScene holds as the last one, so this must be
// read before another change replaces it.
void Shop::Back() { Loading::LoadScene(ChangeScene::lastSceneName(), "Loading"); }

// Takes the same path as a bought pack, with the saturating sum and the purchase sound.
void Shop::ChangeCoins(int count) { AddCoins(count); }

void Shop::Describe(Type<Shop>& type) {
    type.Method("Back", &Shop::Back)
        .Method("ChangeCoins", &Shop::ChangeCoins)
        .Method("OnBuy1", &Shop::OnBuy1)
        .Method("OnBuy2", &Shop::OnBuy2)
        .Method("OnBuy3", &Shop::OnBuy3)
        .Method("OnBuy4", &Shop::OnBuy4)
        .Method("OnBuy5", &Shop::OnBuy5)
        .Method("OnBuy6", &Shop::OnBuy6);
}

// The three widgets that receive BuySucceeded name SDKComponent as their base, matching their
// class declarations; the rest derive straight from Component.
CT_COMPONENT(BuyCashButton, SDKComponent);
CT_COMPONENT(PurchaseRemoveAdButton, SDKComponent);
CT_COMPONENT(PurchaseTargetItem, SDKComponent);
CT_COMPONENT(FirstPurchaseRewardButton);
CT_COMPONENT(RemoveAdButton);
CT_COMPONENT(RestorePurchaseButton);
CT_COMPONENT(Shop);

}  // namespace ct
