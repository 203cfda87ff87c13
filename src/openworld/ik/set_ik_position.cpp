/*
 * Eases one IK goal onto a target and lets a proxy object stand between the goal and that target.
 * The proxy puts its own transform into the goal's target and then copies the real target's pose
 * on later frames.
 */
#include "openworld/ik/set_ik_position.h"

#include "platform/core/time.h"

namespace ct {

CT_COMPONENT(SetIKPosition);
CT_COMPONENT(SetIKPositionFix);

void SetIKPosition::Describe(Type<SetIKPosition>& type) {
    type.Field("target", &SetIKPosition::target)
        .Field("animator", &SetIKPosition::animator)
        .Field("type", &SetIKPosition::type)
        .Field("offset", &SetIKPosition::offset)
        .Field("weight", &SetIKPosition::weight)
        .Field("pos", &SetIKPosition::pos);
}

void SetIKPosition::OnAnimatorIK(int) {
    Transform* t = target.get();
    Animator* a = animator.get();
    if (!t || !a) return;
    pos = offset == vec3(0) ? t->position() : t->TransformPoint(offset);
    // A rate of 2 per second takes the weight from 0 to 1 in 0.5 s: frames of 0.02 s add 0.04
    // each, so 25 frames.
    weight = MoveTowards(weight, 1.f, 2 * Time::Delta());
    a->SetIKPositionWeight(type, weight);
    a->SetIKPosition(type, pos);
    a->SetIKRotation(type, t->rotation());
}

void SetIKPositionFix::Describe(Type<SetIKPositionFix>& type) {
    type.Field("targetIk", &SetIKPositionFix::targetIk)
        .Field("targetIkPosition", &SetIKPositionFix::targetIkPosition)
        .Field("type", &SetIKPositionFix::type)
        .Command("GetIkComponent", &SetIKPositionFix::GetIkComponent);
}

void SetIKPositionFix::GetIkComponent() {
    SetIKPosition* found = nullptr;
    // The walk goes on to the root without stopping at a match, so the outermost one wins.
    for (Transform* t = &transform(); t; t = t->parent())
        for (SetIKPosition* ik : t->gameObject().GetComponents<SetIKPosition>())
            if (ik->type == type) found = ik;
    targetIk = found;
}

void SetIKPositionFix::OnFrame() {
    SetIKPosition* ik = targetIk.get();
    if (!ik) return;
    Transform* t = ik->target.get();
    if (!t) return;
    // Any target other than this object is taken over, including one assigned later. Following
    // starts on the next frame.
    if (t != &transform()) {
        targetIkPosition = t;
        ik->target = &transform();
    } else if (Transform* real = targetIkPosition.get()) {
        transform().SetPositionAndRotation(real->position(), real->rotation());
    }
}

}  // namespace ct
