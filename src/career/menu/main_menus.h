#pragma once
// The main menu: the garage room. It opens the three garage pages and moves the room's camera to the
// model on show, darkens the room for the guns, brings up the daily bonus when it is due, and leads
// back to the title or on to level selection. The camera components glide between the spots.
#include <string>
#include <vector>

#include "foundation/notification/notification_center.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"
#include "ui/ui_tween.h"

namespace ct {

class GarageTutorialManager;

class MainMenus : public Component {
public:
    using MainMenusEvent = Event<>;

    std::string sceneName;  ///< what ShowOver opens
    // The garage pages' objects; each carries a component that is a GarageShowList.
    Ref<GameObject> garage, gun, man;
    std::vector<Ref<Renderer>> scenes;  ///< the room's surfaces whose main colour is tweened
    Color darkColor = Color::White(), lightColor = Color::White();
    float tweenColorDuration = 0.5f;  ///< seconds
    MainMenusEvent onCarEvent, onGunEvent, onManEvent, onBackMainEvent;
    Ref<UITween> manPlace, manPlaceScale, gunPlace, gunPlaceScale, carPlace, carPlaceScale, garageTween;
    float maskDelay = 0.5f;  ///< seconds before every panel step of the state operations
    Ref<GameObject> daily;
    float dailyShowDelay = 0.5f;  ///< seconds, unscaled
    Ref<GarageTutorialManager> garageTutorial;

    /// Observer of "BackMain", posted by a garage page that the player leaves.
    void BackMain(const Notification& note);
    void OnCar();
    void OnGun();
    void OnMan();
    void OnBack();
    void OnNext();
    void ShowOver();
    void Dark();
    void Lightss();
    void SetToMainState();
    void SetToManState();
    void SetToGunState();
    void SetToCarState();

    static void Describe(Type<MainMenus>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    void MoveTo(const Ref<GameObject>& page);
    void TweenRoom(Color to);
    /// Runs the steps after `maskDelay`, unscaled, in order.
    void Steps(std::vector<std::pair<Ref<UITween>, bool>> steps);
};

/// The room's camera: glides to the spots the show models post, and home again.
class GarageCamera : public Component {
public:
    vec3 position{0};    ///< home local position
    vec3 localAngle{0};  ///< home local Euler angles, degrees

    // Observers; the spot travels as the notification's object data (a vec3).
    void ChangePosition(const Notification& note);
    void ChangeRotation(const Notification& note);
    void ChangeMainCamera(const Notification& note);
    void SaveNowData();

    static void Describe(Type<GarageCamera>& type);

private:
    void OnStart() override;
    /// The room opens on the home pose: the garage pages build themselves in the first frame, and
    /// the spots their show models post meanwhile are not a move the player asked for.
    void OnLateFrame() override;
    bool settled_ = false;
};

/// On each show model: the camera spot it is seen from, posted when it comes on show.
class GarageCarCameraCon : public Component {
public:
    vec3 cameraPositon{0};   ///< local position of the camera, in the camera parent's space
    vec3 cameraRotation{0};  ///< local Euler angles, degrees

    void Move();
    void SaveData();
    void LoadData();

    static void Describe(Type<GarageCarCameraCon>& type);

private:
    void OnEnable() override { Move(); }
};

}  // namespace ct
