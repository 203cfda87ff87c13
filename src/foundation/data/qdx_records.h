#pragma once
// The record classes of the data file, one per schema. A field's name is its member name in the
// file and the suffix of its saved key, misspellings included ("isunlcok", "resouce"): saved games
// and the data file rely on them.
//
// Upgrade steps are read through the Step accessors, which keep a saved step number inside its list.
#include <memory>
#include <string>

#include "foundation/data/qdx_data.h"

namespace ct {

/// One upgrade step, schema "LevelUpdate".
class QDXLevelUpdateData final : public QDXRecord<"QDXLevelUpdateData"> {
public:
    using QDXRecord::QDXRecord;
    QDXField<int> money{this, "money"};    ///< coin price of the step
    QDXField<float> value{this, "value"};  ///< the stat reached with the step
};

/// One paint or set of wheels of a vehicle, schema "Item".
class QDXItemData final : public QDXRecord<"QDXItemData"> {
public:
    using QDXRecord::QDXRecord;
    QDXField<bool> isunlcok{this, "isunlcok"};
    QDXField<int> money{this, "money"};              ///< coin price
    QDXField<std::string> resouce{this, "resouce"};  ///< texture name under "CarTex/"
    QDXField<std::string> icon{this, "icon"};        ///< sprite name under "Icon/"
    QDXField<Color> paintcolor{this, "paintcolor"};  ///< shown on the paint button; never saved by the game
};

/// One dialogue line or mission text, schema "TalkInfoData".
class QDXTalkInfoDataData final : public QDXRecord<"QDXTalkInfoDataData"> {
public:
    using QDXRecord::QDXRecord;
    QDXField<bool> isLeft{this, "isLeft"};             ///< the speaker stands on the left
    QDXField<std::string> head{this, "head"};          ///< portrait under "Head/"; "me" is the current hero
    QDXField<std::string> nameinfo{this, "nameinfo"};  ///< speaker name
    QDXField<std::string> talkinfo{this, "talkinfo"};  ///< the text
};

/// One gun, schema "Guns".
class QDXGunsData final : public QDXRecord<"QDXGunsData"> {
public:
    using QDXRecord::QDXRecord;
    QDXField<bool> isunlcok{this, "isunlcok"};
    QDXField<int> money{this, "money"};                          ///< coin price
    QDXField<int> nowPowerLevel{this, "nowPowerLevel"};          ///< bought step of `power`, 0 … 4
    QDXField<int> nowRateLevel{this, "nowRateLevel"};            ///< bought step of `rate`
    QDXField<int> nowMaxBulletLevel{this, "nowMaxBulletLevel"};  ///< bought step of `Maxbullet`
    QDXField<int> bullet{this, "bullet"};                        ///< bullets the player holds
    QDXField<int> buyOneTimeBullet{this, "buyOneTimeBullet"};    ///< bullets added by one purchase
    QDXField<int> buyBulletMoney{this, "buyBulletMoney"};        ///< coin price of that purchase
    QDXField<std::string> showGun{this, "showGun"};              ///< show model under "ShowWeapon/"
    QDXField<std::string> paykey{this, "paykey"};                ///< store product that unlocks the gun
    QDXField<std::string> payNeedMoney{this, "payNeedMoney"};    ///< its price text, without currency sign
    QDXField<std::string> fullUpdateKey{this, "fullUpdateKey"};  ///< store product that buys every step
    QDXField<std::string> fullUpdateNeedMoney{this, "fullUpdateNeedMoney"};
    QDXField<std::string> fillbulletkey{this, "fillbulletkey"};  ///< store product of the in-level refill
    QDXList<QDXLevelUpdateData> Maxbullet{this, "Maxbullet"};    ///< magazine size (bullets) per step
    QDXList<QDXLevelUpdateData> power{this, "power"};            ///< damage per shot per step
    QDXList<QDXLevelUpdateData> rate{this, "rate"};              ///< seconds between shots per step

