/*
 * Drives the tutorial pieces by notifications, control events and per-frame input. A won level
 * leads through WinOver and a delay to Do, which records the step in Prefs and shows its target.
 * SetTargetAvtive applies its switches once at start. MoveTest and ETTouchEvent look up a control
 * by name at start and listen to it; both must drop their listener before they go, so dismissal
 * and OnDestroy share a StopListening that can run twice without harm.
 */
#include "career/tutorial/level_tutorials.h"

#include "foundation/data/data_hub.h"
#include "openworld/hud/ui_center.h"
#include "openworld/level/qerv_game_rule.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"
#include "platform/storage/prefs.h"
#include "platform/tween/tweens.h"

namespace ct {

void InGameTutorialManager::OnStart() { NotificationCenter::DefaultCenter().AddObserver(*this, "WinOver"); }

void InGameTutorialManager::WinOver(const Notification&) {
    // Every level is played in the one level scene, so each level's step stands there beside the
    // others: only the step of the level just won may show, else winning level 2 before the hint
    // of level 1 was seen would show that hint and move the saved step back to 2.
    if (Main::Sington().GetUserData()->nowlevel != level) return;
    // The callback holds a Ref and checks it, since this component may be destroyed before the
    // delay has passed.
    Ref<InGameTutorialManager> self(*this);
    Tweens::DelayedCall(delay, [self] {
        if (auto* s = self.get()) s->Do();
    });
}

void InGameTutorialManager::Do() {
    const std::string shown = "Tutorial_Level" + std::to_string(level);
    if (Prefs::GetInt(shown, 0) != 0) return;  // shown once ever; a second win changes nothing
    // Recorded before the target is looked at, so the step counts as shown even if there is no
    // target. Winning level 1 sets "Tutorial_Level1" to 1 and "NowTutorial" to 2.
    Prefs::SetInt(shown, 1);
    if (GameObject* t = target.get()) t->SetActive(true);
    Prefs::SetInt("NowTutorial", level + 1);
}

void InGameTutorialManager::Describe(Type<InGameTutorialManager>& type) {
    type.Field("level", &InGameTutorialManager::level)
        .Field("target", &InGameTutorialManager::target)
        .Field("delay", &InGameTutorialManager::delay)
        .Method("WinOver", &InGameTutorialManager::WinOver)
        .Method("Do", &InGameTutorialManager::Do);
}

void SetTargetAvtive::OnStart() {
    QervGameRule* rule = QervGameRule::Sington();
    if (!rule) return;
    // Two ways of hiding are used below: the land-out button and "ChangeGun" are scaled to zero
    // and stay active objects, while the land-in button is deactivated.
    const vec3 scale(isActive ? 1.f : 0.f);
    UICenter* ui = rule->ui.get();
    if (islandoutButton && ui)
        if (GameObject* b = ui->landoutButton.get()) b->transform().SetLocalScale(scale);
    if (isLaninButton && ui)
        if (GameObject* b = ui->landInButton.get()) b->SetActive(isActive);
    if (isChangeGun)
        if (GameObject* g = GameObject::Find("ChangeGun")) g->transform().SetLocalScale(scale);
    // Independent of `isActive`: the hero is moved even by a step that hides controls.
    if (setPlayerrotation)
        if (GameObject* hero = rule->player.get()) {
            hero->transform().SetEulerAngles(vec3(0, 180, 0));
            hero->transform().SetPosition(vec3(413.3f, 10, 100.3f));
        }
}

void SetTargetAvtive::Describe(Type<SetTargetAvtive>& type) {
    type.Field("isActive", &SetTargetAvtive::isActive)
        .Field("islandoutButton", &SetTargetAvtive::islandoutButton)
        .Field("isLaninButton", &SetTargetAvtive::isLaninButton)
        .Field("isChangeGun", &SetTargetAvtive::isChangeGun)
        .Field("setPlayerrotation", &SetTargetAvtive::setPlayerrotation);
}

void MoveTest::OnStart() {
    for (const char* name : {"LevelComplete", "GameOver"})
        NotificationCenter::DefaultCenter().AddObserver(*this, name);
    // `isjoy` wins when both flags are set. If the named control is not found, no movement is
    // counted and the hint stays until the level ends.
    if (isjoy) {
        if (GameObject* o = GameObject::Find("Joystick"))
            if (auto* stick = o->GetComponent<TouchJoystick>()) {
                target = *o;
                joystick_ = *stick;
                Ref<MoveTest> self(*this);
                listener_ = stick->onMove.AddListener([self](vec2 v) {
                    if (auto* s = self.get()) s->OnMove(v);
                });
            }
    } else if (ispad) {
        if (GameObject* o = GameObject::Find("FreeLookTouchPad"))
            if (auto* pad = o->GetComponent<TouchPad>()) {
                target = *o;
                pad_ = *pad;
            }
    }
}

void MoveTest::OnFrame() {
    if (TouchPad* pad = pad_.get()) {
        const vec2 v = pad->motion();
        // This call may dismiss the hint, which empties `pad_` and `joystick_`; the checks below
        // read them again and then do nothing.
        if (v != vec2(0)) OnMove(v);
    }
    // At a keyboard and mouse the player moves by the keys and looks by the mouse: that ends the hint
    // as the stick or the pad would (the mouse's axes count about a tenth of its pixels).
    if (joystick_) {
        const vec2 keys(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"));
        if (keys != vec2(0)) OnMove(keys);
    } else if (pad_) {
        const vec2 mouse = vec2(Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y")) * 10.f;
        if (mouse != vec2(0)) OnMove(mouse);
    }
}

// Each direction adds up separately and never shrinks, so 0.6 s right and 0.6 s left at full stick
// do not reach the limit of 1 together. A stick held halfway right needs a little over 2 s.
void MoveTest::OnMove(vec2 move) {
    if (done_) return;
    const float dt = Time::Delta();  // game time: nothing adds up while the game is paused
    (move.x > 0 ? r : l) += std::abs(move.x) * dt;
    (move.y > 0 ? f : b) += std::abs(move.y) * dt;
    const float enough = isjoy ? 1.f : 10.f;
    if (r > enough || l > enough || f > enough || b > enough) Dismiss();
}

void MoveTest::LevelOver(const Notification&) {
    if (!done_) Dismiss();
}

void MoveTest::Dismiss() {
    // Set first, so that a move or a level end arriving while the object still exists cannot
    // dismiss it again.
    done_ = true;
    StopListening();
    Object::Destroy(&gameObject());
}

void MoveTest::StopListening() {
    // Listener 0 means none was added. If the stick is already gone there is nothing to remove it
    // from, and only the fields are reset.
    if (TouchJoystick* stick = joystick_.get(); stick && listener_) stick->onMove.RemoveListener(listener_);
    listener_ = 0;
    joystick_ = {};
    pad_ = {};
}

// The methods carry the names of the two notifications observed in OnStart, and both lead to
// LevelOver.
void MoveTest::Describe(Type<MoveTest>& type) {
    type.Field("isjoy", &MoveTest::isjoy)
        .Field("ispad", &MoveTest::ispad)
        .Field("target", &MoveTest::target)
        .Field("r", &MoveTest::r)
        .Field("l", &MoveTest::l)
        .Field("f", &MoveTest::f)
        .Field("b", &MoveTest::b)
        .Method("LevelComplete", &MoveTest::LevelOver)
        .Method("GameOver", &MoveTest::LevelOver);
}

void ETTouchEvent::OnStart() {
    GameObject* o = GameObject::Find(key);
    if (!o) return;
    target = *o;
    Ref<ETTouchEvent> self(*this);
    auto touched = [self] {
        if (auto* s = self.get()) s->OnTouch();
    };
    if (isJoy) {
        if (auto* stick = o->GetComponent<TouchJoystick>()) listener_ = stick->onPress.AddListener(touched);
    } else if (isButton) {
        // A TouchButton is preferred, with a canvas Button as the fallback. `canvasButton_`
        // remembers which event gave the listener number, because StopListening must return it to
        // that same event.
        if (auto* touch = o->GetComponent<TouchButton>()) {
            listener_ = touch->onPress.AddListener(touched);
        } else if (auto* button = o->GetComponent<Button>()) {
            listener_ = button->onClick.AddListener(touched);
            canvasButton_ = true;
        }
    }
}

void ETTouchEvent::OnTouch() {
    // Comes before the message, so a second touch does not send "Dispose" again.
    StopListening();
    gameObject().SendMessage("Dispose");
}

void ETTouchEvent::StopListening() {
    if (GameObject* o = target.get(); o && listener_) {
        if (canvasButton_) {
            if (auto* button = o->GetComponent<Button>()) button->onClick.RemoveListener(listener_);
        } else if (auto* control = o->GetComponent<TouchControl>()) {
            control->onPress.RemoveListener(listener_);
        }
    }
    listener_ = 0;
}

void ETTouchEvent::Describe(Type<ETTouchEvent>& type) {
    type.Field("key", &ETTouchEvent::key)
        .Field("isJoy", &ETTouchEvent::isJoy)
        .Field("isButton", &ETTouchEvent::isButton)
        .Field("target", &ETTouchEvent::target)
        .Method("OnTouch", &ETTouchEvent::OnTouch);
}

CT_COMPONENT(InGameTutorialManager);
CT_COMPONENT(SetTargetAvtive);
CT_COMPONENT(MoveTest);
CT_COMPONENT(ETTouchEvent);

}  // namespace ct
