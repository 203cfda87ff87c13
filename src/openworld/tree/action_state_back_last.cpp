/*
 * Each update executes the action list, and its first result other than Running, failure included,
 * leads to BackLast, which searches the incoming connections for the way back.
 */
#include "openworld/tree/action_state_back_last.h"

namespace ct {

CT_STATE(ActionStateBackLast, FsmState);

void ActionStateBackLast::OnValidate(StateMachine& graph) {
    // A list already present, such as one given through SetTask, keeps its own execution mode.
    if (actionList) return;
    actionList = graph.CreateActionList();
    actionList->executionMode = ActionList::Mode::Parallel;
}

void ActionStateBackLast::OnUpdate() {
    if (!actionList) return;
    // With repeatStateActions set, a finished list is simply executed again at the next update.
    if (actionList->Execute(graph()) != NodeStatus::Running && !repeatStateActions) BackLast();
}

void ActionStateBackLast::BackLast() {
    for (Connection* c : inConnections()) {
        if (c->status != NodeStatus::Success) continue;
        // Marked first: the state entered may take a transition back here at once.
        c->status = NodeStatus::Failure;
        graph().EnterState(static_cast<FsmState&>(c->source()));
        return;
    }
    status = NodeStatus::Success;
}

void ActionStateBackLast::OnExit() {
    if (actionList) actionList->End(graph());
}

void ActionStateBackLast::OnPause() {
    if (actionList) actionList->Pause();
}

}  // namespace ct
