/*
 * Builds state machines from JSON graphs or from code and runs them tick by tick. Load makes the
 * states through the StateType registry, fills their fields and action lists, then links them with
 * transitions. Each Update tests the current state's outgoing connections before it runs the
 * state, and Take moves to the target. The machine owns nodes, connections and tasks, while states
 * and connections also point to one another with raw pointers. StateMachineOwner ties a machine to
 * a game object and steps it in the Trees phase while the component is enabled.
 */
#include "platform/graph/state_machine.h"

#include <map>
#include "platform/core/time.h"

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "platform/tree/task_builder.h"

namespace ct {

GameObject* GraphNode::agent() const { return graph_->object(); }
VariableTable& GraphNode::blackboard() const { return graph_->variables(); }

// Leaves incoming connections alone, so the mark on the connection that led here lasts until its
// source state is reset.
void GraphNode::Reset() {
    status = NodeStatus::Resting;
    for (Connection* c : out_) c->status = NodeStatus::Resting;
}

// ---- Action lists -----------------------------------------------------------------------------------

void ActionList::Add(std::unique_ptr<Task> action) {
    if (!action) return;
    // actions_ holds the running order of all tasks, owned or not; owned_ only keeps alive those
    // handed over. The raw pointer must be taken before the move below empties action.
    actions_.push_back(action.get());
    owned_.push_back(std::move(action));
}

// The caller keeps ownership, and the task must outlive the list. Load uses this form for tasks
// that the machine holds in tasks_.
void ActionList::Add(Task* action) {
    if (action) actions_.push_back(action);
}

// Runs the list as far as it will go in this tick and returns Running until it is finished. In
// sequence, several actions can finish in one tick: if A succeeds and B is still running, the next
// tick resumes at B. The first failure ends a sequence. An empty list succeeds at once.
NodeStatus ActionList::Execute(StateMachine& graph) {
    // Any status but Running means a new run, so calling again after a finish starts the list over
    // from its first action.
    if (status != NodeStatus::Running) {
        done_.assign(actions_.size(), TaskStatus::Inactive);
        current_ = 0;
        status = NodeStatus::Running;
    }
    bool failed = false;
    if (executionMode == Mode::Sequential) {
        while (current_ < actions_.size()) {
            TaskStatus s = graph.RunTask(*actions_[current_]);
            if (s == TaskStatus::Running) return status;
            if (s == TaskStatus::Failure) {
                failed = true;
                break;
            }
            ++current_;
        }
    } else {
        bool running = false;
        for (size_t i = 0; i < actions_.size(); ++i) {
            // Inactive marks an action that has not finished yet; finished ones are not run again
            // while the others go on.
            if (done_[i] != TaskStatus::Inactive) continue;
            TaskStatus s = graph.RunTask(*actions_[i]);
            if (s == TaskStatus::Running)
                running = true;
            else
                done_[i] = s;
        }
        if (running) return status;
        // A failure in parallel mode does not cut the others short; it decides the result only
        // once they have all finished.
        for (TaskStatus s : done_) failed = failed || s == TaskStatus::Failure;
    }
    status = failed ? NodeStatus::Failure : NodeStatus::Success;
    return status;
}

// Passes every action to AbortTask, and the resting status makes the next Execute start from the
// beginning.
void ActionList::End(StateMachine& graph) {
    for (Task* a : actions_) graph.AbortTask(*a);
    status = NodeStatus::Resting;
}

void ActionList::Pause() {
    for (Task* a : actions_)
        if (a->running()) a->OnPause(true);
}

// ---- The stock state --------------------------------------------------------------------------------

void ActionState::OnValidate(StateMachine& graph) {
    // Validation can run more than once, through Adopt and again through Validate. A list that
    // exists is kept, or its actions would be lost.
    if (!actionList) actionList = graph.CreateActionList();
}

// Passing the list's result to status marks the state as finished, which the next Update reads.
// With repeatStateActions the state stays Running and the list starts over on the next tick, so
// its end does not trigger a connection without a condition.
void ActionState::OnUpdate() {
    NodeStatus s = actionList ? actionList->Execute(graph()) : NodeStatus::Success;
    if (s != NodeStatus::Running && !repeatStateActions) status = s;
}

void ActionState::OnExit() {
    if (actionList) actionList->End(graph());
}

// ---- The machine ------------------------------------------------------------------------------------

StateMachine::StateMachine(GameObject* agent) { object_ = agent; }

StateMachine::~StateMachine() {
    // Tasks go before the host's variables and listeners.
    listeners_.clear();
    // Connections and nodes can hold raw pointers to tasks in tasks_, so they are destroyed first.
    // No OnExit is called here; that is Stop's work.
    connections_.clear();
    nodes_.clear();
    tasks_.clear();
}

void StateMachine::Adopt(std::unique_ptr<FsmState> node, std::string name) {
    node->name_ = std::move(name);
    node->graph_ = this;
    // The first state adopted is the start state until another one is set.
    if (!start_) start_ = node.get();
    nodes_.push_back(std::move(node));
    // Comes last because OnValidate may use the machine, as ActionState does to create its list.
    nodes_.back()->OnValidate(*this);
}

// If two states share a name, the one adopted first is found.
FsmState* StateMachine::FindState(std::string_view name) const {
    for (auto& n : nodes_)
        if (n->name() == name) return n.get();
    return nullptr;
}

Connection& StateMachine::Connect(FsmState& from, FsmState& to, std::unique_ptr<Task> condition) {
    auto c = std::make_unique<Connection>();
    c->source_ = &from;
    c->target_ = &to;
    c->owned_ = std::move(condition);
    // condition_ is what gets tested and owned_ only keeps it alive. They are separate because
    // Load points condition_ at a task held in tasks_.
    c->condition_ = c->owned_.get();
    if (c->condition_) Own(*c->condition_);
    // The order of Connect calls is the order in which Update tests the connections, so earlier
    // ones take precedence.
    from.out_.push_back(c.get());
    to.in_.push_back(c.get());
    connections_.push_back(std::move(c));
    return *connections_.back();
}

void StateMachine::Validate() {
    for (auto& n : nodes_) n->OnValidate(*this);
}

// Without an agent the task is not woken here. Load builds its graph in that condition and wakes
// the tasks itself at the end.
void StateMachine::Own(Task& task) {
    task.host_ = this;
    if (object()) task.OnAwake();
}

std::unique_ptr<Task> StateMachine::CreateTask(std::string_view typeName) {
    const TaskType* type = TaskType::Find(typeName);
    if (!type) return nullptr;
    auto t = type->Create();
    if (t) Own(*t);
    return t;
}

TaskStatus StateMachine::RunTask(Task& task) { return Run(task); }

void StateMachine::Start() {
    if (running_ || !start_) return;
    // Set before the state is entered, so a Start call from its OnEnter does nothing and a Stop
    // call works.
    running_ = true;
    EnterState(*start_);
}

void StateMachine::Stop() {
    if (!running_) return;
    running_ = false;
    // current_ is cleared before OnExit runs, so a state change made from OnExit cannot exit this
    // state a second time.
    if (FsmState* s = std::exchange(current_, nullptr)) {
        s->OnExit();
        s->Reset();
    }
}

void StateMachine::Pause() {
    if (current_) current_->OnPause();
}

// Moves to a state directly, with no connection involved. Entering the state that is already
// current exits it, resets it and enters it again with its elapsed time at 0.
void StateMachine::EnterState(FsmState& state) {
    if (FsmState* old = current_) {
        old->OnExit();
        old->Reset();
        previous_ = old;
    }
    current_ = &state;
    state.status = NodeStatus::Running;
    state.elapsedTime = 0;
    state.OnEnter();  // may enter another state in its turn
}

void StateMachine::Take(Connection& c) {
    // Marked before the target is entered, so that the target sees how it was entered.
    FsmState& target = static_cast<FsmState&>(c.target());
    if (FsmState* old = current_) {
        old->OnExit();
        old->Reset();
        previous_ = old;
    }
    // Must follow the reset of the old state: c is among its outgoing connections, and Reset would
    // set the mark back to Resting.
    c.status = NodeStatus::Success;
    current_ = &target;
    target.status = NodeStatus::Running;
    target.elapsedTime = 0;
    target.OnEnter();
}

// Transitions come before the state's own work. A state that finishes during tick 5 is left
// through a connection without a condition in tick 6. Connections with a condition are tested
// whether or not the state has finished.
void StateMachine::Update() {
    if (!running_ || !current_) return;
    ++tick_;
    FsmState* state = current_;
    // Added before the conditions run, so they see a time that includes this frame.
    state->elapsedTime += Time::Delta();
    const bool finished = state->status != NodeStatus::Running;
    for (Connection* c : state->outConnections()) {
        bool take = false;
        if (Task* cond = c->condition()) {
            TaskStatus s = Run(*cond);
            // A condition has to answer within the tick. One still running is aborted, counts as
            // not met and starts afresh next time.
            if (cond->running()) Abort(*cond);
            take = s == TaskStatus::Success;
        } else {
            take = finished;
        }
        // The first connection that holds wins and the rest are not tested. The target gets its
        // first OnUpdate in a later tick.
        if (take) return Take(*c);
    }
    // A finished state is not updated any more but stays current until one of its connections is
    // taken.
    if (!finished) state->OnUpdate();
}

FsmState* StateMachine::AddState(std::string_view typeName, std::string name) {
    const StateType* type = StateType::Find(typeName);
    // A type can be registered without a create function; Load reports that case apart from an
    // unknown name.
    if (!type || !type->create) return nullptr;
    std::unique_ptr<FsmState> node(type->create());
    FsmState* raw = node.get();
    Adopt(std::move(node), std::move(name));
    return raw;
}

// ---- Graph assets -----------------------------------------------------------------------------------

namespace {
// Reports each field outside the known list, so a misspelt optional key is an error rather than
// silently ignored.
void UnknownKeys(const Json& j, std::initializer_list<const char*> known, ReadContext& ctx) {
    for (auto& [key, v] : j.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (ok) continue;
        ReadContext::Scope s(ctx, key);
        ctx.Error("unknown field \"" + key + "\"");
    }
}
}  // namespace

// Builds a whole graph or returns null. Most errors do not stop the reading, so one call can
// report many of them. States come before the start state and the transitions, because both refer
// to states by name.
std::unique_ptr<StateMachine> StateMachine::Load(std::string_view path, GameObject* agent, ReadContext& ctx) {
    ctx.file = TreeAssetFile(path);
    auto& assets = Application::Current().assets();
    std::string error;
    // If the resource is not found, error stays empty, which selects the "no graph" message below;
    // otherwise the loader's own message is used.
    const Json* j = assets.FindResource(path) ? assets.LoadResourceJson(path, &error) : nullptr;
    if (!j) {
        ctx.errors.push_back(
            {ctx.file, "", error.empty() ? "no graph \"" + std::string(path) + "\"" : error});
        return nullptr;
    }
    auto m = std::make_unique<StateMachine>(nullptr);  // tasks awake once the graph is whole
    // ctx may arrive with errors from earlier reads; only those added from here on make this load
    // fail.
    const size_t before = ctx.errors.size();
    if (!j->is_object() || !j->contains("states") || !(*j)["states"].is_object() || (*j)["states"].empty()) {
        ctx.Error("a graph needs \"states\": an object of at least one state");
        return nullptr;
    }
    UnknownKeys(*j, {"variables", "states", "start", "transitions", "comment"}, ctx);
    {
        TaskBuilder builder(*m, m->tasks_, ctx);
        builder.AddVariables(*j);
        ReadContext::Scope s(ctx, "states");
        for (auto& [name, desc] : (*j)["states"].items()) {
            ReadContext::Scope n(ctx, name);
            if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
                ctx.Error("expected a state: {\"type\": ..., fields ...}");
                continue;
            }
            const std::string typeName = desc["type"].get<std::string>();
            const StateType* type = StateType::Find(typeName);
            FsmState* state = type ? m->AddState(typeName, name) : nullptr;
            if (!state) {
                ReadContext::Scope t(ctx, "type");
                ctx.Error(type ? "\"" + typeName + "\" is not a state that can be made"
                               : "unknown state \"" + typeName + "\"");
                continue;
            }
            // Field readers take an untyped pointer to the concrete state type, whose address may
            // differ from that of its FsmState base.
            void* self = type->cast(state);
            for (auto& [key, value] : desc.items()) {
                // These keys are not fields: the type was read above, the actions are built below
                // and a comment is ignored.
                if (key == "type" || key == "actions" || key == "comment") continue;
                ReadContext::Scope f(ctx, key);
                if (const FieldInfo* field = type->FindField(key))
                    field->read(self, value, ctx);
                else
                    ctx.Error("unknown field \"" + key + "\" of " + typeName);
            }
            if (!desc.contains("actions")) continue;
            ReadContext::Scope a(ctx, "actions");
            // AddState has already validated the state, so an ActionState has its list by now.
            ActionList* list = state->Actions();
            if (!list) {
                ctx.Error(typeName + " runs no actions");
                continue;
            }
            if (!desc["actions"].is_array()) {
                ctx.Error("expected a list of tasks");
                continue;
            }
            for (size_t i = 0; i < desc["actions"].size(); ++i) {
                ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
                list->Add(builder.BuildNode(desc["actions"][i], nullptr));
            }
        }
    }
    if (j->contains("start")) {
        ReadContext::Scope s(ctx, "start");
        const Json& start = (*j)["start"];
        // Stays null for a value that is not a string as well as for an unknown name; both are
        // reported as "no state".
        FsmState* state = start.is_string() ? m->FindState(start.get<std::string>()) : nullptr;
        if (state)
            m->SetStartState(*state);
        else
            ctx.Error("no state " + start.dump());
    }
    if (j->contains("transitions")) {
        ReadContext::Scope s(ctx, "transitions");
        const Json& list = (*j)["transitions"];
        TaskBuilder builder(*m, m->tasks_, ctx);
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
            const Json& t = list[i];
            if (!t.is_object()) {
                ctx.Error("expected {\"from\": ..., \"to\": ..., \"condition\": ...}");
                continue;
            }
            UnknownKeys(t, {"from", "to", "condition", "comment"}, ctx);
            FsmState* ends[2] = {};
            const char* keys[2] = {"from", "to"};
            // Both ends are looked up, and the condition is built too, before a bad transition is
            // skipped, so all its errors show in one pass.
            for (int k = 0; k < 2; ++k) {
                ReadContext::Scope f(ctx, keys[k]);
                const Json* v = t.contains(keys[k]) ? &t[keys[k]] : nullptr;
                ends[k] = v && v->is_string() ? m->FindState(v->get<std::string>()) : nullptr;
                if (!ends[k]) ctx.Error(v ? "no state " + v->dump() : "a transition needs it");
            }
            Task* condition = nullptr;
            if (t.contains("condition")) {
                ReadContext::Scope c(ctx, "condition");
                condition = builder.BuildNode(t["condition"], nullptr);
            }
            if (!ends[0] || !ends[1]) continue;
            Connection& c = m->Connect(*ends[0], *ends[1]);
            // Set directly because the builder's tasks are kept in the machine's tasks_. Passing
            // it to Connect would give it a second owner.
            c.condition_ = condition;
        }
        if (!list.is_array()) ctx.Error("expected a list of transitions");
    }
    if (ctx.errors.size() != before) return nullptr;
    // The agent is set before the tasks wake, so OnAwake can reach it. With a null agent they stay
    // asleep.
    m->object_ = agent;
    if (agent)
        for (auto& t : m->tasks_) t->OnAwake();
    return m;
}

