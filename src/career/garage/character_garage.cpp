/*
 * Supplies the hero page's upgrade rows and bound names, while the shared upgrade page does the
 * rest.
 */
#include "career/garage/character_garage.h"

namespace ct {

using Page = CharacterGarage;
using Hero = QDXCharacterData;

// The handlers refer to these rows by position: 0 is power, 1 health and 2 speed. UpRate and
// UpMaxBullet therefore ask about health and speed here, despite their names.
const Page::Row Page::kRows[3] = {
    {&Page::power_Upg, &Page::power_UpgHeadStr, &Hero::nowPowerLevel, &Hero::power, ""},
    {&Page::hp_Upg, &Page::hp_UpgHeadStr, &Hero::nowHpLevel, &Hero::hp, ""},
    {&Page::speed_Upg, &Page::speed_UpgHeadStr, &Hero::nowSpeedLevel, &Hero::speed, ""},
};

void CharacterGarage::Describe(Type<CharacterGarage>& type) {
    DescribePage(type, "nowCar", "carShows");
    // The Yes names are also given to Ask as text, so both places must match.
    type.Field("power_Upg", &Page::power_Upg)
        .Field("hp_Upg", &Page::hp_Upg)
        .Field("speed_Upg", &Page::speed_Upg)
        .Method("UpPower", &Page::UpPower)
        .Method("UpRate", &Page::UpRate)
        .Method("UpMaxBullet", &Page::UpMaxBullet)
        .Method("UpPowerYes", &Page::UpPowerYes)
        .Method("UpRateYes", &Page::UpRateYes)
        .Method("UpMaxBulletYes", &Page::UpMaxBulletYes)
        .Method("UpPowerSuccess", &Page::UpPowerSuccess)
        .Method("UpHpSuccess", &Page::UpHpSuccess)
        .Method("UpSpeedSuccess", &Page::UpSpeedSuccess)
        .Method("OnFullUpgradeSuccess", &Page::OnFullUpgradeSuccess);
}

CT_COMPONENT(CharacterGarage, SDKComponent);

}  // namespace ct
