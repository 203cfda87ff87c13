/*
 * Reads the rule's time and speed each frame into text, and opens or closes panels when the rule
 * asks. A panel is first activated and then shown through a named tween; closing the pause panel
 * works the other way round, with the deactivation delayed. The control sets are chosen at the
 * start and again when a pause ends. References to texts and objects go through two small helpers
 * that skip empty ones, so a scene may leave some unset.
 */
#include "career/parking/car_park_ui_ctrl.h"

#include <algorithm>
#include <cmath>

#include "career/parking/car_park_game_rule.h"
#include "platform/canvas/text.h"
#include "platform/core/saturate.h"
#include "platform/core/text.h"
#include "platform/storage/prefs.h"
#include "platform/tween/tweens.h"
#include "ui/ui_tween.h"

namespace ct {

CT_COMPONENT(CarParkUICtrl);

namespace {
// Pads to at least two digits: 7 becomes "07", while 120 stays "120".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + ToText(n); }
void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->text = value;
}
void Activate(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.get()) o->SetActive(on);
}
}  // namespace

std::string CarParkUICtrl::ClockText(float seconds) {
    // A scrape in the last seconds takes the time left below zero; the clock stops at 00:00.
    const float t = std::max(seconds, 0.f);
    // For 125.9 seconds, minutes is 2 and 5.9 seconds remain, cut to 5, which gives "02:05". There
    // is no hours part: 3605 seconds reads "60:05".
    const int minutes = static_cast<int>(std::trunc(t / 60));
    const int secs = static_cast<int>(std::trunc(t - static_cast<float>(minutes) * 60));
    return TwoDigits(minutes) + ":" + TwoDigits(secs);
}

void CarParkUICtrl::OnStart() {
    // The mask goes after half a second, so it still covers the first moments of the level.
    if (GameObject* mask = blackmask.get()) Destroy(mask, 0.5f);
    FreashCtrl();
}

void CarParkUICtrl::OnFrame() {
    const CarParkGameRule* rule = gameRule.get();
    if (!rule) return;
    SetText(gameTimeText, ClockText(rule->time));
    // The speed is cut, not rounded: 59.9 shows as 59KM/H.
    SetText(carSpeedText, ToText(static_cast<int>(std::trunc(rule->BusSpeed()))) + "KM/H");
}

void CarParkUICtrl::ShowInfo(const std::string& info) {
    SetText(infoText, info);
    UITween::ShowTween("ShowInfo");
}

void CarParkUICtrl::OpenPause() {
    Activate(pause, true);
    UITween::ShowTween("Pause");
    // A pause opened within a second of closing the last one would otherwise be switched off by
    // that earlier delayed call.
    Tweens::Kill("ClosePause");
}

void CarParkUICtrl::ClosePause() {
    // The saved control scheme is read again here, so a change made while paused takes effect on
    // return.
    FreashCtrl();
    UITween::HideTween("Pause");
    // The object stays active for a second so the hide tween has something to play on. The call
    // copies the panel's Ref and does not touch this component, which may be gone by then.
    Ref<GameObject> panel = pause;
    Tweens::DelayedCall(1, [panel] { Activate(panel, false); }).SetId("ClosePause");
}

void CarParkUICtrl::OpenWin() {
    Activate(win, true);
    UITween::ShowTween("win");
}

void CarParkUICtrl::OpenFail() {
    Activate(fail, true);
    UITween::ShowTween("Fail");
}

// The trailing underscore keeps the number apart from the timeBonus text member it is written to.
void CarParkUICtrl::SetWinInfo(int starBonus, int timeBonus_, const std::string& starLine,
                               const std::string& timeLine) {
    SetText(starBonue, ToText(starBonus));
    SetText(timeBonus, ToText(timeBonus_));
    SetText(totalBonus, ToText(SaturatingAdd(starBonus, timeBonus_)));
    SetText(starInfo, starLine);
    SetText(timeInfo, timeLine);
}

void CarParkUICtrl::FreashCtrl() {
    // Each set is switched off before one is switched on, so two schemes are never left showing
    // together.
    for (auto& set : ctrls) Activate(set, false);
    int type = Prefs::GetInt("CtrlType", 0);
    // Only 0, 1 and 2 are ever saved; anything else (a damaged or hand-edited save) is scheme 0, so
    // that the bus always has controls.
    if (type < 0 || type > 2) type = 0;
    // A scheme with no entry in ctrls leaves the sets hidden; with two sets, type 2 activates
    // none.
    if (type < static_cast<int>(ctrls.size())) Activate(ctrls[static_cast<size_t>(type)], true);
}

void CarParkUICtrl::Describe(Type<CarParkUICtrl>& type) {
    type.Field("gameRule", &CarParkUICtrl::gameRule)
        .Field("gameTimeText", &CarParkUICtrl::gameTimeText)
        .Field("carSpeedText", &CarParkUICtrl::carSpeedText)
        .Field("infoText", &CarParkUICtrl::infoText)
        .Field("pause", &CarParkUICtrl::pause)
        .Field("win", &CarParkUICtrl::win)
        .Field("fail", &CarParkUICtrl::fail)
        .Field("starBonue", &CarParkUICtrl::starBonue)
        .Field("timeBonus", &CarParkUICtrl::timeBonus)
        .Field("totalBonus", &CarParkUICtrl::totalBonus)
        .Field("starInfo", &CarParkUICtrl::starInfo)
        .Field("timeInfo", &CarParkUICtrl::timeInfo)
        .Field("blackmask", &CarParkUICtrl::blackmask)
        .Field("ctrls", &CarParkUICtrl::ctrls)
        .Method("ShowInfo", &CarParkUICtrl::ShowInfo)
        .Method("OpenPause", &CarParkUICtrl::OpenPause)
        .Method("ClosePause", &CarParkUICtrl::ClosePause)
        .Method("OpenWin", &CarParkUICtrl::OpenWin)
        .Method("OpenFail", &CarParkUICtrl::OpenFail)
        .Method("SetWinInfo", &CarParkUICtrl::SetWinInfo)
        .Method("FreashCtrl", &CarParkUICtrl::FreashCtrl);
}

}  // namespace ct
