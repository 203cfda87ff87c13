/*
 * Keeps the HUD in step with the game: it swaps groups of touch controls, shows gun, ammunition,
 * health, mission and clock readings, and opens the result and pause panels. OnCreate hides the
 * panels and subscribes to the names in kObserved, which match methods registered in Describe; the
 * level rule calls the rest directly. Ammunition flows both ways, since a refused count is written
 * back to the gun record and to the rule. The tip classes and the help pager below are independent
 * of the HUD and share only the tween helpers with it.
 */
#include "openworld/hud/ui_center.h"

#include <fmt/format.h>

#include "foundation/data/data_hub.h"
#include "foundation/scene/scene_fades.h"
#include "foundation/time/time_manager.h"
#include "monetisation/analytics_event.h"
#include "openworld/level/qerv_game_rule.h"
#include "platform/audio/audio_manager.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/input/input.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"
#include "ui/ui_tween.h"

namespace ct {

CT_COMPONENT(UICenter);
CT_COMPONENT(Tip);
CT_COMPONENT(TipCtrl);
CT_COMPONENT(HelpUI);

namespace {
// Each name here is also a method name registered in Describe. ChangeToHelicopterMode is
// registered but not in this list, so posting a notification of that name does not reach the HUD
// through these subscriptions.
constexpr const char* kObserved[] = {"HurtedEffect",     "ChangeGun",       "ChangeGunData",
                                     "ChangeToNormal",   "ChangeToGunMode", "ChangeToCarMode",
                                     "FreashMissionText"};
// Doubles as state: FreashTime compares the clock's colour with this value to know whether the
// warning is already on.
const Color kDanger{1, 0.25f, 0.2f, 1};
}  // namespace

// The lambdas wrap methods whose parameter has a default value, because a default argument is not
// part of a member pointer's type.
void UICenter::Describe(Type<UICenter>& type) {
    type.Field("pause", &UICenter::pause)
        .Field("win", &UICenter::win)
        .Field("fail", &UICenter::fail)
        .Field("failInfo", &UICenter::failInfo)
        .Field("leftTimeInfo", &UICenter::leftTimeInfo)
        .Field("starBonue", &UICenter::starBonue)
        .Field("timeBonus", &UICenter::timeBonus)
        .Field("totalBonus", &UICenter::totalBonus)
        .Field("starInfo", &UICenter::starInfo)
        .Field("timeInfo", &UICenter::timeInfo)
        .Field("gunIconList", &UICenter::gunIconList)
        .Field("landInButton", &UICenter::landInButton)
        .Field("landoutButton", &UICenter::landoutButton)
        .Field("changeGunButton", &UICenter::changeGunButton)
        .Field("preBulletCount", &UICenter::preBulletCount)
        .Field("nowBulletCount", &UICenter::nowBulletCount)
        .Field("bulletText", &UICenter::bulletText)
        .Field("gameTimeText", &UICenter::gameTimeText)
        .Field("missionText", &UICenter::missionText)
        .Field("hp", &UICenter::hp)
        .Field("head", &UICenter::head)
        .Field("hurtEffect", &UICenter::hurtEffect)
        .Method("ChangeToNormal", [](UICenter& u, const Notification& n) { u.ChangeToNormal(n); })
        .Method("ChangeToGunMode", [](UICenter& u, const Notification& n) { u.ChangeToGunMode(n); })
        .Method("ChangeToCarMode", [](UICenter& u, const Notification& n) { u.ChangeToCarMode(n); })
        .Method("ChangeToHelicopterMode", [](UICenter& u) { u.ChangeToHelicopterMode(); })
        .Method("HideAllCtrl", &UICenter::HideAllCtrl)
        .Method("ChangeGun", &UICenter::ChangeGun)
        .Method("ChangeGunData", &UICenter::ChangeGunData)
        .Method("HurtedEffect", [](UICenter& u, const Notification& n) { u.HurtedEffect(n); })
        .Method("HurtedOver", &UICenter::HurtedOver)
        .Method("FreashMissionText", &UICenter::FreashMissionText)
        .Method("ShowMissionOver", &UICenter::ShowMissionOver)
        .Method("OpenWin", &UICenter::OpenWin)
        .Method("OpenFail", [](UICenter& self) { self.OpenFail(); })
        .Method("OpenPause", &UICenter::OpenPause)
        .Method("ClosePause", &UICenter::ClosePause);
}

void UICenter::OnCreate() {
    for (const Ref<GameObject>& panel : {win, fail, pause})
        if (panel) panel->SetActive(false);
    // Subscribing comes after the panels are hidden, and the first control set is chosen by a
    // direct call rather than by a notification.
    auto& centre = NotificationCenter::DefaultCenter();
    for (const char* name : kObserved) centre.AddObserver(*this, name);
    for (const Ref<GameObject>& b : {landInButton, landoutButton})
        if (b) b->SetActive(false);
    ChangeToNormal();
    AnalyticsEvent::LogEventCount(fmt::format("PlayLevel{}", Main::Sington().GetUserData()->nowlevel.get()));
}

// All four tests must pass. The last one catches a control that has been scaled away: at scale (1,
// 1, 1) the length is about 1.73, at zero scale it is 0.
bool UICenter::canShowGun() const {
    // Hidden by name (no gun unlocked) the control stays active and full size, but is not on screen.
    return changeGunButton && changeGunButton->visible() &&
           changeGunButton->gameObject().activeInHierarchy() &&
           glm::length(changeGunButton->transform().localScale()) > 0.1f;
}

// ---- Control sets ----------------------------------------------------------------------------------

void UICenter::HideAllCtrl() {
    // The flight sticks too: otherwise they would stay on screen after the helicopter is left.
    for (const char* id : {"Shot", "Joystick", "Normal", "carCtrl", "Joystick2"}) UITween::SetTweenHide(id);
}

// Hiding must come first in each of these mode changes. Joystick belongs to several sets and is in
// the list that HideAllCtrl hides, so the reverse order would hide what was just shown.
void UICenter::ChangeToNormal(const Notification&) {
    HideAllCtrl();
    UITween::SetTweenTarget("Normal");
    UITween::SetTweenTarget("Joystick");
}

void UICenter::ChangeToGunMode(const Notification&) {
    HideAllCtrl();
    UITween::SetTweenTarget("Shot");
    UITween::SetTweenTarget("Joystick");
}

void UICenter::ChangeToCarMode(const Notification&) {
    HideAllCtrl();
    UITween::SetTweenTarget("carCtrl");
}

// Flying uses two sticks, and this is the one set that shows Joystick2.
void UICenter::ChangeToHelicopterMode(const Notification&) {
    HideAllCtrl();
    UITween::SetTweenTarget("Joystick");
    UITween::SetTweenTarget("Joystick2");
}

// ---- Guns ------------------------------------------------------------------------------------------

void UICenter::ChangeGun(const Notification& note) {
    // Stays empty when the note carries no gun record or a null one; then no named icon matches
    // and they are all switched off.
    std::string key;
    if (auto* gun = std::any_cast<std::shared_ptr<QDXGunsData>>(&note.objectdata); gun && *gun)
        key = (*gun)->Key();
    for (const Ref<GameObject>& icon : gunIconList)
        if (icon) icon->SetActive(icon->name() == key);
}

void UICenter::ShowBullets(int count) {
    if (bulletText) bulletText->text = std::to_string(count);
}

// Accepts or refuses a new ammunition count by comparing it with preBulletCount, the last accepted
// one, which follows the count down as well as up. Starting from -1, a count of 30 is a rise and
// is accepted. A following 29 is accepted too, unless inUnlimitBullet is on, in which case 30 is
// restored.
void UICenter::ChangeGunData(const Notification& note) {
    auto* held = std::any_cast<std::shared_ptr<QDXGunsData>>(&note.objectdata);
    if (!held || !*held) return;
    QDXGunsData& record = **held;
    const int now = record.bullet;
    nowBulletCount = now;
    QervGameRule* rule = QervGameRule::Sington();
    // Without a level rule ammunition counts as limited, so a drop is accepted.
    const bool unlimited = rule && rule->inUnlimitBullet;
    if (preBulletCount < now) {
        preBulletCount = now;
        ShowBullets(now);
    } else if (now < preBulletCount && !unlimited) {
        preBulletCount = now;
        ShowBullets(now);
    } else {
        // Reached on an equal count, or on a drop while ammunition is unlimited. The old count
        // goes back into the record and, through the rule, into the gun's behaviour tree, so that
        // the display, the record and the weapon agree.
        nowBulletCount = preBulletCount;
        record.bullet = preBulletCount;
        if (rule) rule->SetPlayerGunBullet(preBulletCount);
        ShowBullets(preBulletCount);
    }
}

// ---- Health, mission, clock ------------------------------------------------------------------------

void UICenter::HurtedEffect(const Notification&) {
    // A hit during a running flash starts it over. The pending switch-off and the old fade must
    // both go, or the earlier hit would end the new flash too soon.
    CancelInvoke("HurtedOver");
    if (!hurtEffect) return;
    Tweens::KillTarget(*hurtEffect);
    hurtEffect->color = Color::White();
    // The tween callbacks hold their own reference and test it on each call, so they do not depend
    // on this component or on the image still being there.
    Ref<Image> flash = hurtEffect;
    Tween::To([flash] { return flash ? flash->color.a : 0.f; },
              [flash](float a) {
                  if (flash) flash->color.a = a;
              },
              0.f, 0.3f)
        .SetTarget(*hurtEffect);
    // The same 0.3 s as the fade: the image is disabled when its alpha reaches 0. Change the two
    // together.
    Invoke("HurtedOver", 0.3f);
    hurtEffect->SetEnabled(true);
}

void UICenter::HurtedOver() {
    if (hurtEffect) hurtEffect->SetEnabled(false);
}

void UICenter::FreashMissionText(const Notification& note) {
    if (missionText) {
        // The pointer form of any_cast gives null for another type, so a note without a string
        // keeps the old text and the banner is still shown.
        if (auto* text = std::any_cast<std::string>(&note.objectdata)) missionText->text = *text;
    }
    UITween::ShowTween("ShowMission");
    Invoke("ShowMissionOver", 8);
}

void UICenter::ShowMissionOver() { UITween::HideTween("ShowMission"); }

void UICenter::SetHp(float now, float max) {
    Log::Info("{}", now);
    Log::Info("{}", max);
    // A maximum of 0 or less empties the bar instead of dividing by it; 50 of 200 fills it to
    // 0.25.
    if (hp) hp->fillAmount = max > 0 ? now / max : 0;
}

// Switches the warning only when the limit is crossed, using the text's own colour as memory. At
// 9.9 s a white clock turns to kDanger and the tween starts once; the following calls only rewrite
// the text. If the time returns to 10 s or more, the warning is undone. Exactly 10 s counts as
// normal.
void UICenter::FreashTime(float time) {
    if (!gameTimeText) return;
    if (time < 10 && gameTimeText->color == Color::White()) {
        UITween::ShowTween("TimeDanger");
        gameTimeText->color = kDanger;
    } else if (time >= 10 && gameTimeText->color == kDanger) {
        gameTimeText->color = Color::White();
        UITween::SetTweenHide("TimeDanger");
    }
    gameTimeText->text = TimeToSecondString(time);
}

std::string UICenter::TimeToSecondString(float time) {
    // Both casts cut towards zero, so 59.9 s reads "00:59" and a countdown that ends at -0.01 s
    // reads "00:00". Minutes are not carried into hours: 3600 s reads "60:00".
    const int m = static_cast<int>(time / 60);
    const int s = static_cast<int>(time - static_cast<float>(m) * 60);
    return fmt::format("{:02}:{:02}", m, s);
}

// ---- Panels ----------------------------------------------------------------------------------------

void UICenter::OpenWin() {
    // OnCreate left the panel inactive, so it is activated before its tween is started.
    if (win) win->SetActive(true);
    UITween::ShowTween("win");
}

void UICenter::OpenFail(const std::string& reason) {
    if (fail) fail->SetActive(true);
    if (Text* info = failInfo.get(); info && !reason.empty()) info->text = reason;
    AudioManager::PlaySound("Fail");
    UITween::ShowTween("Fail");
}

void UICenter::OpenPause() {
    if (pause) pause->SetActive(true);
    UITween::ShowTween("Pause");
    // ClosePause leaves a call pending that deactivates the panel one second later. Reopening
    // within that second must cancel it, or the panel would vanish while the game is paused.
    Tweens::Kill(TweenId("ClosePause"));
}

// Plays the hiding tween first and deactivates the panel after a second. The id on the delayed
// call is what lets OpenPause cancel it.
void UICenter::ClosePause() {
    UITween::HideTween("Pause");
    Ref<GameObject> panel = pause;
    Tweens::DelayedCall(1, [panel] {
        if (panel) panel->SetActive(false);
    }).SetId(TweenId("ClosePause"));
}

// Called when the win panel opens and again after an extra reward, so it rewrites all five texts
// each time. The total is the sum of the two amounts, 200 and 50 giving 250, held at the integer
// limit rather than wrapping.
void UICenter::SetWinInfo(int starB, int timeB, const std::string& starsinfoB, const std::string& timeinfoB) {
    if (starBonue) starBonue->text = std::to_string(starB);
    if (timeBonus) timeBonus->text = std::to_string(timeB);
    if (totalBonus) totalBonus->text = std::to_string(SaturatingAdd(starB, timeB));
    if (starInfo) starInfo->text = starsinfoB;
    if (timeInfo) timeInfo->text = timeinfoB;
}

// ---- Tips and help ---------------------------------------------------------------------------------

void Tip::Describe(Type<Tip>& type) { type.Field("read", &Tip::read).Method("ReadOver", &Tip::ReadOver); }

// Stops game time as soon as the tip starts. The delayed call has to keep counting at time scale
// 0, since it is what sets read and so lets the player dismiss the tip.
void Tip::OnStart() {
    Ref<Tip> self = this;
    Tweens::DelayedCall(1, [self] {
        if (self) self->ReadOver();
    });
    TimeManager::SetScale(0);
}

// A tap before read is set is dropped, not remembered, so a player who is still tapping from the
// game does not skip the tip. Closing sets the time scale to 1, whatever it was before the tip.
void Tip::OnFrame() {
    if (!read || !Input::GetMouseButtonDown(0)) return;
    Destroy(&gameObject());
    TimeManager::SetScale(1);
}

void TipCtrl::Describe(Type<TipCtrl>& type) {
    type.Method("ShowTip1", &TipCtrl::ShowTip1).Method("ShowTip2", &TipCtrl::ShowTip2);
}

// Each of these two methods schedules the other, which keeps the banner alternating without a
// frame callback. The cycle begins with the call made in OnStart.
void TipCtrl::ShowTip1() {
    UITween::HideTween("Tip2");
    UITween::ShowTween("Tip1");
    Invoke("ShowTip2", 4);
}

void TipCtrl::ShowTip2() {
    UITween::HideTween("Tip1");
    UITween::ShowTween("Tip2");
    Invoke("ShowTip1", 4);
}

void HelpUI::Describe(Type<HelpUI>& type) {
    type.Field("nowIndex", &HelpUI::nowIndex)
        .Field("right", &HelpUI::right)
        .Field("left", &HelpUI::left)
        .Field("page", &HelpUI::page)
        .Field("points", &HelpUI::points)
        .Field("activePoint", &HelpUI::activePoint)
        .Field("noactivePoint", &HelpUI::noactivePoint)
        .Method("OnLeft", &HelpUI::OnLeft)
        .Method("OnRight", &HelpUI::OnRight)
        .Method("OnBack", &HelpUI::OnBack)
        .Method("OnLevel", &HelpUI::OnLevel)
        .Method("Move", &HelpUI::Move);
}

// The index is held within 0 to 2, so pressing left on the first page stays there and Move just
// redraws the same state.
void HelpUI::OnLeft() {
    nowIndex = std::max(nowIndex - 1, 0);
    Move();
}

void HelpUI::OnRight() {
    nowIndex = std::min(nowIndex + 1, 2);
    Move();
}

// Rebuilds dots, arrows and strip position from nowIndex alone, so it can be called at any time;
// enabling the screen does so too.
void HelpUI::Move() {
    for (size_t i = 0; i < points.size() && i < 3; ++i)
        if (points[i]) {
            points[i]->sprite = noactivePoint;
            points[i]->SetNativeSize();
        }
    // nowIndex is also a scene field and may hold any number. The sign is tested before the cast,
    // because a negative value would become a huge index.
    if (nowIndex >= 0 && static_cast<size_t>(nowIndex) < points.size() &&
        points[static_cast<size_t>(nowIndex)]) {
        points[static_cast<size_t>(nowIndex)]->sprite = activePoint;
        points[static_cast<size_t>(nowIndex)]->SetNativeSize();
    }
    // Both arrows are switched on first, then the one that leads nowhere is switched off: left on
    // page 0, right on page 2.
    for (const Ref<GameObject>& arrow : {left, right})
        if (arrow) arrow->SetActive(true);
    if (nowIndex == 0 && left) left->SetActive(false);
    if (nowIndex == 2 && right) right->SetActive(false);
    // Pages lie 660 units apart, so page 1 puts the strip at x = -660 and page 2 at -1320.
    if (page)
        TweenProperty(*page, &RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D,
                      vec3(static_cast<float>(nowIndex) * -660, 2, 0), 0.5f)
            .SetEase(Ease::OutExpo);
}

void HelpUI::OnBack() { ChangeScene::StartChange("Cover", 2); }
void HelpUI::OnLevel() { ChangeScene::StartChange("LevelSelect", 2); }

}  // namespace ct
