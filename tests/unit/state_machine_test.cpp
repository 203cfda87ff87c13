// State machines and the state that returns to where it was entered from.
#include <gtest/gtest.h>

#include "openworld/tree/action_state_back_last.h"
#include "platform/assets/asset_check.h"
#include "tests/unit/test_app.h"

namespace ct {

namespace {

/// Answers `result` (1 Failure, 2 Success, 3 Running) on every update.
class FsmStep : public Action {
public:
    int result = 2;
    // Shared by all steps, so a test sets it to zero right before the part it wants to count.
    static inline int ends = 0;
    static void Describe(Type<FsmStep>& type) { type.Field("result", &FsmStep::result); }
    TaskStatus OnUpdate() override { return static_cast<TaskStatus>(result); }
    void OnEnd() override { ++ends; }
};
CT_TASK(FsmStep, Action);

/// Succeeds while its flag holds.
class FsmGate : public Conditional {
public:
    bool open = false;
    static void Describe(Type<FsmGate>&) {}
    TaskStatus OnUpdate() override { return open ? TaskStatus::Success : TaskStatus::Failure; }
};
CT_TASK(FsmGate, Conditional);

// The game is declared before the machine because its constructor creates the scene in which the
// agent object is made.
struct StateMachineTest : ::testing::Test {
    TestApp game;
    StateMachine fsm{&GameObject::Create("agent")};
    // Hands the step to the list and returns a borrowed pointer, taken before the move, through
    // which a test can change the result later. The pointer is good only while the list keeps the
    // step.
    FsmStep* AddStep(ActionList& list, int result) {
        auto t = fsm.CreateTask<FsmStep>();
        t->result = result;
        FsmStep* raw = t.get();
        list.Add(std::move(t));
        return raw;
    }
    FsmGate* gate = nullptr;
    // Each call points `gate` at the newest condition, so a test that makes several can reach only
    // the last one through it.
    std::unique_ptr<Task> Gate() {
        auto g = fsm.CreateTask<FsmGate>();
        gate = g.get();
        return g;
    }
};

}  // namespace

TEST_F(StateMachineTest, ReturnsToTheStateItWasEnteredFromWithinTheFrame) {
    for (int result : {2, 1}) {  // actions that fail return too
        SCOPED_TRACE(result);
        // A machine of its own for each result, so the second round starts with no previous state
        // or connection status from the first.
        StateMachine m(&GameObject::Create("a"));
        auto& a = m.AddState<ActionState>("A");
        AddStep(*a.actionList, 3);
        auto& back = m.AddState<ActionStateBackLast>("Back");
        auto t = m.CreateTask<FsmStep>();
        t->result = result;
        back.actionList->Add(std::move(t));
        auto g = m.CreateTask<FsmGate>();
        // Taken before the condition moves into the connection, as it is the only way left to open
        // the gate afterwards.
        FsmGate* open = g.get();
        Connection& in = m.Connect(a, back, std::move(g));
        m.Start();
        m.Update();
        EXPECT_EQ(m.currentState(), &a);
        open->open = true;
        m.Update();
        EXPECT_EQ(m.currentState(), &a);  // entered Back and came back in the same frame
        EXPECT_EQ(m.previousState(), &back);
        // The way back marks the connection it came in by as Failure, though its condition
        // succeeded a moment earlier. Together with the previous state this is the evidence that
        // Back was really entered.
        EXPECT_EQ(in.status, NodeStatus::Failure);
    }
}

TEST_F(StateMachineTest, ReturnsThroughTheTakenConnectionOnly) {
    auto& a = fsm.AddState<ActionState>("A");
    auto& b = fsm.AddState<ActionState>("B");
    auto& back = fsm.AddState<ActionStateBackLast>("Back");
    // A running step holds the machine in Back, so the test can look at both connections before
    // the return.
    AddStep(*back.actionList, 3);
    FsmStep* hold = static_cast<FsmStep*>(back.actionList->actions()[0]);
    Connection& fromA = fsm.Connect(a, back, Gate());
    Connection& fromB = fsm.Connect(b, back);
    AddStep(*a.actionList, 3);
    // A was added first, so B has to be named as the start for the machine to enter Back by the
    // second connection.
    fsm.SetStartState(b);
    fsm.Start();  // B has no actions: it finishes and its plain transition is taken
    fsm.Update();
    EXPECT_EQ(fsm.currentState(), &back);
    EXPECT_EQ(fromB.status, NodeStatus::Success);
    // Both connections lead to Back, but the one from A was not taken and must stay untouched.
    EXPECT_EQ(fromA.status, NodeStatus::Resting);
    // Letting the step succeed finishes Back, which then returns to B because B's connection
    // brought it there. B's own transition is not taken again within this update.
    hold->result = 2;
    fsm.Update();
    EXPECT_EQ(fsm.currentState(), &b);
    EXPECT_EQ(fromB.status, NodeStatus::Failure);
}

// No connection led into Back here, so there is nowhere to return to: it finishes with Success and
// remains the current state.
TEST_F(StateMachineTest, AsTheStartStateItSucceedsAndStays) {
    auto& back = fsm.AddState<ActionStateBackLast>("Back");
    AddStep(*back.actionList, 2);
    fsm.Start();
    EXPECT_EQ(fsm.currentState(), &back);
    EXPECT_EQ(back.status, NodeStatus::Success);
}

TEST_F(StateMachineTest, ValidationMakesOneParallelListAndExitInterrupts) {
    auto& back = fsm.AddState<ActionStateBackLast>("Back");
    ActionList* list = back.task();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->executionMode, ActionList::Mode::Parallel);
    // Validating a state that already has its list must keep that list; a new one would lose the
    // actions and leave `list` dangling.
    fsm.Validate();
    EXPECT_EQ(back.task(), list);

