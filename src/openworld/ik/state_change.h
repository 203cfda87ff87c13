#pragma once
// Tells a character which animator state it has entered.
#include <string>

#include "platform/animation/animator.h"

namespace ct {

/// On an animator state: on every entry, sends "ChangeState" with `stateName` to the components of
/// the animator's object (none need listen).
struct StateChange : StateBehaviour {
    std::string stateName;
    static void Describe(Type<StateChange>& type) { type.Field("stateName", &StateChange::stateName); }
    void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
        animator.gameObject().SendMessage("ChangeState", stateName);
    }
};

}  // namespace ct
