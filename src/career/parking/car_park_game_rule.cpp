/*
 * Frame updates run the clock, notifications drive the stops and the endings, and buttons change
 * camera, pause or leave the scene. The start builds the course first, because the searches for
 * the start point, the stops and the final point depend on what it brings in. isFail and isWin are
 * set the moment an ending begins, before its delayed screen, so only one of the two goes ahead.
 * The bus's isCanUse flag also gates the pause and camera buttons, and the win screen turns the
 * remaining time into stars, coins and unlocks in the saved data.
 */
#include "career/parking/car_park_game_rule.h"

#include <cmath>

#include "career/parking/car_park_ui_ctrl.h"
#include "career/parking/ride_trigers.h"
#include "career/traffic/traffic_ctrl_center.h"
#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_extensions.h"
#include "foundation/scene/loading.h"
#include "foundation/time/time_manager.h"
#include "openworld/camera/smooth_follow.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/audio/audio_manager.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/tween/tweens.h"
#include "ui/ui_tween.h"

namespace ct {

CT_COMPONENT(CarParkGameRule);

namespace {
// Seconds taken off the clock for one hit.
constexpr float kHitPenalty = 3;
// AddObserver is given only the component and a name, so a name listed here needs a Method entry
// of the same name in Describe.
const char* const kObserved[] = {"ParkComplete", "BusPeopleGoInOver", "MissionComplete", "HitSomeThing",
                                 "RideCar",      "UnRideCar",         "LevelComplete"};

int NowLevel() { return Main::Sington().GetUserData()->nowlevel; }
}  // namespace

// With level 3 set and the player on level 10, the countdown and the coins per star come from
// record 3, while the star thresholds and the saved best still come from record 10.
int CarParkGameRule::RecordLevel() const { return level > 0 ? level : NowLevel(); }

// False without a bus as well as while control is taken away, so buttons that ask this do nothing
// in either case.
bool CarParkGameRule::BusControllable() const {
    const VehicleController* car = userCar.get();
    return car && car->isCanUse;
}

float CarParkGameRule::BusSpeed() const {
    const VehicleController* car = userCar.get();
    // The factor 3.6 turns metres per second into km/h: 10 becomes 36.
    return car ? car->Speed() * 3.6f : 0.f;
}

std::string CarParkGameRule::BusTemplate() {
    // The cast takes the plain string out of the saved field so that it can be joined to the
    // folder name.
    return "Bus/" + static_cast<const std::string&>(Main::Sington().GetUserData()->nowcar);
}

// The bus is made at the start, in the frame that the traffic is made in: what it loads is loaded with
// the level instead.
void CarParkGameRule::OnCreate() { PreloadTemplate(BusTemplate()); }

void CarParkGameRule::OnStart() {
    ApplyDrivingCamera();
    auto& center = NotificationCenter::DefaultCenter();
    for (const char* name : kObserved) center.AddObserver(*this, name);
    Invoke("PlayMusic", 0.1f);

    auto user = Main::Sington().GetUserData();
    const int nowlevel = user->nowlevel;
    // An editor level brings in no course here and works with what the scene already holds. Its
    // clock starts at 1 and rises.
    if (EditorLevel) {
        time = 1;
    } else {
        // This must come before the searches below, which look for objects the course contains. A
        // missing course is logged and the start carries on, so the later steps each cope with
        // finding nothing.
        if (!Instantiate("Level/Level" + ToText(nowlevel)))
            Log::Error("CarParkGameRule: no course for level ", nowlevel);
        time = Main::Sington().GetNowLevelData(RecordLevel())->Time;
    }

    GameObject* bus = nullptr;
    // The start point is only a marker: its position and rotation place the bus, and it is
    // destroyed once they have been read.
    if (GameObject* start = GameObject::Find("CarStartPoint")) {
        const std::string busPath = BusTemplate();
        bus = Instantiate(busPath, start->transform().position(), start->transform().rotation());
        if (bus) {
            userCar = bus->GetComponent<VehicleController>();
            if (SmoothFollow* cam = followCamera.get()) cam->target = &bus->transform();
        } else {
            Log::Error("CarParkGameRule: no bus template ", busPath);
        }
        Destroy(start);
    } else {
        Log::Error("CarParkGameRule: the course has no CarStartPoint");
    }

    // One mission point stands for one stop still to be served; BusPeopleGoInOver counts them
    // down.
    missionCount = static_cast<int>(GameObject::FindGameObjectsWithTag("MissionPoint").size());
    if (GameObject* final = GameObject::FindWithTag("FinalPoint")) {
        // The reference is stored before the object is hidden, so that it can be switched on later
        // without another search.
        finalPoint = final;
        final->SetActive(false);
    }
    if (TrafficCtrlCenter* traffic = trafficCtrlCenter.get(); traffic && bus)
        traffic->playerTarget = bus->transform();
    if (nowlevel == 1) Invoke("ShowTip1", 2);
}

void CarParkGameRule::OnFrame() {
    if (EditorLevel) {
        time += Time::Delta();
    } else if (time > 0) {
        time -= Time::Delta();
    }
    // Setting isFail at once makes this branch run a single time and makes BeginWin refuse a win
    // during the second before the fail screen. The test is for zero or less because a frame step
    // or a hit penalty can jump past zero.
    if (time <= 0 && !isFail && !isWin && !EditorLevel) {
        isFail = true;
        if (CarParkUICtrl* ui = uiCtrl.get()) ui->ShowInfo("Time Out!");
        AudioManager::PlaySound("TimeOut");
        // The call may come due after the component is gone, for instance when the level is
        // restarted within that second, so it holds a Ref and tests it instead of using a bare
        // this.
        Ref<CarParkGameRule> self(this);
        Tweens::DelayedCall(1, [self] {
            if (self) self->ShowFail();
        });
    }
}

void CarParkGameRule::ApplyDrivingCamera() {
    SmoothFollow* cam = followCamera.get();
    // An index outside the list, or an empty list, leaves the camera as it is.
    if (!cam || nowCameraIndex < 0 || nowCameraIndex >= static_cast<int>(cameraList.size())) return;
    cam->ChangeCameraByName(cameraList[static_cast<size_t>(nowCameraIndex)]);
}

void CarParkGameRule::SetBusControl(bool on) {
    if (VehicleController* car = userCar.get()) car->isCanUse = on;
}

// Control stays off from here until BusPeopleGoInOver gives it back, which also blocks pausing and
// camera changes while the passengers board.
void CarParkGameRule::ParkComplete(const Notification&) {
    if (SmoothFollow* cam = followCamera.get()) cam->ChangeCameraByName("Camera2");
    SetBusControl(false);
}

void CarParkGameRule::BusPeopleGoInOver(const Notification&) {
    SetBusControl(true);
    ApplyDrivingCamera();
    missionCount -= 1;
    // The final point opens on the notification that takes the count from 1 to 0. With three
    // stops, that is the third one.
    if (missionCount == 0)
        if (GameObject* final = finalPoint.get()) final->SetActive(true);
    if (NowLevel() == 1) Invoke("ShowTip2", 1);
}

bool CarParkGameRule::BeginWin() {
    // Once the time is out the level is lost: a final point reached while "Time Out!" shows does not
    // also open the win screen. And a level is won once only.
    if (isFail || isWin) return false;
    isWin = true;
    // The world is stopped here, ahead of the win screen; the buttons that leave the level through
    // OnMenu, OnLevelSelect or Restart set the scale back to 1.
    TimeManager::SetScale(0);
    return true;
}

void CarParkGameRule::MissionComplete(const Notification&) {
    if (!BeginWin()) return;
    AudioManager::StopAllPlaylists();
    AudioManager::PlaySound("LevelComplete");
    Ref<CarParkGameRule> self(this);
    Tweens::DelayedCall(2, [self] {
        if (self) self->ShowWinUI();
    });
}

// Ends the level as MissionComplete does, but leaves the playlists running, plays no sound and
// waits one second instead of two.
void CarParkGameRule::LevelComplete(const Notification&) {
    if (!BeginWin()) return;
    Ref<CarParkGameRule> self(this);
    Tweens::DelayedCall(1, [self] {
        if (self) self->ShowWinUI();
    });
}

void CarParkGameRule::HitSomeThing(const Notification&) {
    time -= kHitPenalty;
    UITween::ShowTween("SubTime");
    // The pending hide is dropped so that the label lasts 1.2 seconds from the latest hit. With
    // hits at 0 and 1.0 seconds it hides at 2.2, where the first call would have hidden it at 1.2.
    Tweens::Kill("SubTimeHide");
    Tweens::DelayedCall(1.2f, [] { UITween::HideTween("SubTime"); }).SetId("SubTimeHide");
}

// The player object is hidden even when there is no follow camera. Without a trigger in the
// notification the camera changes its view but keeps its target.
void CarParkGameRule::RideCar(const Notification& n) {
    const RideTriger* trigger = RideTriger::FromNotification(n);
    if (GameObject* p = player.get()) p->SetActive(false);
    SmoothFollow* cam = followCamera.get();
    if (!cam) return;
    if (trigger)
        if (GameObject* car = trigger->car.get()) cam->target = &car->transform();
    cam->ChangeCameraByName("Camera2");
}

void CarParkGameRule::UnRideCar(const Notification& n) {
    const RideTriger* trigger = RideTriger::FromNotification(n);
    GameObject* p = player.get();
    if (p) {
        p->SetActive(true);
        // The player reappears at the trigger's position; without a trigger it stays where it was
        // when hidden.
        if (trigger) p->transform().SetPosition(trigger->transform().position());
    }
    if (SmoothFollow* cam = followCamera.get()) {
        cam->target = p ? &p->transform() : nullptr;
        cam->ChangeCameraByName("Camera1");
    }
}

void CarParkGameRule::CameraNextChange() {
    // Refusing while the bus is out of control keeps the boarding view, Camera2, from being
    // replaced in the middle of a stop.
    if (!BusControllable() || cameraList.empty()) return;
    nowCameraIndex += 1;
    // The index wraps, so three cameras run 0, 1, 2 and back to 0.
    if (nowCameraIndex >= static_cast<int>(cameraList.size())) nowCameraIndex = 0;
    ApplyDrivingCamera();
}

void CarParkGameRule::ShowPause() {
    if (!BusControllable()) return;
    TimeManager::SetScale(0);
    if (CarParkUICtrl* ui = uiCtrl.get()) ui->OpenPause();
}

void CarParkGameRule::HidePause() {
    // Undoes the zero scale set by ShowPause. There is no control check here, so a pause can be
    // left whatever the state of the bus.
    TimeManager::SetScale(1);
    if (CarParkUICtrl* ui = uiCtrl.get()) ui->ClosePause();
}

void CarParkGameRule::ChangeMusic() { AudioManager::PlayNextSong(); }

void CarParkGameRule::OnMenu() {
    TimeManager::SetScale(1);
    Loading::LoadScene("Cover", "Loading");
}

void CarParkGameRule::OnLevelSelect() {
    TimeManager::SetScale(1);
    Loading::LoadScene("LevelSelect", "Loading");
}

void CarParkGameRule::Restart() {
    TimeManager::SetScale(1);
    // Loading the active scene again by name rebuilds the rule, so the clock, the stop count and
    // both ending flags start afresh.
    Loading::LoadScene(SceneManager::GetActiveScene().name(), "Loading");
}

void CarParkGameRule::OnNextLevel() {
    Main& main = Main::Sington();
    auto user = main.GetUserData();
    const int next = SaturatingAdd(user->nowlevel, 1);
    // A record with an empty key means there is no such level: after the last one the player goes
    // to the cover and nowlevel keeps its value.
    if (main.GetNowLevelData(next)->Key().empty()) {
        Loading::LoadScene("Cover", "Loading");
        return;
    }
    user->nowlevel = next;
    // The garage comes before the next level; a build without it goes on through the level selection
    // rather than leaving the player in the loading scene.
    const bool garage = SceneManager::Exists("Garage");
    if (!garage) Log::Warning("CarParkGameRule: no scene Garage; the next level waits in LevelSelect");
    Loading::LoadScene(garage ? "Garage" : "LevelSelect", "Loading");
}

void CarParkGameRule::ShowTip1() { Instantiate("Tip1"); }
void CarParkGameRule::ShowTip2() { Instantiate("Tip2"); }

void CarParkGameRule::PlayMusic() {
    AudioManager::StartPlaylist("InGame");
    AudioManager::PlayNextSong();
}

void CarParkGameRule::ShowFail() {
    TimeManager::SetScale(0);
    if (CarParkUICtrl* ui = uiCtrl.get()) ui->OpenFail();
}

// Thresholds 10, 30 and 60 with 47.8 seconds left give 2 stars. With a saved best of 1 and 100
// coins per star, newStars is 1, starBonus 100 and timeBonus 4, as 4.78 is cut to whole coins.
ParkingGrade CarParkGameRule::Grade(float timeLeft, int nowLevel, int coinLevel) {
    Main& main = Main::Sington();
    auto now = main.GetNowLevelData(nowLevel);
    const int perStar = main.GetNowLevelData(coinLevel)->money;
    ParkingGrade g;
    for (float threshold : {now->g1st.get(), now->g2st.get(), now->g3st.get()})
        if (timeLeft > threshold) ++g.stars;
    if (g.stars > now->nowStars) g.newStars = g.stars - now->nowStars;
    // The product is formed in long long so that it cannot overflow int before SaturatingAdd
    // brings it into range.
    g.starBonus = SaturatingAdd(0, static_cast<long long>(g.newStars) * perStar);
    // Seconds left come from the level's record: a limit saved as no number, or out of range, pays none.
    const double tenth = std::trunc(static_cast<double>(timeLeft) * 0.1);
    // Infinity and NaN are caught first, and the clamp then keeps the cast to long long within
    // what that type can hold.
    g.timeBonus =
        std::isfinite(tenth) ? SaturatingAdd(0, static_cast<long long>(std::clamp(tenth, -1e12, 1e12))) : 0;
    g.starLine = "x" + ToText(g.newStars) + "    x" + ToText(perStar);
    g.timeLine = "x" + ToText(static_cast<int>(std::trunc(timeLeft))) + "s    x0.1";
    return g;
}

void CarParkGameRule::ShowWinUI() {
    if (CarParkUICtrl* ui = uiCtrl.get()) ui->OpenWin();
    for (const char* id : {"winOver", "Star1", "Star2", "Star3"}) UITween::SetTweenHide(id);

    Main& main = Main::Sington();
    auto user = main.GetUserData();
    const int nowlevel = user->nowlevel;
    auto record = main.GetNowLevelData(nowlevel);

    float delay = 1;
    int shown = 0;
    for (auto [threshold, id] :
         {std::pair{record->g1st.get(), "Star1"}, std::pair{record->g2st.get(), "Star2"},
          std::pair{record->g3st.get(), "Star3"}}) {
        if (!(time > threshold)) continue;
        UITween::ShowTween(id);
        // The first star shown sets the delay to 1.3 and each further one adds 0.3, so one, two or
        // three stars give 1.3, 1.6 or 1.9 seconds; with none it stays at 1. The winOver tween
        // waits for this.
        delay = shown++ == 0 ? 1.3f : delay + 0.3f;
    }
    // The grade must be taken before nowStars is raised below, or newStars would come out as 0 and
    // pay nothing. Saving only when newStars is positive keeps a poorer replay from lowering the
    // best.
    const ParkingGrade g = Grade(time, nowlevel, RecordLevel());
    if (g.newStars > 0) record->nowStars = g.stars;
    main.GetNowLevelData(SaturatingAdd(nowlevel, 1))->isunlcok = true;
    if (CarParkUICtrl* ui = uiCtrl.get()) ui->SetWinInfo(g.starBonus, g.timeBonus, g.starLine, g.timeLine);
    user->money = SaturatingAdd(SaturatingAdd(user->money, g.starBonus), g.timeBonus);

    Tweens::DelayedCall(delay, [] { UITween::ShowTween("winOver"); });
    // This runs after the coins are paid, so prices are compared with the new balance. The first
    // locked car the player can afford is enough, and the loop stops there to show the hint once.
    if (const auto* cars = main.GetKeysBySchema("Car")) {
        for (const std::string& key : *cars) {
            auto car = QDXDataExtensions::TryGetCustom<QDXCarData>(key);
            if (car && !car->isunlcok && car->money <= user->money) {
                Tweens::DelayedCall(delay, [] { UITween::ShowTween("ToBuyNewCar"); });
                break;
            }
        }
    }
}

// The strings are the names that scene data, notifications and Invoke use, so renaming a C++
// member must leave them alone. Restart is reached under the name OnReset.
void CarParkGameRule::Describe(Type<CarParkGameRule>& type) {
    type.Field("followCamera", &CarParkGameRule::followCamera)
        .Field("player", &CarParkGameRule::player)
        .Field("userCar", &CarParkGameRule::userCar)
        .Field("cameraList", &CarParkGameRule::cameraList)
        .Field("uiCtrl", &CarParkGameRule::uiCtrl)
        .Field("nowCameraIndex", &CarParkGameRule::nowCameraIndex)
        .Field("time", &CarParkGameRule::time)
        .Field("level", &CarParkGameRule::level)
        .Field("isFail", &CarParkGameRule::isFail)
        .Field("missionCount", &CarParkGameRule::missionCount)
        .Field("finalPoint", &CarParkGameRule::finalPoint)
        .Field("EditorLevel", &CarParkGameRule::EditorLevel)
        .Field("trafficCtrlCenter", &CarParkGameRule::trafficCtrlCenter)
        .Field("isWin", &CarParkGameRule::isWin)
        .Method("ParkComplete", &CarParkGameRule::ParkComplete)
        .Method("BusPeopleGoInOver", &CarParkGameRule::BusPeopleGoInOver)
        .Method("MissionComplete", &CarParkGameRule::MissionComplete)
        .Method("LevelComplete", &CarParkGameRule::LevelComplete)
        .Method("HitSomeThing", &CarParkGameRule::HitSomeThing)
        .Method("RideCar", &CarParkGameRule::RideCar)
        .Method("UnRideCar", &CarParkGameRule::UnRideCar)
        .Method("CameraNextChange", &CarParkGameRule::CameraNextChange)
        .Method("ShowPause", &CarParkGameRule::ShowPause)
        .Method("HidePause", &CarParkGameRule::HidePause)
        .Method("ChangeMusic", &CarParkGameRule::ChangeMusic)
        .Method("OnMenu", &CarParkGameRule::OnMenu)
        .Method("OnLevelSelect", &CarParkGameRule::OnLevelSelect)
        .Method("OnReset", &CarParkGameRule::Restart)
        .Method("OnNextLevel", &CarParkGameRule::OnNextLevel)
        .Method("ShowTip1", &CarParkGameRule::ShowTip1)
        .Method("ShowTip2", &CarParkGameRule::ShowTip2)
        .Method("PlayMusic", &CarParkGameRule::PlayMusic)
        .Method("ShowFail", &CarParkGameRule::ShowFail)
        .Method("ShowWinUI", &CarParkGameRule::ShowWinUI);
}

}  // namespace ct