// ---- State types ------------------------------------------------------------------------------------

namespace {
// The map is made on the first call, so a type can register during static initialisation whatever
// order the files are initialised in.
std::map<std::string, StateType*, std::less<>>& StateTypes() {
    static std::map<std::string, StateType*, std::less<>> types;  // constants of the program
    return types;
}
}  // namespace

// The registry does not own the type, which must outlive it; a second type with the same name
// replaces the first.
void StateType::Register(StateType* type) { StateTypes()[type->name] = type; }

const StateType* StateType::Find(std::string_view name) {
    auto it = StateTypes().find(name);
    return it == StateTypes().end() ? nullptr : it->second;
}

// Merges the base type's fields with the type's own on the first call and keeps the result.
// Inherited accessors are wrapped to convert the object pointer first. With A as base of B and B
// as base of C, a field of A read through C converts C to B, then B to A.
const std::vector<FieldInfo>& StateType::fields() const {
    if (finished_) return fields_;
    // Set before the base is asked, so a type that names itself as its base gets its still empty
    // list instead of endless recursion.
    finished_ = true;
    if (const StateType* b = baseOf ? baseOf() : nullptr) {
        for (const FieldInfo& bf : b->fields()) {
            FieldInfo f = bf;
            f.read = [tb = toBase, r = bf.read](void* o, const Json& j, ReadContext& c) { r(tb(o), j, c); };
            f.write = [tb = toBase, w = bf.write](const void* o, WriteContext& c) {
                return w(tb(const_cast<void*>(o)), c);
            };
            f.get = [tb = toBase, g = bf.get](const void* o) { return g(tb(const_cast<void*>(o))); };
            f.set = [tb = toBase, st = bf.set](void* o, const std::any& v) { st(tb(o), v); };
            fields_.push_back(std::move(f));
        }
    }
    own_ = std::make_unique<TypeInfo>(name, false);
    if (describe) describe(*own_);
    for (auto& f : own_->ownFields_) {
        // A field declared again by the derived type replaces the inherited one and moves to the
        // end of the list.
        std::erase_if(fields_, [&](const FieldInfo& x) { return x.name == f.name; });
        fields_.push_back(f);
    }
    return fields_;
}

