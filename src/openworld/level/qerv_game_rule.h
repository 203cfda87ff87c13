#pragma once
// The rule of an open-world level, one per level scene. It builds the level (the level template, the
// hero, the player's own car, the camera, the HUD portrait, the hero's tree values), counts the time
// down and decides the two ways to fail (time out, a fall below 3 m), moves the hero into and out of
// vehicles, and is the one way to the hero's health and ammunition. It also ends the level: the win
// screen with its stars and coins, the fail and pause screens, and every way out of them.
#include <memory>
#include <string>
#include <vector>

#include "foundation/data/qdx_records.h"
#include "foundation/notification/notification_center.h"
#include "platform/canvas/text.h"
#include "platform/scene/routine.h"

namespace ct {

class SmoothFollow;
class UICenter;
class LandTriger;
class Rigidbody;
class BehaviorTree;

class QervGameRule : public Component {
public:
    Ref<SmoothFollow> qervCamera;
    Ref<GameObject> player;  ///< the hero, made at level start from "Player/" + the hero's item key
    Ref<GameObject> car;     ///< the vehicle the hero drives while `inCar`
    float preHp = -1;        ///< the health the guard last accepted
    bool inUnlimitHp = false;
    bool inUnlimitBullet = false;
    bool inCar = false;
    Ref<LandTriger> landTriger;  ///< the vehicle zone the hero stands in
    Ref<UICenter> ui;
    std::string nowCarPrefab;  ///< pool name of the traffic car put back when the hero gets out
    float time = 180;          ///< seconds left (counted up in editor mode)
    bool editorMode = false;   ///< the scene already holds its level: no template, the clock counts up
    bool InParkArea = false;
    bool fail = false, iswin = false, ispause = false;
    Ref<GameObject> levelGameObject;
    Ref<Rigidbody> carRigidbody;
    Ref<Text> bestTime;
    int currentExReward = 0;
    int exRewardValue = 10000;         ///< coins of the win screen's rewarded video
    float carPositionUpOffset = 0.2f;  ///< metres above "PlayerCarPosition"
    std::shared_ptr<QDXLevelDataData> nowLevelData;
    int bonue = 0;                                          ///< coins for newly earned stars
    int getnewstart = 0;                                    ///< newly earned stars
    std::vector<std::shared_ptr<QDXGunsData>> gunDataList;  ///< the guns unlocked at level start

    /// The rule of the running level; none when no level scene runs.
    static QervGameRule* Sington();
    /// The hero's transform on foot, or the vehicle's while he drives.
    Transform* PlayerTransform() const;
    bool IsHeroObject(const GameObject* obj, bool ignoreCar, bool ignorePlayer) const;
    float playerHP_VariableAccessor() const;
    void SetPlayerHP(float value);
    float playerMaxHP_VariableAccessor() const;
    int playerGunBullet_VariableAccessor() const;
    void SetPlayerGunBullet(int value);

    // Notifications.
    void EnterNewLand(const Notification& note);
    void ExitNewLand(const Notification& note);
    void PlayerHpChange(const Notification& = {});
    void GameOver(const Notification& = {});
    void LevelComplete(const Notification& = {});

    // Buttons and timed calls.
    void LandInCar();
    void LandOutCar();
    void AutuGetOutCar();
    void LandInCarOver();
    void LandOutCarOver();
    void LoadCar();
    void PlayMusic();
    void ReadBTValue(GameObject* fromObj, GameObject* toObj);
    void SetGunModeIsShow();
    void SaveBulletData();
    Routine CheckStarGrade();
    void ShowWinUI();
    void ShowFail();
    void PostWinoverMess();
    void ShowPause();
    void HidePause();
    void OnMenu();
    void OnLevelSelect();
    /// The restart button ("OnReset" in scene data): the level again, from its start.
    void Restart();
    void OnNextLevel();
    void OnSkipNextLevelSuccess();
    void GetVedioExRewardSuccess(GameObject* vedioButton);
    void ResetBulletData();

    static void Describe(Type<QervGameRule>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    BehaviorTree* HeroTree() const;
    std::string failReason_;  ///< what ended the level, for the fail panel
    std::string StarsLine() const;
    int NowLevel() const;
};

}  // namespace ct
