// The garage pages of the main-menu room: paging, coin and store purchases, upgrade rows and the
// ammunition row, on the game's own data file.
#include <gtest/gtest.h>

#include <limits>

#include "career/garage/arsenal.h"
#include "career/garage/character_garage.h"
#include "career/garage/garage.h"
#include "career/garage/upgrade_bar.h"
#include "career/ui/info_windows_ctrl.h"
#include "foundation/data/data_hub.h"
#include "platform/core/text.h"
#include "test_app.h"

namespace ct {
namespace {

struct GarageFixture : ::testing::Test {
    TestApp t;
    std::shared_ptr<QDXUserDataData> user = Main::Sington().GetUserData();

    /// A page as the room holds it: built on its first frame, then opened by the menu.
    template <class Page>
    Page& Open() {
        auto& space = GameObject::Create("Place");
        auto& object = GameObject::Create("Page");
        auto& page = object.AddComponent<Page>();
        page.busSpace = space;
        t.Frame();
        EXPECT_FALSE(object.activeSelf()) << "the page switches itself off once built";
        object.SetActive(true);
        return page;
    }
    static std::string Dialog() {
        InfoWindowsCtrl* d = InfoWindowsCtrl::sington();
        return d && d->info ? d->info->text : std::string();
    }
    static void Yes() {
        ASSERT_NE(InfoWindowsCtrl::sington(), nullptr);
        InfoWindowsCtrl::sington()->OnYes();
    }
};

TEST_F(GarageFixture, VehiclesAreBoughtWithTheWholePriceOrNotAtAll) {
    auto& garage = Open<Garage>();
    ASSERT_EQ(garage.cars.size(), 10u);
    EXPECT_EQ(garage.carShows.size(), 10u);
    EXPECT_EQ(garage.nowCar, 0);
    garage.OnLeft();
    EXPECT_EQ(garage.nowCar, 0) << "paging left on the first keeps it";
    garage.OnRight();
    const int price = garage.cars[1]->money;
    ASSERT_GT(price, 0);
    EXPECT_TRUE(garage.isnowPageLock);

    user->money = price - 1;  // too few coins: the player is sent to the shop and nothing changes
    garage.BuyCar();
    Yes();
    EXPECT_EQ(Dialog(), "Not enough cash!\nDo you want to buy some?");
    EXPECT_EQ(user->money, price - 1);
    EXPECT_FALSE(garage.cars[1]->isunlcok);

    user->money = price;  // exactly enough
    garage.BuyCar();
    Yes();
    EXPECT_EQ(user->money, 0);
    EXPECT_TRUE(garage.cars[1]->isunlcok);
    EXPECT_FALSE(garage.isnowPageLock);
    EXPECT_FALSE(garage.cars[1]->paint_list[1]->isunlcok) << "coins buy the vehicle alone";
    garage.BuyCarYes();  // a second, late Yes for the owned vehicle charges nothing
    EXPECT_EQ(user->money, 0);

    for (int i = 0; i < 20; ++i) garage.OnRight();
    EXPECT_EQ(garage.nowCar, 9) << "paging right on the last keeps it";
    garage.OnBack();  // a locked vehicle is not chosen, and the page shows the current one again
    EXPECT_EQ(std::string(user->nowcar), "UserCar1");
    EXPECT_EQ(garage.nowCar, 0);
}

TEST_F(GarageFixture, AStoreGrantGoesToTheVehiclePaidForNotToTheOneOnShow) {
    auto& garage = Open<Garage>();
    garage.SetCarIndex(2);
    garage.OnRealMoneyBuy();
    garage.OnRight();  // the player pages on while the store answers
    garage.BuySucceeded();
    EXPECT_TRUE(garage.cars[2]->isunlcok);
    for (const auto& paint : garage.cars[2]->paint_list) EXPECT_TRUE(paint->isunlcok);
    for (const auto& wheel : garage.cars[2]->wheel_list) EXPECT_TRUE(wheel->isunlcok);
    EXPECT_FALSE(garage.cars[3]->isunlcok);
    EXPECT_TRUE(garage.isnowPageLock) << "the locked vehicle on show keeps its lock panel";
}

TEST_F(GarageFixture, ASavedItemThatNoLongerExistsFallsBackToTheFirst) {
    user->nowcar = "UserCar99";
    user->nowChar = std::make_shared<QDXCharacterData>("man99");
    user->nowGun = std::make_shared<QDXGunsData>("gun99");
    EXPECT_EQ(Open<Garage>().nowCar, 0);
    EXPECT_EQ(Open<CharacterGarage>().nowCar, 0);
    EXPECT_EQ(Open<Arsenal>().nowCar, 0);
    // The first items become the player's, so that a level gives him those and not the lost ones.
    EXPECT_EQ(std::string(user->nowcar), "UserCar1");
    EXPECT_EQ(user->nowChar->Key(), "man1");
    EXPECT_EQ(user->nowGun->Key(), "gun1");
    user->nowcar = "UserCar3";
    EXPECT_EQ(Open<Garage>().nowCar, 2);
}

TEST_F(GarageFixture, AnUpgradeRowStopsAtItsLastStepWhateverArrivesLate) {
    auto& heroes = Open<CharacterGarage>();
    auto hero = heroes.cars[0];
    hero->nowHpLevel = 3;
    const int last = hero->hp[4]->money;
    user->money = last;
    heroes.UpRate();
    Yes();
    EXPECT_EQ(hero->nowHpLevel, 4);
    EXPECT_EQ(user->money, 0);

    user->money = 100000;
    heroes.UpRateYes();    // a Yes from a dialog opened before the row was full
    heroes.UpHpSuccess();  // a video reward that arrives after it
    EXPECT_EQ(hero->nowHpLevel, 4);
    EXPECT_EQ(user->money, 100000) << "nothing is charged at the last step";

    hero->nowPowerLevel = 0;
    heroes.UpPowerSuccess();  // a watched video raises one step for free
    EXPECT_EQ(hero->nowPowerLevel, 1);
    EXPECT_EQ(user->money, 100000);
}

TEST_F(GarageFixture, TheHeroStoreProductUnlocksFirstAndThenBuysEveryStep) {
    auto& heroes = Open<CharacterGarage>();
    heroes.OnRight();
    auto hero = heroes.cars[1];
    ASSERT_FALSE(hero->isunlcok);
    heroes.OnRealMoneyBuy();
    heroes.OnLeft();  // the answer comes with another hero on show
    heroes.BuySucceeded();
    EXPECT_TRUE(hero->isunlcok);
    EXPECT_EQ(hero->nowPowerLevel, 0) << "the unlock leaves the levels";
    EXPECT_EQ(heroes.cars[0]->nowPowerLevel, 0);

    heroes.OnRight();
    heroes.OnRealMoneyBuy();
    heroes.BuySucceeded();
    EXPECT_EQ(hero->nowPowerLevel, 4);
    EXPECT_EQ(hero->nowHpLevel, 4);
    EXPECT_EQ(hero->nowSpeedLevel, 4);
}

TEST_F(GarageFixture, AmmunitionFillsUpToTheMagazineAndNoFurther) {
    auto& guns = Open<Arsenal>();
    auto gun = guns.cars[0];
    const int magazine = static_cast<int>(gun->Maxbullet[0]->value);
    gun->bullet = magazine - 5;
    gun->buyOneTimeBullet = 10;
    gun->buyBulletMoney = 50;
    user->money = 50;
    guns.BuyBullet();  // overshoots: cut back to the magazine, charged in full
    EXPECT_EQ(gun->bullet, magazine);
    EXPECT_EQ(user->money, 0);

    user->money = 500;
    guns.BuyBullet();         // a late tap on the full magazine
    guns.BuyBulletSuccess();  // and a late video
    EXPECT_EQ(gun->bullet, magazine);
    EXPECT_EQ(user->money, 500);

    guns.OnRealMoneyBuy();  // the owned gun's product: every step, and a full last magazine
    guns.BuySucceeded();
    EXPECT_EQ(gun->nowPowerLevel, 4);
    EXPECT_EQ(gun->nowRateLevel, 4);
    EXPECT_EQ(gun->nowMaxBulletLevel, 4);
    EXPECT_EQ(gun->bullet, static_cast<int>(gun->Maxbullet[4]->value));

    user->money = 0;
    gun->bullet = 0;
    guns.BuyBullet();
    EXPECT_EQ(Dialog(), "Not enough cash!\nDo you want to buy some?");
    EXPECT_EQ(gun->bullet, 0);
    EXPECT_EQ(user->money, 0) << "the balance never goes below zero";
}

TEST_F(GarageFixture, AnUpgradeRowShowsASavedLevelOutsideItsStepsAsTheNearestStep) {
    auto gun = QDXDataExtensions::TryGetCustom<QDXGunsData>("gun2");
    auto& object = GameObject::Create("Row");
    auto& row = object.AddComponent<UpGradeBar>();
    row.bar = &GameObject::Create("Fill").AddComponent<Image>();
    row.needMoney = &GameObject::Create("Price").AddComponent<Text>();
    row.infoText = &GameObject::Create("Info").AddComponent<Text>();
    const int steps = static_cast<int>(gun->power.size());
    const struct {
        int saved;
        int shownLevel;
    } cases[] = {{-3, 0}, {std::numeric_limits<int>::min(), 0}, {std::numeric_limits<int>::max(), steps - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        row.needMoney->text = "";
        UpGradeBar::FreshUpGradeBar("Power:", &row, c.saved, gun->power, "");
        t.Run(1);
        EXPECT_FLOAT_EQ(row.bar->fillAmount,
                        static_cast<float>(c.shownLevel + 1) / static_cast<float>(steps));
        EXPECT_EQ(row.infoText->text, "Power:" + ToText(static_cast<float>(gun->power[c.shownLevel]->value)));
        if (c.shownLevel + 1 < steps) {
            EXPECT_EQ(row.needMoney->text, ToText(static_cast<int>(gun->power[c.shownLevel + 1]->money)))
                << "the price of the step after it";
        }
    }
}

}  // namespace
}  // namespace ct
