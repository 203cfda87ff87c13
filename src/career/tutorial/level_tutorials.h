#pragma once
// The tutorial pieces of a city level: the step shown once after a level's first win, a switch of the
// HUD's vehicle and gun controls, and two hints that go away once the player moves or touches a
// control.
#include <string>

#include "foundation/notification/notification_center.h"
#include "platform/scene/game_object.h"

namespace ct {

class TouchJoystick;
class TouchPad;

/// Shows a level's tutorial step once ever, after the level's win screen; the next step begins.
class InGameTutorialManager : public Component {
public:
    int level = 1;
    Ref<GameObject> target;  ///< shown then
    float delay = 0.5f;      ///< seconds after the win screen, unscaled (the game is paused then)

    /// Observer of "WinOver", posted when the win screen has finished.
    void WinOver(const Notification& note);
    void Do();

    static void Describe(Type<InGameTutorialManager>& type);

private:
    void OnStart() override;
};

/// Shows or hides the HUD's vehicle and gun controls for a step, and may set the hero at the step's
/// start pose.
class SetTargetAvtive : public Component {
public:
    bool isActive = true;
    bool islandoutButton = true;
    bool isLaninButton = false;
    bool isChangeGun = false;
    bool setPlayerrotation = false;

    static void Describe(Type<SetTargetAvtive>& type);

private:
    void OnStart() override;
};

/// A hint that goes away once the player has moved the joystick, or the look pad, far enough in one
/// direction, or when the level ends ("LevelComplete", "GameOver"): the win and fail panels show alone.
class MoveTest : public Component {
public:
    bool isjoy = true;
    bool ispad = false;
    Ref<GameObject> target;            ///< the control found
    float r = 0, l = 0, f = 0, b = 0;  ///< movement so far per direction, axis value × seconds

    void OnMove(vec2 move);
    /// Observer of "LevelComplete" and "GameOver".
    void LevelOver(const Notification& note);

    static void Describe(Type<MoveTest>& type);

private:
    void OnStart() override;
    void OnFrame() override;  // the pad has no move event: its motion is read each frame
    void OnDestroy() override { StopListening(); }
    void StopListening();
    void Dismiss();
    Ref<TouchJoystick> joystick_;
    Ref<TouchPad> pad_;
    int listener_ = 0;
    bool done_ = false;
};

/// A hint that goes away when the named control is touched: its overlay is told to "Dispose".
class ETTouchEvent : public Component {
public:
    std::string key;  ///< name of the control's object
    bool isJoy = false;
    bool isButton = false;
    Ref<GameObject> target;  ///< the control found

    void OnTouch();

    static void Describe(Type<ETTouchEvent>& type);

private:
    void OnStart() override;
    void OnDestroy() override { StopListening(); }
    void StopListening();
    int listener_ = 0;
    bool canvasButton_ = false;
};

}  // namespace ct
