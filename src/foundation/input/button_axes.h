#pragma once
// On-screen buttons as axes: a pair of direction buttons that swing an axis, a throttle button, and
// a reader of the touch layer's direction buttons.
#include <memory>
#include <string>

#include "platform/canvas/widgets/selectable.h"
#include "platform/input/controls.h"

namespace ct {

class MobileButtonDirHandle : public Component {
public:
    std::string axisName = "Horizontal";
    float responseSpeed = 3;  ///< units per second, game time
    std::shared_ptr<JoystickAxis> m_Axis;
    Ref<Button> addButton, subButton;
    float nowValue = 0;
    bool isAdd = false, isSub = false;
    float lastDir = 0;

    void OnAddDown(GameObject*) { isAdd = true, lastDir = 1; }
    void OnAddUp(GameObject*) { isAdd = false; }
    void OnSubDown(GameObject*) { isSub = true, lastDir = -1; }
    void OnSubUp(GameObject*) { isSub = false; }

    static void Describe(Type<MobileButtonDirHandle>& type);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
};

class ThrottleCtrl1 : public Component {
public:
    Ref<Toggle> gears;
    std::string Name;  ///< the virtual axis set

    void OnThrottleDown();
    void OnThrottleUp();
    static void Describe(Type<ThrottleCtrl1>& type);
};

/// Reads the touch layer's buttons "Up", "Down", "Left" and "Right" every frame.
class GetInputValue : public Component {
public:
    float upValue = 0, downValue = 0, leftValue = 0, rightValue = 0;
    static void Describe(Type<GetInputValue>& type);

private:
    void OnFrame() override;
};

/// Has no behaviour; scenes carry it.
class ButtonToAxis : public Component {
public:
    static void Describe(Type<ButtonToAxis>&) {}
};

/// A development aid: sends its object's body off along x at 10 m/s when it starts.
class Ctrl : public Component {
public:
    static void Describe(Type<Ctrl>&) {}

private:
    void OnStart() override;
};

}  // namespace ct
