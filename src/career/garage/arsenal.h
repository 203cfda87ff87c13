#pragma once
// The gun page: the garage page rules for the guns, with power, reloading and magazine rows, an
// ammunition row that buys bullets up to the magazine size, and a store product that buys every step
// and fills the magazine once the gun is owned.
#include "career/garage/upgrade_page.h"

namespace ct {

class Arsenal : public UpgradePage<QDXGunsData> {
public:
    Ref<UpGradeBar> power_Upg, rate_Upg, maxBullet_Upg, bulletBar;
    std::string power_UpgHeadStr = "Power:", rate_UpgHeadStr = "Reloading:",
                maxBullet_UpgHeadStr = "Ammunition:";

    void FreashPage() override;
    void UpPower() { Ask(kUpgradeQuestion, "UpPowerYes"); }
    void UpRate() { Ask(kUpgradeQuestion, "UpRateYes"); }
    void UpMaxBullet() { Ask(kUpgradeQuestion, "UpMaxBulletYes"); }
    void UpPowerYes() { PayRow(0); }
    void UpRateYes() { PayRow(1); }
    void UpMaxBulletYes() { PayRow(2); }
    void UpPowerSuccess() { GrantRow(0); }
    void UpRateSuccess() { GrantRow(1); }
    void UpMaxBulletSuccess() { GrantRow(2); }
    void BuyBullet();
    void BuyBulletSuccess();
    void OnFullUpdateSuccess() { FullUpgrade(nowCar); }

    static void Describe(Type<Arsenal>& type);

private:
    static constexpr const char* kUpgradeQuestion = "Do you wanna upgrade this weapon?";
    void PayRow(int row);
    void GrantRow(int row);
    void FullUpgrade(int i);
    /// Bullets the current magazine step holds.
    static int Magazine(const QDXGunsData& gun);

    std::string ShowPath(int i) const override { return "ShowWeapon/" + std::string(cars[i]->showGun); }
    int CurrentIndex() const override;
    void MakeCurrent(int i) override;
    std::string BuyQuestion() const override { return "Do you wanna buy this weapon?"; }
    void CoinUnlock(int i) override;
    void StoreGrant(int i, const std::string& id) override;
    void Built() override;
};

/// Shows one of two objects by whether the player's current gun is owned.
class GunUnlockCheck : public Component {
public:
    Ref<GameObject> gunisLockTrigger, gunisUnlockTrigger;

    static void SetActive(const Ref<GameObject>& targetObject, bool flag);
    static void Describe(Type<GunUnlockCheck>& type);

private:
    void OnStart() override;
};

}  // namespace ct
