/*
 * Feeds two lists of configured entries, goals and hints, into an animator on each IK pass. The
 * weight setters change the stored entries only, so a new weight reaches the animator at the next
 * OnAnimatorIK. Rendering of the goal targets is switched separately and has no effect on the IK.
 */
#include "openworld/ik/animator_ik_control.h"

#include "platform/render/components/mesh_renderer.h"

namespace ct {

CT_COMPONENT(AnimatorIKControl);

void AnimatorIKControl::Describe(Type<AnimatorIKControl>& type) {
    type.Field("animator", &AnimatorIKControl::animator)
        .Field("iKConfigures", &AnimatorIKControl::iKConfigures)
        .Field("iKHintConfigures", &AnimatorIKControl::iKHintConfigures)
        .Method("SetIkControlWeight", &AnimatorIKControl::SetIkControlWeight)
        .Method("SetTargetIkControlWeight", &AnimatorIKControl::SetTargetIkControlWeight)
        .Method("SetIkHintControlWeight", &AnimatorIKControl::SetIkHintControlWeight)
        .Method("SetTargetIkHintControlWeight", &AnimatorIKControl::SetTargetIkHintControlWeight)
        .Method("EnableRender", &AnimatorIKControl::EnableRender)
        .Method("DisableRender", &AnimatorIKControl::DisableRender);
}

// Entries without a target, or whose target has no MeshRenderer, are passed over. Hint targets are
// not touched.
void AnimatorIKControl::SetRender(bool on) {
    for (auto& c : iKConfigures)
        if (Transform* t = c.targetTransform.get())
            if (auto* mesh = t->GetComponent<MeshRenderer>()) mesh->SetEnabled(on);
}

void AnimatorIKControl::SetIkControlWeight(float weight) {
    for (auto& c : iKConfigures) c.weight = weight;
}
// Changes every entry for this goal, since the list may hold more than one.
void AnimatorIKControl::SetTargetIkControlWeight(IKGoal goal, float weight) {
    for (auto& c : iKConfigures)
        if (c.targetIk == goal) c.weight = weight;
}
void AnimatorIKControl::SetIkHintControlWeight(float weight) {
    for (auto& c : iKHintConfigures) c.weight = weight;
}
void AnimatorIKControl::SetTargetIkHintControlWeight(IKHint hint, float weight) {
    for (auto& c : iKHintConfigures)
        if (c.targetIkHint == hint) c.weight = weight;
}

void AnimatorIKControl::OnAnimatorIK(int) {
    Animator* a = animator.get();
    if (!a) return;
    for (auto& c : iKConfigures) {
        Transform* t = c.targetTransform.get();
        // An inactive entry still writes a weight of 0, because the animator would otherwise keep
        // the last weight it was given. With two entries for one goal, the later one in the list
        // wins.
        bool on = c.ikActive && t;
        a->SetIKPositionWeight(c.targetIk, on ? c.weight : 0);
        a->SetIKRotationWeight(c.targetIk, on ? c.weight : 0);
        if (!on) continue;
        a->SetIKPosition(c.targetIk, t->position());
        a->SetIKRotation(c.targetIk, t->rotation());
    }
    // Hints take a position but no rotation.
    for (auto& c : iKHintConfigures) {
        Transform* t = c.targetTransform.get();
        bool on = c.ikActive && t;
        a->SetIKHintPositionWeight(c.targetIkHint, on ? c.weight : 0);
        if (on) a->SetIKHintPosition(c.targetIkHint, t->position());
    }
}

}  // namespace ct