    // Side by side: both run in the first frame; leaving the state ends them as interrupted.
    back.repeatStateActions = true;
    FsmStep* first = AddStep(*list, 3);
    AddStep(*list, 3);
    auto& other = fsm.AddState<ActionState>("Other");
    fsm.Start();
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(list->actions()[1]->running());
    // Set to zero after the start, so the 2 below counts just the two running steps that
    // EnterState interrupts.
    FsmStep::ends = 0;
    fsm.EnterState(other);
    EXPECT_EQ(FsmStep::ends, 2);
    EXPECT_EQ(list->status, NodeStatus::Resting);
}

TEST(StateMachineAsset, RunsOnItsObjectAndReturnsFromTheSharedReaction) {
    // The files are declared before the game that loads from them, so the folder is removed only
    // after the game is gone. "FSM/guard" below names this file without its resources folder and
    // extension.
    TempAssets files(std::map<std::string, std::string>{{"resources/FSM/guard.json", R"({
        "variables": {"hits": {"kind": "SharedInt"}},
        "states": {
            "Walk": {"type": "ActionState", "actions": [{"type": "Idle"}]},
            "Hurt": {"type": "ActionStateBackLast", "actions": [
                {"type": "SetInt", "value": 1, "storeResult": {"var": "hits"}}]}},
        "transitions": [{"from": "Walk", "to": "Hurt", "condition": {"type": "HasReceivedEvent", "eventName": "hit"}}]
    })"}});
    TestApp game(files.root);
    auto& owner = GameObject::Create("guard").AddComponent<StateMachineOwner>();
    ASSERT_TRUE(owner.SetGraph("FSM/guard"));
    StateMachine& m = *owner.machine();
    game.Run(0.1);
    EXPECT_EQ(m.currentState()->name(), "Walk");
    // The event opens the transition to Hurt, whose SetInt finishes at once, so a single frame
    // goes from Walk to Hurt and back. The variable holding 1 is the lasting proof that the action
    // ran.
    m.SendEvent("hit", {});
    game.Frame();
    EXPECT_EQ(m.currentState()->name(), "Walk");
    EXPECT_EQ(m.previousState()->name(), "Hurt");
    EXPECT_EQ(m.variables().Find("hits")->ToString(), "1");
}

TEST(StateMachineAsset, CheckNamesTheFileAndThePlace) {
    // Holds three separate faults: an undeclared variable, an unknown state type and a transition
    // to a state that does not exist.
    TempAssets files(std::map<std::string, std::string>{{"resources/FSM/bad.json", R"({
        "states": {"Walk": {"type": "ActionState", "actions": [{"type": "SetInt", "storeResult": {"var": "敌人"}}]},
                   "Hurt": {"type": "Jump"}},
        "transitions": [{"from": "Walk", "to": "Nowhere"}]
    })"}});
    TestApp game(files.root);
    std::vector<std::string> found;
    // The check covers more than this folder, so findings about other files are filtered out
    // before the comparison.
    for (auto& e : CheckAllAssets())
        if (e.file.starts_with("resources/FSM/")) found.push_back(e.ToText());
    // Comparing whole vectors fixes the order too: states come in file order, then transitions,
    // and indexes count from 0.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "resources/FSM/bad.json: states.Walk.actions[0].storeResult: no variable \"敌人\"",
                         "resources/FSM/bad.json: states.Hurt.type: unknown state \"Jump\"",
                         "resources/FSM/bad.json: transitions[0].to: no state \"Nowhere\"",
                     }));
}

}  // namespace ct
