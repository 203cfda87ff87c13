#include "career/garage/character_garage.h"

namespace ct {

namespace {
using Page = CharacterGarage;
using Hero = QDXCharacterData;
const UpgradePage<Hero>::Row<Page> kRows[] = {
    {&Page::power_Upg, &Page::power_UpgHeadStr, &Hero::nowPowerLevel, &Hero::power, ""},
    {&Page::hp_Upg, &Page::hp_UpgHeadStr, &Hero::nowHpLevel, &Hero::hp, ""},
    {&Page::speed_Upg, &Page::speed_UpgHeadStr, &Hero::nowSpeedLevel, &Hero::speed, ""},
};
}  // namespace

void CharacterGarage::Built() {
    Ref<CharacterGarage> self(*this);
    for (int row = 0; row < 3; ++row)
        if (auto* b = (this->*kRows[row].bar).get())
            b->AddWatchAdEvent([self, row] {
                if (auto* page = self.get()) page->GrantRow(row);
            });
}

void CharacterGarage::FreashPage() {
    GaragePage::FreashPage();
    auto hero = Shown();
    bool allFull = true;
    for (const auto& row : kRows) {
        UpGradeBar::FreshUpGradeBar(this->*row.header, (this->*row.bar).get(), (*hero).*row.level,
                                    (*hero).*row.steps, row.trail);
        allFull = allFull && (*hero).*row.level >= kLastLevel;
    }
    ShowUnlockPanels(*hero, allFull);
}

int CharacterGarage::CurrentIndex() const {
    const auto& current = Main::Sington().GetUserData()->nowChar.get();
    return current ? IndexOfKey(current->Key()) : 0;
}

void CharacterGarage::MakeCurrent(int i) {
    if (ValidIndex(i)) Main::Sington().GetUserData()->nowChar = cars[i];
}

void CharacterGarage::CoinUnlock(int i) {
    cars[i]->isunlcok = true;
    FreashPage();
    PlaySound("Buy");
}

void CharacterGarage::StoreGrant(int i, const std::string& id) {
    const Hero& hero = *cars[i];
    if (hero.isunlcok && id == std::string(hero.fullUpdateKey))
        FullUpgrade(i);
    else
        CoinUnlock(i);
}

void CharacterGarage::FullUpgrade(int i) {
    if (!ValidIndex(i)) return;
    Hero& hero = *cars[i];
    hero.nowHpLevel = kLastLevel;
    hero.nowPowerLevel = kLastLevel;
    hero.nowSpeedLevel = kLastLevel;
    FreashPage();
    PlaySound("manUpgrade");
}

void CharacterGarage::PayRow(int row) {
    auto hero = Shown();
    if (PayStep(*hero, kRows[row].level, kRows[row].steps)) GrantRow(row);
}

void CharacterGarage::GrantRow(int row) {
    auto hero = Shown();
    if (!RaiseStep(*hero, kRows[row].level, kRows[row].steps)) return;
    FreashPage();
    PlaySound("manUpgrade");
}

void CharacterGarage::Describe(Type<CharacterGarage>& type) {
    DescribePage(type, "nowCar", "carShows");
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
