/*
 * Offers health and ammunition refills during a level and grants them once paid for. OnFrame
 * compares the HUD's values with the warning limits and switches panels and buttons. A buy method
 * notes the refill in buyType and starts billing; BuySucceeded reads that note and changes the
 * level rule, whose unlimited flags then keep the matching button hidden.
 */
#include "openworld/hud/in_game_buy_item.h"

#include "foundation/data/data_hub.h"
#include "monetisation/sdk_manager.h"
#include "openworld/hud/ui_center.h"
#include "openworld/level/qerv_game_rule.h"
#include "ui/ui_tween.h"

namespace ct {

CT_COMPONENT(InGameBuyItem, SDKComponent);

void InGameBuyItem::Describe(Type<InGameBuyItem>& type) {
    using B = InGameBuyItem;
    type.Field("alwayShowBuyHp", &B::alwayShowBuyHp)
        .Field("hpButton", &B::hpButton)
        .Field("hpWarningTweeens", &B::hpWarningTweeens)
        .Field("hpWarningPercent", &B::hpWarningPercent)
        .Field("alwayShowBuyBullet", &B::alwayShowBuyBullet)
        .Field("bulletWarningCount", &B::bulletWarningCount)
        .Field("bulletButton", &B::bulletButton)
        .Field("bulletWarningTweeens", &B::bulletWarningTweeens)
        .Field("buyType", &B::buyType)
        .Method("BuyHp", &B::BuyHp)
        .Method("BuyBullet", &B::BuyBullet);
}

void InGameBuyItem::ToggleWarningTween(UITween* item, bool flag) {
    if (!item) return;
    // The isTweening test matters because OnFrame calls this every frame: a show already running
    // is not started again.
    if (flag && !item->isTweening)
        item->Show();
    else if (!flag && item->isTweening)
        item->SetHide();
}

void InGameBuyItem::ToggleWarningTween(const std::vector<Ref<UITween>>& list, bool flag) {
    for (const Ref<UITween>& item : list) ToggleWarningTween(item.get(), flag);
}

namespace {
void SetActive(GameObject* o, bool on) {
    // Acts only on a change, so the per-frame calls do not set the same state over and over.
    if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

void InGameBuyItem::OnFrame() {
    QervGameRule* rule = QervGameRule::Sington();
    UICenter* hud = rule ? rule->ui.get() : nullptr;
    if (!hud) return;
    // The limit itself counts as low: a fill of exactly 0.4 warns at the default setting. A HUD
    // without a health bar never does.
    const bool lowHp = hud->hp && hud->hp->fillAmount <= hpWarningPercent;
    ToggleWarningTween(hpWarningTweeens, lowHp);
    SetActive(hpButton.get(), !rule->inUnlimitHp && (lowHp || alwayShowBuyHp));
    const bool lowBullet = hud->nowBulletCount <= bulletWarningCount;
    ToggleWarningTween(bulletWarningTweeens, lowBullet);
    SetActive(bulletButton.get(),
              !rule->inUnlimitBullet && hud->canShowGun() && (lowBullet || alwayShowBuyBullet));
}

void InGameBuyItem::BuyHp() {
    // BuySucceeded is not told which product was paid for, so the note must be in place before
    // billing starts.
    buyType = "HP";
    auto hero = Main::Sington().GetUserData()->nowChar.get();
    if (SDKManager* hub = SDKManager::Instance()) hub->BillItem(*this, hero ? hero->fillhpkey.get() : "");
}

void InGameBuyItem::BuyBullet() {
    buyType = "BULLET";
    auto gun = Main::Sington().GetUserData()->nowGun.get();
    if (SDKManager* hub = SDKManager::Instance()) hub->BillItem(*this, gun ? gun->fillbulletkey.get() : "");
}

void InGameBuyItem::BuySucceeded() {
    QervGameRule* rule = QervGameRule::Sington();
    if (!rule) return;
    if (buyType == "HP") {
        rule->inUnlimitHp = true;
        rule->SetPlayerHP(rule->playerMaxHP_VariableAccessor());
        rule->PlayerHpChange();
    } else if (buyType == "BULLET") {
        // Stays on for the rule even when there is no current gun; only the refill to the gun's
        // maximum below needs one.
        rule->inUnlimitBullet = true;
        auto gun = Main::Sington().GetUserData()->nowGun.get();
        if (gun) rule->SetPlayerGunBullet(static_cast<int>(gun->MaxBulletStep()->value.get()));
    }
}

}  // namespace ct
