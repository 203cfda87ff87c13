#pragma once
// The hero page: the garage page rules for the heroes, with attack, health and speed rows and a store
// product that buys every step once the hero is owned.
#include "career/garage/upgrade_page.h"

namespace ct {

class CharacterGarage : public UpgradePage<QDXCharacterData, CharacterGarage> {
public:
    Ref<UpGradeBar> power_Upg, hp_Upg, speed_Upg;
    std::string power_UpgHeadStr = "Attack:", hp_UpgHeadStr = "Health:", speed_UpgHeadStr = "Speed:";

    void UpPower() { Ask(kUpgradeQuestion, "UpPowerYes"); }
    void UpRate() { Ask(kUpgradeQuestion, "UpRateYes"); }
    void UpMaxBullet() { Ask(kUpgradeQuestion, "UpMaxBulletYes"); }
    void UpPowerYes() { PayRow(0); }
    void UpRateYes() { PayRow(1); }
    void UpMaxBulletYes() { PayRow(2); }
    void UpPowerSuccess() { GrantRow(0); }
    void UpHpSuccess() { GrantRow(1); }
    void UpSpeedSuccess() { GrantRow(2); }
    void OnFullUpgradeSuccess() { FullUpgrade(nowCar); }

    static void Describe(Type<CharacterGarage>& type);

    static const Row kRows[3];
    static constexpr auto kCurrent = &QDXUserDataData::nowChar;
    static constexpr const char* kUpgradeSound = "manUpgrade";

private:
    static constexpr const char* kUpgradeQuestion = "Do you wanna upgrade this hero?";

    std::string ShowPath(int i) const override { return "ShowMan/" + std::string(cars[i]->showGun); }
    std::string BuyQuestion() const override { return "Do you want to unlock this hero?"; }
};

}  // namespace ct
