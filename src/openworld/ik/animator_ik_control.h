#pragma once
// Goals and hints of an animator's IK, set from lists in scene data on every IK pass.
#include <vector>

#include "platform/animation/animator.h"

namespace ct {

struct IKConfigure {
    bool ikActive = false;
    IKGoal targetIk = IKGoal::LeftFoot;
    Ref<Transform> targetTransform;
    float weight = 1;
    static void Describe(Type<IKConfigure>& type) {
        type.Field("ikActive", &IKConfigure::ikActive)
            .Field("targetIk", &IKConfigure::targetIk)
            .Field("targetTransform", &IKConfigure::targetTransform)
            .Field("weight", &IKConfigure::weight);
    }
};

struct IKHintConfigure {
    bool ikActive = false;
    IKHint targetIkHint = IKHint::LeftKnee;
    Ref<Transform> targetTransform;
    float weight = 1;
    static void Describe(Type<IKHintConfigure>& type) {
        type.Field("ikActive", &IKHintConfigure::ikActive)
            .Field("targetIkHint", &IKHintConfigure::targetIkHint)
            .Field("targetTransform", &IKHintConfigure::targetTransform)
            .Field("weight", &IKHintConfigure::weight);
    }
};

/// Applies its goal and hint entries on each IK pass: an active entry with a target sets its goal
/// (position and rotation) or hint at its weight; any other entry turns its goal or hint off.
class AnimatorIKControl : public Component {
public:
    Ref<Animator> animator;
    std::vector<IKConfigure> iKConfigures;
    std::vector<IKHintConfigure> iKHintConfigures;

    void SetIkControlWeight(float weight);
    void SetTargetIkControlWeight(IKGoal goal, float weight);
    void SetIkHintControlWeight(float weight);
    void SetTargetIkHintControlWeight(IKHint hint, float weight);
    /// Shows or hides the mesh of each goal entry's target (the markers are hidden on the first frame).
    void EnableRender() { SetRender(true); }
    void DisableRender() { SetRender(false); }
    static void Describe(Type<AnimatorIKControl>& type);

private:
    void OnStart() override { DisableRender(); }
    void OnAnimatorIK(int layer) override;
    void SetRender(bool on);
};

}  // namespace ct
