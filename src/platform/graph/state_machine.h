#pragma once
// State machines: a small graph of states joined by transitions, run once a frame by its owner. A
// state is entered, updated every frame while it is current, and exited. The actions a state runs
// are tree tasks, in an action list that runs them one after another or side by side.
//
//   StateMachine fsm(&gameObject());
//   auto& idle = fsm.AddState<ActionState>("Idle");
//   auto& hit = fsm.AddState<ActionState>("Hit");
//   fsm.Connect(idle, hit, fsm.CreateTask("HasReceivedEvent"));
//   fsm.Start();      // enters the first state added, or the one set with SetStartState
//   fsm.Update();     // once a frame
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/tree/tree_instance.h"

namespace ct {

class StateMachine;
class GraphNode;

/// A node's or a transition's status. The numbers are part of the graphs' contract.
enum class NodeStatus : int { Failure = 0, Success = 1, Running = 2, Resting = 3, Error = 4 };

/// A transition from one state to another. Taken when its condition succeeds; one without a
/// condition is taken once its source state has finished.
class Connection {
public:
    GraphNode& source() const { return *source_; }
    GraphNode& target() const { return *target_; }
    Task* condition() const { return condition_; }
    /// Success once the transition has been taken (until its source is left again).
    NodeStatus status = NodeStatus::Resting;

private:
    friend class StateMachine;
    GraphNode* source_ = nullptr;
    GraphNode* target_ = nullptr;
    Task* condition_ = nullptr;
    std::unique_ptr<Task> owned_;
};

class GraphNode {
public:
    virtual ~GraphNode() = default;
    const std::string& name() const { return name_; }
    const std::vector<Connection*>& inConnections() const { return in_; }
    const std::vector<Connection*>& outConnections() const { return out_; }
    NodeStatus status = NodeStatus::Resting;
    StateMachine& graph() const { return *graph_; }
    GameObject* agent() const;
    VariableTable& blackboard() const;

    /// When the node is validated in its graph (on being added, and by StateMachine::Validate).
    virtual void OnValidate(StateMachine& /*graph*/) {}
    /// Back to rest, with its outgoing transitions.
    void Reset();

private:
    friend class StateMachine;
    std::string name_;
    StateMachine* graph_ = nullptr;
    std::vector<Connection*> in_, out_;
};

class ActionList;

class FsmState : public GraphNode {
public:
    float elapsedTime = 0;  ///< game seconds since the state was entered

    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnExit() {}
    virtual void OnPause() {}
    /// The list an asset's "actions" go into; none for a state without actions.
    virtual ActionList* Actions() { return nullptr; }
};

/// Tasks run as one: one after another (Sequential) or all at once (Parallel).
class ActionList {
public:
    enum class Mode : int { Sequential = 0, Parallel = 1 };
    Mode executionMode = Mode::Sequential;
    NodeStatus status = NodeStatus::Resting;

    void Add(std::unique_ptr<Task> action);
    /// An action that the graph keeps (one built from an asset).
    void Add(Task* action);
    const std::vector<Task*>& actions() const { return actions_; }
    /// One frame of the list; starts it afresh after it has finished. Running, Success, or Failure
    /// (once every action has ended, when any of them failed).
    NodeStatus Execute(StateMachine& graph);
    /// Stops the running actions as interrupted: neither succeeded nor failed.
    void End(StateMachine& graph);
    void Pause();

private:
    std::vector<Task*> actions_;
    std::vector<std::unique_ptr<Task>> owned_;
    std::vector<TaskStatus> done_;
    size_t current_ = 0;
};

/// The stock state: runs its actions, then finishes (or runs them again for as long as it is current).
class ActionState : public FsmState {
public:
    std::unique_ptr<ActionList> actionList;
    bool repeatStateActions = false;

    void OnValidate(StateMachine& graph) override;
    void OnEnter() override { OnUpdate(); }
    void OnUpdate() override;
    void OnExit() override;
    void OnPause() override {
        if (actionList) actionList->Pause();
    }
    ActionList* Actions() override { return actionList.get(); }
    static void Describe(Type<ActionState>& type) {
        type.Field("repeatStateActions", &ActionState::repeatStateActions);
    }
};

class StateMachine : public TaskHost {
public:
    explicit StateMachine(GameObject* agent = nullptr);
    ~StateMachine() override;

    template <class S>
    S& AddState(std::string name) {
        auto node = std::make_unique<S>();
        S& ref = *node;
        Adopt(std::move(node), std::move(name));
        return ref;
    }
    /// A state of a type registered with CT_STATE, by name; none for an unknown type.
    FsmState* AddState(std::string_view typeName, std::string name);
    FsmState* FindState(std::string_view name) const;
    Connection& Connect(FsmState& from, FsmState& to, std::unique_ptr<Task> condition = nullptr);
    void SetStartState(FsmState& state) { start_ = &state; }
    /// Validates every node again.
    void Validate();