const FieldInfo* StateType::FindField(std::string_view field) const {
    for (auto& f : fields())
        if (f.name == field) return &f;
    return nullptr;
}

CT_STATE(FsmState, FsmState);
CT_STATE(ActionState, FsmState);

// ---- The owner component ----------------------------------------------------------------------------

void StateMachineOwner::Describe(Type<StateMachineOwner>& type) {
    type.Field("graph", &StateMachineOwner::graph)
        .Field("startWhenEnabled", &StateMachineOwner::startWhenEnabled)
        .Method("SetGraph", [](StateMachineOwner& o, std::string path) { o.SetGraph(std::move(path)); });
}
CT_COMPONENT(StateMachineOwner);

bool StateMachineOwner::SetGraph(std::string path) {
    graph = std::move(path);
    // The old machine is stopped before it is destroyed so that its current state gets its OnExit.
    if (machine_) machine_->Stop();
    machine_.reset();
    ReadContext ctx;
    machine_ = StateMachine::Load(graph, &gameObject(), ctx);
    for (auto& e : ctx.errors) Log::Error("{}: {}", gameObject().name(), e.ToText());
    // On a disabled component the machine only waits; OnEnable starts it later. If loading failed,
    // machine_ is null and the old graph is gone as well.
    if (machine_ && isActiveAndEnabled() && startWhenEnabled) machine_->Start();
    return machine_ != nullptr;
}

