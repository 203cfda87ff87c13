/*
 * Adds the gun-specific parts to the shared upgrade page: the table of upgrade rows, and an
 * ammunition bar whose bullets are paid for through Charge or by watching an ad. Both ways end in
 * BuyBulletSuccess, which fills the gun's record and redraws the page. A separate small component
 * switches scene objects by whether the current gun is owned.
 */
#include "career/garage/arsenal.h"

#include <algorithm>

#include "platform/core/text.h"

namespace ct {

using Page = Arsenal;
using Gun = QDXGunsData;

// Ties each bar to its heading, the gun's level and its table of steps, with a unit as the last
// text. The order matters: the page's handlers pass 0 for power, 1 for rate and 2 for magazine.
const Page::Row Page::kRows[3] = {
    {&Page::power_Upg, &Page::power_UpgHeadStr, &Gun::nowPowerLevel, &Gun::power, ""},
    {&Page::rate_Upg, &Page::rate_UpgHeadStr, &Gun::nowRateLevel, &Gun::rate, " s"},
    {&Page::maxBullet_Upg, &Page::maxBullet_UpgHeadStr, &Gun::nowMaxBulletLevel, &Gun::Maxbullet, ""},
};

void Arsenal::Built() {
    UpgradePage::Built();
    // The listener holds a Ref instead of a bare pointer, so an ad that ends after the page is
    // gone grants nothing.
    Ref<Arsenal> self(*this);
    if (auto* b = bulletBar.get())
        b->AddWatchAdEvent([self] {
            if (auto* page = self.get()) page->BuyBulletSuccess();
        });
}

// The step's value is cut to whole bullets: 30.5 holds 30.
int Arsenal::Magazine(const Gun& gun) {
    return static_cast<int>(static_cast<float>(gun.MaxBulletStep()->value));
}

void Arsenal::FreashPage() {
    UpgradePage::FreashPage();
    auto gun = Shown();
    if (UpGradeBar* ammo = bulletBar.get()) {
        const float max = gun->MaxBulletStep()->value;
        const int held = gun->bullet;
        // A magazine of zero draws a full bar instead of dividing by zero.
        ammo->SetBar(max > 0 ? static_cast<float>(held) / max : 1.f);
        ammo->SetInfo(ToText(held) + "/" + ToText(max));
        if (max <= static_cast<float>(held)) {
            ammo->SetMax();
        } else {
            ammo->SetCanBuy();
            ammo->SetMoney(gun->buyBulletMoney);
        }
    }
}

void Arsenal::BuyBullet() {
    auto gun = Shown();
    if (gun->bullet >= Magazine(*gun)) return;  // a late tap on a full magazine
    // The full check comes first, so a full magazine is never charged for, and bullets are added
    // only when Charge succeeds.
    if (Charge(gun->buyBulletMoney)) BuyBulletSuccess();
}

void Arsenal::BuyBulletSuccess() {
    auto gun = Shown();
    const int magazine = Magazine(*gun);
    if (gun->bullet >= magazine) return;  // a late video reward on a full magazine
    // Negative numbers count as zero and the sum stops at the magazine: 25 held plus a pack of 10
    // with room for 30 gives 30. The price is the same for a pack that fits only in part.
    gun->bullet = std::min(
        std::max(0, static_cast<int>(gun->bullet)) + std::max(0, static_cast<int>(gun->buyOneTimeBullet)),
        magazine);
    FreashPage();
    PlaySound("buyBullet");
}

void Arsenal::Describe(Type<Arsenal>& type) {
    DescribePage(type, "nowgun", "gunShows");
    // The names ending in Yes are also passed to Ask as text, so a rename has to change both
    // places.
    type.Field("power_Upg", &Page::power_Upg)
        .Field("rate_Upg", &Page::rate_Upg)
        .Field("maxBullet_Upg", &Page::maxBullet_Upg)
        .Field("bulletBar", &Page::bulletBar)
        .Field("power_UpgHeadStr", &Page::power_UpgHeadStr)
        .Field("rate_UpgHeadStr", &Page::rate_UpgHeadStr)
        .Field("maxBullet_UpgHeadStr", &Page::maxBullet_UpgHeadStr)
        .Method("UpPower", &Page::UpPower)
        .Method("UpRate", &Page::UpRate)
        .Method("UpMaxBullet", &Page::UpMaxBullet)
        .Method("UpPowerYes", &Page::UpPowerYes)
        .Method("UpRateYes", &Page::UpRateYes)
        .Method("UpMaxBulletYes", &Page::UpMaxBulletYes)
        .Method("UpPowerSuccess", &Page::UpPowerSuccess)
        .Method("UpRateSuccess", &Page::UpRateSuccess)
        .Method("UpMaxBulletSuccess", &Page::UpMaxBulletSuccess)
        .Method("BuyBullet", &Page::BuyBullet)
        .Method("BuyBulletSuccess", &Page::BuyBulletSuccess)
        .Method("OnFullUpdateSuccess", &Page::OnFullUpdateSuccess);
}

void GunUnlockCheck::SetActive(const Ref<GameObject>& targetObject, bool flag) {
    if (GameObject* go = targetObject.get()) go->SetActive(flag);
}

void GunUnlockCheck::OnStart() {
    // Both objects go off first, so just one is on afterwards whatever the scene had set. Having
    // no current gun counts as locked.
    SetActive(gunisLockTrigger, false);
    SetActive(gunisUnlockTrigger, false);
    const auto& gun = Main::Sington().GetUserData()->nowGun.get();
    if (gun && gun->isunlcok)
        SetActive(gunisUnlockTrigger, true);
    else
        SetActive(gunisLockTrigger, true);
}

void GunUnlockCheck::Describe(Type<GunUnlockCheck>& type) {
    type.Field("gunisLockTrigger", &GunUnlockCheck::gunisLockTrigger)
        .Field("gunisUnlockTrigger", &GunUnlockCheck::gunisUnlockTrigger);
}

CT_COMPONENT(Arsenal, SDKComponent);
CT_COMPONENT(GunUnlockCheck);

}  // namespace ct