    std::shared_ptr<QDXLevelUpdateData> PowerStep() const { return power.Clamped(nowPowerLevel); }
    std::shared_ptr<QDXLevelUpdateData> RateStep() const { return rate.Clamped(nowRateLevel); }
    std::shared_ptr<QDXLevelUpdateData> MaxBulletStep() const { return Maxbullet.Clamped(nowMaxBulletLevel); }
};

/// One hero, schema "Character".
class QDXCharacterData final : public QDXRecord<"QDXCharacterData"> {
public:
    using QDXRecord::QDXRecord;
    QDXField<bool> isunlcok{this, "isunlcok"};
    QDXField<int> money{this, "money"};                  ///< coin price
    QDXField<int> nowPowerLevel{this, "nowPowerLevel"};  ///< bought step of `power`, 0 … 4
    QDXField<int> nowHpLevel{this, "nowHpLevel"};        ///< bought step of `hp`
    QDXField<int> nowSpeedLevel{this, "nowSpeedLevel"};  ///< bought step of `speed`
    QDXField<std::string> playerName{this, "playerName"};
    QDXField<std::string> headimage{this, "headimage"};  ///< portrait under "Head/"
    QDXField<std::string> showGun{this, "showGun"};      ///< show model under "ShowMan/"
    QDXField<std::string> paykey{this, "paykey"};        ///< store product that unlocks the hero
    QDXField<std::string> payNeedMoney{this, "payNeedMoney"};
    QDXField<std::string> fullUpdateKey{this, "fullUpdateKey"};  ///< store product that buys every step
    QDXField<std::string> fullUpdateNeedMoney{this, "fullUpdateNeedMoney"};
    QDXField<std::string> fillhpkey{this, "fillhpkey"};  ///< store product of the in-level health refill
    QDXList<QDXLevelUpdateData> speed{this, "speed"};    ///< walking speed (m/s) per step
    QDXList<QDXLevelUpdateData> power{this, "power"};    ///< punch damage per step
    QDXList<QDXLevelUpdateData> hp{this, "hp"};          ///< health per step

    std::shared_ptr<QDXLevelUpdateData> PowerStep() const { return power.Clamped(nowPowerLevel); }
    std::shared_ptr<QDXLevelUpdateData> HpStep() const { return hp.Clamped(nowHpLevel); }
    std::shared_ptr<QDXLevelUpdateData> SpeedStep() const { return speed.Clamped(nowSpeedLevel); }
};

/// One vehicle, schema "Car".
class QDXCarData final : public QDXRecord<"QDXCarData"> {
public:
    using QDXRecord::QDXRecord;
    QDXField<bool> isunlcok{this, "isunlcok"};
    QDXField<int> money{this, "money"};            ///< coin price
    QDXField<std::string> toshow{this, "toshow"};  ///< show model under "ShowCar/"
    QDXField<std::string> payKey{this, "payKey"};  ///< store product that unlocks the vehicle
    QDXField<std::string> realmoney{this, "realmoney"};
    QDXField<std::shared_ptr<QDXItemData>> nowpaint{this, "nowpaint"};
    QDXField<std::shared_ptr<QDXItemData>> nowwheel{this, "nowwheel"};
    QDXList<QDXItemData> paint_list{this, "paint_list"};
    QDXList<QDXItemData> wheel_list{this, "wheel_list"};
};

/// One level, schema "LevelData".
class QDXLevelDataData final : public QDXRecord<"QDXLevelDataData"> {
public:
    using QDXRecord::QDXRecord;
    QDXField<bool> isunlcok{this, "isunlcok"};
    QDXField<int> nowStars{this, "nowStars"};  ///< best stars earned, 0 … 3
    QDXField<int> money{this, "money"};        ///< coins per newly earned star
    QDXField<int> exMoney{this, "exMoney"};    ///< extra coins offered on the win screen
    QDXField<float> Time{this, "Time"};        ///< time limit, seconds
    QDXField<float> g3st{this, "g3st"};        ///< seconds left needed for three stars
    QDXField<float> g2st{this, "g2st"};        ///< seconds left needed for two stars
    QDXField<float> g1st{this, "g1st"};        ///< seconds left needed for one star
    QDXField<float> best{this, "best"};
    QDXField<float> adjustTime{this, "adjustTime"};  ///< seconds added to the limit at the start
};

/// The player, schema "UserData".
class QDXUserDataData final : public QDXRecord<"QDXUserDataData"> {
public:
    using QDXRecord::QDXRecord;
    QDXField<int> money{this, "money"};        ///< coin balance
    QDXField<int> nowlevel{this, "nowlevel"};  ///< the level played or chosen; its item is "level" + n
    QDXField<float> EnemyPerformance{this, "EnemyPerformance"};  ///< factor on the city people's health
    QDXField<std::string> nowcar{this, "nowcar"};                ///< item key of the chosen vehicle
    QDXField<std::shared_ptr<QDXGunsData>> nowGun{this, "nowGun"};
    QDXField<std::shared_ptr<QDXCharacterData>> nowChar{this, "nowChar"};
};

/// Schema "Sheet1": not in the data file; kept so that a sheet of that name loads.
class QDXSheet1Data final : public QDXRecord<"QDXSheet1Data"> {
public:
    using QDXRecord::QDXRecord;
    QDXField<bool> isunlcok{this, "isunlcok"};
    QDXField<int> hp{this, "hp"};
    QDXField<float> Time{this, "Time"};
    QDXField<float> g3st{this, "g3st"};
    QDXField<float> g2st{this, "g2st"};
    QDXField<float> g1st{this, "g1st"};
};

}  // namespace ct
