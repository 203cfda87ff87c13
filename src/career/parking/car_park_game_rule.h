#pragma once
// The rule of a bus-parking level: it brings in the course and the player's bus, counts the time
// down, takes time off for every scrape, hands the bus's control and the camera back and forth
// around each bus stop, opens the final point when every stop is served and, at the end, grades the
// level in stars by the time left, pays coins and unlocks the next level. A level is lost for good
// once its time has run out, and won for good once its final point is reached: the other ending is
// refused from then on.
#include <string>
#include <vector>

#include "foundation/notification/notification_center.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class SmoothFollow;
class VehicleController;
class CarParkUICtrl;
class TrafficCtrlCenter;

/// What a win pays and shows, worked out from the time left and the level's records.
struct ParkingGrade {
    int stars = 0;      ///< thresholds passed, 0 … 3
    int newStars = 0;   ///< stars above the saved best
    int starBonus = 0;  ///< newStars × coins per star
    int timeBonus = 0;  ///< a tenth of the seconds left, whole coins
    std::string starLine, timeLine;
};

class CarParkGameRule : public Component {
public:
    Ref<SmoothFollow> followCamera;
    Ref<GameObject> player;
    Ref<VehicleController> userCar;
    std::vector<std::string> cameraList;
    Ref<CarParkUICtrl> uiCtrl;
    int nowCameraIndex = 0;
    float time = 100;  ///< seconds left; counts up from 1 in an editor level
    int level = 1;     ///< the record giving the countdown and the coins per star; 0: the current level's
    bool isFail = false;
    int missionCount = 0;
    Ref<GameObject> finalPoint;
    bool EditorLevel = false;
    Ref<TrafficCtrlCenter> trafficCtrlCenter;
    bool isWin = false;  ///< the final point has been reached; the time-out is refused from then on

    /// The number of the record read for the countdown and the coins per star.
    int RecordLevel() const;
    /// The bus takes the player's input.
    bool BusControllable() const;
    /// The bus's speed in km/h, 0 without a bus.
    float BusSpeed() const;

    // Notifications.
    void ParkComplete(const Notification& n);
    void BusPeopleGoInOver(const Notification& n);
    void MissionComplete(const Notification& n);
    void LevelComplete(const Notification& n);
    void HitSomeThing(const Notification& n);
    void RideCar(const Notification& n);
    void UnRideCar(const Notification& n);

    // Buttons.
    void CameraNextChange();
    void ShowPause();
    void HidePause();
    void ChangeMusic();
    void OnMenu();
    void OnLevelSelect();
    /// The restart button ("OnReset" in scene data): the level again, from its start.
    void Restart();
    void OnNextLevel();

    // Called by name or by the rule's own delayed calls.
    void ShowTip1();
    void ShowTip2();
    void PlayMusic();
    void ShowFail();
    void ShowWinUI();

    /// The grade of a win with `timeLeft` seconds, against the records of level `nowLevel` (thresholds
    /// and saved best) and of level `coinLevel` (coins per star). Reads only.
    static ParkingGrade Grade(float timeLeft, int nowLevel, int coinLevel);

    static void Describe(Type<CarParkGameRule>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    /// The template of the player's bus.
    static std::string BusTemplate();
    void ApplyDrivingCamera();
    void SetBusControl(bool on);
    /// Ends the level as won; false when it has already ended.
    bool BeginWin();
};

}  // namespace ct
