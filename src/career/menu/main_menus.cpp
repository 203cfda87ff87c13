/*
 * Runs the garage room by passing notifications between the menu, the show models and the camera.
 * A menu button calls MoveTo, which finds the model on show and lets its GarageCarCameraCon post
 * the camera spot; GarageCamera observes these posts and glides there. A page that is left posts
 * "BackMain", on which MainMenus sends the camera home, lightens the room and fires its event.
 * Models and camera are linked by notification name alone, so a name has to be the same where it
 * is posted and where it is observed.
 */
#include "career/menu/main_menus.h"

#include "career/menu/garage_show_list.h"
#include "career/tutorial/tutorials.h"
#include "foundation/scene/loading.h"
#include "monetisation/engagement/daily_bonus.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"

namespace ct {

namespace {
NotificationCenter& Centre() { return NotificationCenter::DefaultCenter(); }

void SetActive(const Ref<GameObject>& page, bool active) {
    if (GameObject* go = page.get()) go->SetActive(active);
}

// GarageShowList is no Component, so the page's components are cross-cast to it with dynamic_cast.
// The first match is returned, or null for no page or no match.
const GarageShowList* ShowListOf(GameObject* page) {
    if (!page) return nullptr;
    for (Component* c : page->GetComponents<Component>())
        if (auto* list = dynamic_cast<const GarageShowList*>(c)) return list;
    return nullptr;
}
}  // namespace

void GarageShowSpots::OnBack() { Centre().PostNotification(this, "BackMain"); }

void GarageShowSpots::Describe(Type<GarageShowSpots>& type) {
    type.Field("shows", &GarageShowSpots::shows)
        .Field("nowIndex", &GarageShowSpots::nowIndex)
        .Method("OnBack", &GarageShowSpots::OnBack);
}

void MainMenus::OnCreate() {
    // Each page builds itself when first active and then switches its own object off again.
    SetActive(gun, true);
    SetActive(man, true);
    SetActive(garage, true);
    if (GameObject* d = daily.get()) d->SetActive(false);
    // Without a tutorial manager in the scene the tutorial counts as done.
    const bool tutorialDone = !garageTutorial || garageTutorial->FinishGarageTutorial();
    if (!DailyBonusCtrl::IsGot() && tutorialDone && daily) {
        // The lambda holds a copy of the reference instead of this, and asks it again after the
        // delay, when the window may be gone.
        Ref<GameObject> window = daily;
        Tweens::DelayedCall(dailyShowDelay, [window] {
            if (GameObject* d = window.get()) d->SetActive(true);
        });
    }
}

void MainMenus::OnStart() {
    // On the way back from a page's own scene, hides the tween that belongs to that page; after
    // other scenes nothing is hidden.
    const std::string& from = Loading::lasScene();
    if (from == "Weapon")
        UITween::HideTween("Gun");
    else if (from == "Garage")
        UITween::HideTween("Car");
    else if (from == "People")
        UITween::HideTween("Man");
    Centre().AddObserver(*this, "BackMain");
}

void MainMenus::BackMain(const Notification&) {
    Centre().PostNotification(this, "ChangeMainCamera");
    Lightss();
    onBackMainEvent.Invoke();
}

void MainMenus::MoveTo(const Ref<GameObject>& page) {
    const GarageShowList* list = ShowListOf(page.get());
    if (!list) {
        Log::Error("MainMenus: a garage page is not set");
        return;
    }
    const auto& shows = list->ShowModels();
    const int i = list->ShownIndex();
    // An empty list or an index outside it is not reported as an error: the camera stays where it
    // is.
    if (i < 0 || i >= static_cast<int>(shows.size()) || !shows[i]) return;
    // A model posts its spot by itself when it is enabled; one already on show needs this call to
    // bring the camera back to it.
    if (auto* spot = shows[i]->GetComponent<GarageCarCameraCon>()) spot->Move();
}

void MainMenus::OnCar() {
    MoveTo(garage);
    onCarEvent.Invoke();
}

// The event fires even if MoveTo found no list or spot, as MoveTo reports nothing back.
void MainMenus::OnGun() {
    MoveTo(gun);
    Dark();
    onGunEvent.Invoke();
}

void MainMenus::OnMan() {
    MoveTo(man);
    onManEvent.Invoke();
}

void MainMenus::OnBack() { Loading::LoadScene("Cover", "Loading"); }
void MainMenus::OnNext() { Loading::LoadScene("LevelSelect", "Loading"); }
void MainMenus::ShowOver() { Loading::LoadSceneNow(sceneName, "Loading2"); }

void MainMenus::TweenRoom(Color to) {
    for (auto& r : scenes) {
        Renderer* renderer = r.get();
        if (!renderer) continue;
        MaterialPtr material = renderer->material();
        if (!material) continue;
        // Both lambdas ignore the renderer argument and use the material captured here, so the
        // tween stays with it even if the renderer gets another one meanwhile.
        TweenProperty(
            *renderer, [material](Renderer&) { return material->color(); },
            [material](Renderer&, Color c) { material->SetColorMain(c); }, to, tweenColorDuration)
            .Play();
    }
}

void MainMenus::Dark() { TweenRoom(darkColor); }
void MainMenus::Lightss() { TweenRoom(lightColor); }

void MainMenus::Steps(std::vector<std::pair<Ref<UITween>, bool>> steps) {
    for (auto& [panel, target] : steps) {
        // Copied because the steps vector is gone when the delayed call runs, and a structured
        // binding cannot be captured before C++20.
        Ref<UITween> p = panel;
        const bool toTarget = target;
        // The steps share one delay counted from now, so the panels start together and are not
        // staggered.
        Tweens::DelayedCall(maskDelay, [p, toTarget] {
            if (UITween* t = p.get()) toTarget ? t->SetTarget() : t->SetHide();
        });
    }
}

// true: SetTarget (the shown values), false: SetHide.
void MainMenus::SetToMainState() {
    Steps({{manPlace, false},
           {manPlaceScale, true},
           {gunPlace, false},
           {gunPlaceScale, true},
           {carPlace, false},
           {carPlaceScale, true},
           {garageTween, true}});
}
// Of these four states, SetToMainState alone sends manPlace back to hidden; the gun and car states
// hide just manPlaceScale. gunPlace and carPlace follow the same pattern.
void MainMenus::SetToManState() {
    Steps({{manPlace, true},
           {manPlaceScale, true},
           {gunPlaceScale, false},
           {carPlaceScale, false},
           {garageTween, false}});
}
void MainMenus::SetToGunState() {
    Steps({{manPlaceScale, false},
           {gunPlace, true},
           {gunPlaceScale, true},
           {carPlaceScale, false},
           {garageTween, false}});
}
void MainMenus::SetToCarState() {
    Steps({{manPlaceScale, false},
           {gunPlaceScale, false},
           {carPlace, true},
           {carPlaceScale, true},
           {garageTween, false}});
}

void MainMenus::Describe(Type<MainMenus>& type) {
    type.Field("sceneName", &MainMenus::sceneName)
        .Field("garage", &MainMenus::garage)
        .Field("gun", &MainMenus::gun)
        .Field("man", &MainMenus::man)
        .Field("scenes", &MainMenus::scenes)
        .Field("darkColor", &MainMenus::darkColor)
        .Field("lightColor", &MainMenus::lightColor)
        .Field("tweenColorDuration", &MainMenus::tweenColorDuration)
        .Field("onCarEvent", &MainMenus::onCarEvent)
        .Field("onGunEvent", &MainMenus::onGunEvent)
        .Field("onManEvent", &MainMenus::onManEvent)
        .Field("onBackMainEvent", &MainMenus::onBackMainEvent)
        .Field("manPlace", &MainMenus::manPlace)
        .Field("manPlaceScale", &MainMenus::manPlaceScale)
        .Field("gunPlace", &MainMenus::gunPlace)
        .Field("gunPlaceScale", &MainMenus::gunPlaceScale)
        .Field("carPlace", &MainMenus::carPlace)
        .Field("carPlaceScale", &MainMenus::carPlaceScale)
        .Field("garageTween", &MainMenus::garageTween)
        .Field("maskDelay", &MainMenus::maskDelay)
        .Field("daily", &MainMenus::daily)
        .Field("dailyShowDelay", &MainMenus::dailyShowDelay)
        .Field("garageTutorial", &MainMenus::garageTutorial)
        .Method("BackMain", &MainMenus::BackMain)
        .Method("OnCar", &MainMenus::OnCar)
        .Method("OnGun", &MainMenus::OnGun)
        .Method("OnMan", &MainMenus::OnMan)
        .Method("OnBack", &MainMenus::OnBack)
        .Method("OnNext", &MainMenus::OnNext)
        .Method("ShowOver", &MainMenus::ShowOver)
        .Method("Dark", &MainMenus::Dark)
        .Method("Lightss", &MainMenus::Lightss)
        .Method("SetToMainState", &MainMenus::SetToMainState)
        .Method("SetToManState", &MainMenus::SetToManState)
        .Method("SetToGunState", &MainMenus::SetToGunState)
        .Method("SetToCarState", &MainMenus::SetToCarState);
}

// AddObserver is given a name and no function, so each name must match a method registered in
// Describe.
void GarageCamera::OnStart() {
    Centre().AddObserver(*this, "ChangePosition");
    Centre().AddObserver(*this, "ChangeRotation");
    Centre().AddObserver(*this, "ChangeMainCamera");
}

void GarageCamera::OnLateFrame() {
    if (settled_) return;
    settled_ = true;
    // Killed first, or a glide begun in the first frame would carry the camera off the home pose
    // again.
    Tweens::KillTarget(transform());
    transform().SetLocalPosition(position);
    transform().SetLocalEulerAngles(localAngle);
}

void GarageCamera::ChangePosition(const Notification& note) {
    if (!enabled()) return;
    // The pointer form of any_cast gives null for a payload that is not a vec3, so such a post is
    // ignored instead of throwing.
    if (auto* to = std::any_cast<vec3>(&note.objectdata)) TweenLocalMove(transform(), *to, 0.5f).Play();
}

void GarageCamera::ChangeRotation(const Notification& note) {
    if (!enabled()) return;
    if (auto* to = std::any_cast<vec3>(&note.objectdata)) TweenLocalRotate(transform(), *to, 0.5f).Play();
}

void GarageCamera::ChangeMainCamera(const Notification&) {
    if (!enabled()) return;
    TweenLocalMove(transform(), position, 0.5f).Play();
    TweenLocalRotate(transform(), localAngle, 0.5f).Play();
}

// Takes local values because OnLateFrame and ChangeMainCamera apply them as local ones.
void GarageCamera::SaveNowData() {
    position = transform().localPosition();
    localAngle = transform().localEulerAngles();
}

void GarageCamera::Describe(Type<GarageCamera>& type) {
    type.Field("position", &GarageCamera::position)
        .Field("localAngle", &GarageCamera::localAngle)
        .Method("ChangePosition", &GarageCamera::ChangePosition)
        .Method("ChangeRotation", &GarageCamera::ChangeRotation)
        .Method("ChangeMainCamera", &GarageCamera::ChangeMainCamera)
        .Command("SaveNowData", &GarageCamera::SaveNowData);
}

// Two separate posts, so the position and rotation tweens run side by side. The values are wrapped
// as vec3, the type the camera's any_cast asks for.
void GarageCarCameraCon::Move() {
    if (!enabled()) return;
    Centre().PostNotification(this, "ChangePosition", std::any(cameraPositon));
    Centre().PostNotification(this, "ChangeRotation", std::any(cameraRotation));
}

namespace {
GarageCamera* RoomCamera() {
    // The lookup is by GarageCamera's own type, which makes the static_cast valid; null passes
    // through for the callers to test.
    return static_cast<GarageCamera*>(
        Application::Current().world().FindObjectOfType(TypeOf<GarageCamera>(), false));
}
}  // namespace

void GarageCarCameraCon::SaveData() {
    if (GarageCamera* cam = RoomCamera()) {
        cameraPositon = cam->transform().position();
        cameraRotation = cam->transform().eulerAngles();
    }
}

void GarageCarCameraCon::LoadData() {
    if (GarageCamera* cam = RoomCamera()) {
        cam->transform().SetPosition(cameraPositon);
        cam->transform().SetEulerAngles(cameraRotation);
    }
}

void GarageCarCameraCon::Describe(Type<GarageCarCameraCon>& type) {
    type.Field("cameraPositon", &GarageCarCameraCon::cameraPositon)
        .Field("cameraRotation", &GarageCarCameraCon::cameraRotation)
        .Method("Move", &GarageCarCameraCon::Move)
        .Command("SaveData", &GarageCarCameraCon::SaveData)
        .Command("LoadData", &GarageCarCameraCon::LoadData);
}

CT_COMPONENT(GarageShowSpots);
CT_COMPONENT(MainMenus);
CT_COMPONENT(GarageCamera);
CT_COMPONENT(GarageCarCameraCon);

}  // namespace ct
