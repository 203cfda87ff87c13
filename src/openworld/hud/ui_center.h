#pragma once
// The HUD of an open-world level: the control sets for walking, shooting, driving and flying, the gun
// icons and ammunition, the health bar and hurt flash, the portrait, the mission text, the countdown
// with its danger warning, the vehicle buttons, and the win, fail and pause panels that the level rule
// fills. Control sets and panels are shown and hidden by tween id.
#include <string>
#include <vector>

#include "foundation/notification/notification_center.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/input/touch_controls.h"

namespace ct {

class UICenter : public Component {
public:
    Ref<GameObject> pause, win, fail;
    Ref<Text> leftTimeInfo, starBonue, timeBonus, totalBonus, starInfo, timeInfo;
    std::vector<Ref<GameObject>> gunIconList;  ///< one per gun, named by its item key
    Ref<GameObject> landInButton, landoutButton;
    Ref<TouchControl> changeGunButton;
    int preBulletCount = -1;    ///< the highest ammunition accepted so far
    int nowBulletCount = -400;  ///< the ammunition shown
    Ref<Text> bulletText, gameTimeText, missionText;
    Ref<Text> failInfo;  ///< the fail panel's line on what went wrong
    Ref<Image> hp, head, hurtEffect;

    /// The gun-change control is on screen.
    bool canShowGun() const;

    void ChangeToNormal(const Notification& = {});
    void ChangeToGunMode(const Notification& = {});
    void ChangeToCarMode(const Notification& = {});
    void ChangeToHelicopterMode(const Notification& = {});
    void HideAllCtrl();
    void ChangeGun(const Notification& note);
    void ChangeGunData(const Notification& note);
    void HurtedEffect(const Notification& = {});
    void HurtedOver();
    void FreashMissionText(const Notification& note);
    void ShowMissionOver();
    void SetHp(float now, float max);
    void FreashTime(float time);
    /// Minutes and seconds, two digits each: 125.7 s is "02:05".
    static std::string TimeToSecondString(float time);
    void OpenWin();
    /// Opens the fail panel; a non-empty `reason` replaces its line on what went wrong.
    void OpenFail(const std::string& reason = {});
    void OpenPause();
    void ClosePause();
    void SetWinInfo(int starB, int timeB, const std::string& starsinfoB, const std::string& timeinfoB);

    static void Describe(Type<UICenter>& type);

private:
    void OnCreate() override;
    void ShowBullets(int count);
};

/// A tip panel that stops the game, ignores taps for a second, then goes on the first tap.
class Tip : public Component {
public:
    bool read = false;
    void ReadOver() { read = true; }
    static void Describe(Type<Tip>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

/// A banner that alternates its two tips every 4 s of game time.
class TipCtrl : public Component {
public:
    void ShowTip1();
    void ShowTip2();
    static void Describe(Type<TipCtrl>& type);

private:
    void OnStart() override { Invoke("ShowTip1", 4); }
};

/// The three-page help screen of the title flow.
class HelpUI : public Component {
public:
    int nowIndex = 0;
    Ref<GameObject> right, left;
    Ref<RectTransform> page;  ///< the strip of pages
    std::vector<Ref<Image>> points;
    SpritePtr activePoint, noactivePoint;

    void OnLeft();
    void OnRight();
    void OnBack();
    void OnLevel();
    void Move();

    static void Describe(Type<HelpUI>& type);

private:
    void OnEnable() override { Move(); }
};

}  // namespace ct
