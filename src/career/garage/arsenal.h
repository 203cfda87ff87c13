#pragma once
// The gun page: the garage page rules for the guns, with power, reloading and magazine rows, an
// ammunition row that buys bullets up to the magazine size, and a store product that buys every step
// and fills the magazine once the gun is owned.
#include "career/garage/upgrade_page.h"

namespace ct {

class Arsenal : public UpgradePage<QDXGunsData, Arsenal> {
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

    static const Row kRows[3];
    static constexpr auto kCurrent = &QDXUserDataData::nowGun;
    static constexpr const char* kUpgradeSound = "gunUpgrade";

private:
    static constexpr const char* kUpgradeQuestion = "Do you wanna upgrade this weapon?";
    /// Bullets the current magazine step holds.
    static int Magazine(const QDXGunsData& gun);

    std::string ShowPath(int i) const override { return "ShowWeapon/" + std::string(cars[i]->showGun); }
    std::string BuyQuestion() const override { return "Do you wanna buy this weapon?"; }
    /// A fully upgraded gun comes with a full magazine.
    void Filled(QDXGunsData& gun) override { gun.bullet = Magazine(gun); }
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