// A machine kept from an earlier enable is used again and begins at its start state, since
// OnDisable stopped it. A graph that failed to load is tried again at each enable.
void StateMachineOwner::OnEnable() {
    if (!phase_) phase_ = Application::Current().AddPhase(Phase::Trees, [this] { Step(); });
    if (!machine_ && !graph.empty()) {
        ReadContext ctx;
        machine_ = StateMachine::Load(graph, &gameObject(), ctx);
        for (auto& e : ctx.errors) Log::Error("{}: {}", gameObject().name(), e.ToText());
    }
    if (machine_ && startWhenEnabled) machine_->Start();
}

// Stops the machine but keeps it, so its variables are still there at the next enable.
void StateMachineOwner::OnDisable() {
    if (machine_) machine_->Stop();
    if (phase_) Application::Current().RemovePhase(phase_);
    phase_ = 0;
}

void StateMachineOwner::OnDestroy() {
    // The phase callback holds this, so it must be removed before the component goes away.
    if (phase_) Application::Current().RemovePhase(phase_);
    phase_ = 0;
    machine_.reset();
}

void StateMachineOwner::Step() {
    if (!machine_) return;
    // An exception from a task or state is logged and goes no further. The machine is not stopped,
    // so it is updated again the next time the phase runs.
    try {
        machine_->Update();
    } catch (const std::exception& e) {
        Log::Exception("{}: graph \"{}\": {}", gameObject().name(), graph, e.what());
    }
}

}  // namespace ct
