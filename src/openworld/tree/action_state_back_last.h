#pragma once
// A state that runs its actions side by side and, once they are done, hands control back to the state
// the machine came from, so that many states can share one reaction.
#include <memory>

#include "platform/graph/state_machine.h"

namespace ct {

class ActionStateBackLast : public FsmState {
public:
    std::unique_ptr<ActionList> actionList;  ///< made on validation, in parallel mode
    bool repeatStateActions = false;         ///< run the actions for as long as the state is current

    ActionList* task() const { return actionList.get(); }
    void SetTask(std::unique_ptr<ActionList> list) { actionList = std::move(list); }

    void OnValidate(StateMachine& graph) override;
    void OnEnter() override { OnUpdate(); }
    void OnUpdate() override;
    void OnExit() override;
    void OnPause() override;
    ActionList* Actions() override { return actionList.get(); }
    static void Describe(Type<ActionStateBackLast>& type) {
        type.Field("repeatStateActions", &ActionStateBackLast::repeatStateActions);
    }
    /// Enters the source of the first incoming transition that was taken, and marks that transition
    /// Failure so it is not used twice; with none taken, this state has succeeded and stays.
    void BackLast();
};

}  // namespace ct