    /// A task of a registered type (or of T) that belongs to this graph.
    std::unique_ptr<Task> CreateTask(std::string_view typeName);
    template <class T>
    std::unique_ptr<T> CreateTask() {
        auto t = TaskTypeOf<T>().Create();
        Own(*t);
        return std::unique_ptr<T>(static_cast<T*>(t.release()));
    }
    std::unique_ptr<ActionList> CreateActionList() { return std::make_unique<ActionList>(); }

    void Start();
    /// One frame: the current state's transitions, then its update.
    void Update();
    void Stop();
    void Pause();
    /// Leaves the current state and enters `state` (also from inside a state's own hooks).
    void EnterState(FsmState& state);
    FsmState* currentState() const { return current_; }
    FsmState* previousState() const { return previous_; }
    bool running() const { return running_; }

    /// Runs a task of this graph for one frame.
    TaskStatus RunTask(Task& task);
    void AbortTask(Task& task) { Abort(task); }
    int64_t frame() const { return tick_; }

    /// Builds a graph from the state-machine asset at a resource path, for `agent` (none for a check):
    ///
    ///   { "variables": { "hp": { "kind": "SharedFloat", "value": 100 } },
    ///     "start": "Walk",
    ///     "states": { "Walk": { "type": "ActionState", "actions": [ { "type": "Idle" } ] },
    ///                 "Hurt": { "type": "ActionStateBackLast", "actions": [ ... ] } },
    ///     "transitions": [ { "from": "Walk", "to": "Hurt", "condition": { "type": "HasReceivedEvent",
    ///                                                                   "eventName": "hit" } } ] }
    ///
    /// Errors, each with the file and the place, go to `ctx`; the graph is none when there are any.
    static std::unique_ptr<StateMachine> Load(std::string_view path, GameObject* agent, ReadContext& ctx);

private:
    void Adopt(std::unique_ptr<FsmState> node, std::string name);
    void Own(Task& task);
    void Take(Connection& c);

    std::vector<std::unique_ptr<Task>> tasks_;  ///< built from the asset
    std::vector<std::unique_ptr<FsmState>> nodes_;
    std::vector<std::unique_ptr<Connection>> connections_;
    FsmState* start_ = nullptr;
    FsmState* current_ = nullptr;
    FsmState* previous_ = nullptr;
    bool running_ = false;
    int64_t lastTick_ = -1;
};

// ---- State types ------------------------------------------------------------------------------------

/// A registered state type: its name, fields and how to make one.
struct StateType {
    std::string name;
    std::function<FsmState*()> create;
    std::function<void*(FsmState*)> cast;
    std::function<const StateType*()> baseOf;
    std::function<void*(void*)> toBase;
    std::function<void(TypeInfo&)> describe;
    const std::vector<FieldInfo>& fields() const;
    const FieldInfo* FindField(std::string_view field) const;
    static const StateType* Find(std::string_view name);
    static void Register(StateType* type);

private:
    mutable std::unique_ptr<TypeInfo> own_;
    mutable std::vector<FieldInfo> fields_;
    mutable bool finished_ = false;
};

template <class T>
struct RegisteredState {
    static inline StateType* info = nullptr;
};

template <class T, class Base>
struct StateRegistrar {
    explicit StateRegistrar(const char* name) {
        static StateType info;
        info.name = name;
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return static_cast<FsmState*>(new T()); };
        info.cast = [](FsmState* s) -> void* { return static_cast<T*>(s); };
        if constexpr (!std::is_same_v<T, Base>) {
            info.baseOf = [] { return RegisteredState<Base>::info; };
            info.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        if constexpr (requires(Type<T> & t) { T::Describe(t); })
            info.describe = [](TypeInfo& i) {
                Type<T> builder(i);
                T::Describe(builder);
            };
        RegisteredState<T>::info = &info;
        StateType::Register(&info);
    }
};

/// State machine: one run of a graph asset on this object, stepped in the tree phase.
class StateMachineOwner : public Component {
public:
    std::string graph;             ///< resource path of the state-machine asset
    bool startWhenEnabled = true;  ///< start (from the start state) when enabled

    StateMachine* machine() const { return machine_.get(); }
    bool SetGraph(std::string path);
    static void Describe(Type<StateMachineOwner>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Step();
    std::unique_ptr<StateMachine> machine_;
    int phase_ = 0;
};

}  // namespace ct

/// Registers a state type under its name: CT_STATE(Type, Base).
#define CT_STATE(T, Base) \
    static const ::ct::StateRegistrar<T, Base> CT_CONCAT(ctStateRegistrar_, __COUNTER__) { #T }
