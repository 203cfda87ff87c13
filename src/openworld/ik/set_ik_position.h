#pragma once
// Holding a hand or a foot on a target through the animator's IK: the goal eases in and stays on it.
#include "platform/animation/animator.h"

namespace ct {

/// One IK goal of an animator, eased in over half a second and held on a target. Sits on the
/// animator's object, whose IK pass calls it.
class SetIKPosition : public Component {
public:
    Ref<Transform> target;  ///< what the goal holds on to; none releases it
    Ref<Animator> animator;
    IKGoal type = IKGoal::LeftFoot;
    vec3 offset{0};    ///< grip point in the target's own frame
    float weight = 0;  ///< current goal weight, kept between frames
    vec3 pos{0};       ///< last goal position, world space

    static void Describe(Type<SetIKPosition>& type);

private:
    void OnEnable() override { weight = 0; }
    void OnAnimatorIK(int layer) override;
};

/// A proxy that stands in for the target of a SetIKPosition: it takes the real target over and
/// follows it, so the goal follows this object.
class SetIKPositionFix : public Component {
public:
    Ref<SetIKPosition> targetIk;      ///< the one served
    Ref<Transform> targetIkPosition;  ///< the real target
    IKGoal type = IKGoal::LeftFoot;

    /// Serves the last SetIKPosition of this goal on this object or above it.
    void GetIkComponent();
    static void Describe(Type<SetIKPositionFix>& type);

private:
    void OnFrame() override;
};

}  // namespace ct
