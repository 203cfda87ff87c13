/*
 * Turns on-screen buttons into axis values. The direction handle's button callbacks only set
 * flags; its frame step turns the flags into a target, eases nowValue towards it and writes the
 * result to the joystick axis registered on enabling. The throttle instead writes its virtual axis
 * straight from the press and release handlers, and the touch reader copies four button values
 * into its fields each frame.
 */
#include "foundation/input/button_axes.h"

#include "foundation/util/event_trigger_listener.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/input/touch_controls.h"
#include "platform/physics/rigidbody.h"

namespace ct {

void MobileButtonDirHandle::OnCreate() {
    Ref<MobileButtonDirHandle> self(this);
    auto hook = [&](const Ref<Button>& b, void (MobileButtonDirHandle::*down)(GameObject*),
                    void (MobileButtonDirHandle::*up)(GameObject*)) {
        if (!b) return;
        auto& l = EventTriggerListener::Get(b->gameObject());
        // The callbacks hold a Ref and resolve it on each call, so a press or release that arrives
        // once the handle is gone does nothing.
        l.onDown = [self, down](GameObject* go) {
            if (auto* s = self.get()) (s->*down)(go);
        };
        l.onUp = [self, up](GameObject* go) {
            if (auto* s = self.get()) (s->*up)(go);
        };
    };
    hook(addButton, &MobileButtonDirHandle::OnAddDown, &MobileButtonDirHandle::OnAddUp);
    hook(subButton, &MobileButtonDirHandle::OnSubDown, &MobileButtonDirHandle::OnSubUp);
}

void MobileButtonDirHandle::OnEnable() {
    // The axis is made once and kept across disabling, so re-enabling registers the same object
    // and a later change of axisName does not rename it.
    if (!m_Axis) m_Axis = std::make_shared<JoystickAxis>(axisName);
    JoystickInput::RegisterAxis(m_Axis);
}

void MobileButtonDirHandle::OnDisable() {
    if (m_Axis) JoystickInput::UnregisterAxis(m_Axis);
}

void MobileButtonDirHandle::OnFrame() {
    // With both buttons held the last one pressed wins: add, then sub gives -1, and letting go of
    // sub brings the target back to 1 because isAdd is still set.
    float target = isAdd && isSub ? lastDir : isAdd ? 1.f : isSub ? -1.f : 0.f;
    // At the default speed of 3, a frame of 0.02 s moves the value by at most 0.06, so 0 to 1
    // takes about a third of a second.
    nowValue = MoveTowards(nowValue, target, responseSpeed * Time::Delta());
    if (m_Axis) m_Axis->value = nowValue;
}

void MobileButtonDirHandle::Describe(Type<MobileButtonDirHandle>& type) {
    type.Field("axisName", &MobileButtonDirHandle::axisName)
        .Field("responseSpeed", &MobileButtonDirHandle::responseSpeed)
        .Field("addButton", &MobileButtonDirHandle::addButton)
        .Field("subButton", &MobileButtonDirHandle::subButton)
        .Field("nowValue", &MobileButtonDirHandle::nowValue)
        .Field("isAdd", &MobileButtonDirHandle::isAdd)
        .Field("isSub", &MobileButtonDirHandle::isSub)
        .Field("lastDir", &MobileButtonDirHandle::lastDir)
        .Method("OnAddDown", &MobileButtonDirHandle::OnAddDown)
        .Method("OnAddUp", &MobileButtonDirHandle::OnAddUp)
        .Method("OnSubDown", &MobileButtonDirHandle::OnSubDown)
        .Method("OnSubUp", &MobileButtonDirHandle::OnSubUp);
}

void ThrottleCtrl1::OnThrottleDown() {
    Toggle* t = gears.get();
    if (!t) {
        Log::Error("{}: ThrottleCtrl1 has no gears toggle", name());
        return;
    }
    // The toggle is read at the moment of the press: on gives 1, off gives -1. Flipping it while
    // the throttle is held has no effect until the next press.
    VirtualInput::SetAxis(Name, t->isOn() ? 1.f : -1.f);
}

void ThrottleCtrl1::OnThrottleUp() { VirtualInput::SetAxisZero(Name); }

void ThrottleCtrl1::Describe(Type<ThrottleCtrl1>& type) {
    type.Field("gears", &ThrottleCtrl1::gears)
        .Field("Name", &ThrottleCtrl1::Name)
        .Method("OnThrottleDown", &ThrottleCtrl1::OnThrottleDown)
        .Method("OnThrottleUp", &ThrottleCtrl1::OnThrottleUp);
}

void GetInputValue::OnFrame() {
    upValue = TouchInput::GetButtonValue("Up");
    downValue = TouchInput::GetButtonValue("Down");
    leftValue = TouchInput::GetButtonValue("Left");
    rightValue = TouchInput::GetButtonValue("Right");
}

void GetInputValue::Describe(Type<GetInputValue>& type) {
    type.Field("upValue", &GetInputValue::upValue)
        .Field("downValue", &GetInputValue::downValue)
        .Field("leftValue", &GetInputValue::leftValue)
        .Field("rightValue", &GetInputValue::rightValue);
}

void Ctrl::OnStart() {
    if (auto* body = GetComponent<Rigidbody>()) body->SetVelocity({10, 0, 0});
}

CT_COMPONENT(MobileButtonDirHandle);
CT_COMPONENT(ThrottleCtrl1);
CT_COMPONENT(GetInputValue);
CT_COMPONENT(ButtonToAxis);
CT_COMPONENT(Ctrl);

}  // namespace ct
