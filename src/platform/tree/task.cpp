/*
 * Binds task fields to variables read from JSON, keeps the registry of task types and runs tasks.
 * A type gathers its fields on first request, with the inherited ones wrapped so that they work on
 * an object of the derived type. While a tree loads, ReadVar passes its bindings to the thread's
 * current scope; elsewhere it binds constants directly. TreeRunner takes a task through OnStart,
 * OnUpdate or Tick, and OnEnd, and running_ tells whether it is between start and end. Abort can
 * come from inside a task's own tick, so Run looks at running_ again afterwards.
 */
#include "platform/tree/task.h"

#include <map>

#include "platform/scene/game_object.h"
#include "platform/tree/tree_instance.h"

namespace ct {

// ---- Variable fields ---------------------------------------------------------------------------------

namespace detail {

VarScope*& CurrentVarScope() {
    thread_local VarScope* scope = nullptr;  // set only while a tree is being loaded on this thread
    return scope;
}

// Takes null, a reference to a named variable, or a constant. A constant becomes a nameless
// variable of its own, so tasks read both alike: 3 in a SharedFloat field makes a new SharedFloat
// holding 3.
void ReadVar(VarBase& field, const Json& j, ReadContext& ctx) {
    VarScope* scope = CurrentVarScope();
    auto hold = [&](std::shared_ptr<SharedVariable> constant) {
        if (scope)
            scope->Hold(field, std::move(constant));
        else
            field.Bind(std::move(constant));
    };
    if (j.is_null()) return hold(nullptr);
    if (j.is_object() && (j.contains("var") || j.contains("global"))) {
        if (scope) return scope->Bind(field, j, ctx);
        return ctx.Error("a variable can be named only in a tree");
    }
    const SharedKind* kind = field.kind();
    const Json* value = &j;
    if (j.is_object() && j.contains("kind") && j["kind"].is_string()) {
        const SharedKind* given = SharedKind::Find(j["kind"].get<std::string>());
        if (!given) return ctx.Error("unknown variable kind \"" + j["kind"].get<std::string>() + "\"");
        if (kind && given != kind)
            return ctx.Error("expected a value of " + kind->name + ", not of " + given->name);
        kind = given;
        // Static because `value` still points at it after this block; a kind given without a value
        // reads as null.
        static const Json kNull;
        value = j.contains("value") ? &j["value"] : &kNull;
    }
    if (!kind)
        return ctx.Error("expected {\"var\": name}, {\"global\": name} or {\"kind\": ..., \"value\": ...}");
    auto var = kind->create();
    var->ReadValue(*value, ctx);
    hold(std::move(var));
}

Json WriteVar(const VarBase& field) {
    SharedVariable* v = field.variable();
    if (!v) return nullptr;
    if (v->isGlobal) return Json{{"global", v->name()}};
    if (v->isShared) return Json{{"var", v->name()}};
    // A field without a kind of its own needs the kind written down, or ReadVar would reject it. A
    // constant 3 is written as 3 from a SharedFloat field, but as {"kind": "SharedFloat", "value":
    // 3} from an untyped one.
    if (!field.kind()) return Json{{"kind", v->kind().name}, {"value", v->WriteValue()}};
    return v->WriteValue();
}

}  // namespace detail

// ---- Task types -------------------------------------------------------------------------------------

namespace {
std::map<std::string, TaskType*, std::less<>>& TaskTypes() {
    // Built on first use, so that types registered during static initialisation in other source
    // files find it ready.
    static std::map<std::string, TaskType*, std::less<>> types;  // constants of the program
    return types;
}
}  // namespace

TaskType::TaskType(std::string name, std::string category)
    : name_(std::move(name)), category_(std::move(category)), own_(name_, false) {}

void TaskType::Register(TaskType* type) { TaskTypes()[type->name_] = type; }

const TaskType* TaskType::base() const { return baseOf_ ? baseOf_() : nullptr; }

bool TaskType::IsA(const TaskType& other) const {
    for (const TaskType* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

void TaskType::Finish() const {
    if (finished_) return;
    finished_ = true;
    if (describe_) describe_(own_);
    if (const TaskType* b = base()) {
        auto toBase = toBase_;
        for (const FieldInfo& bf : b->fields()) {
            // The wrappers convert the pointer first, since the base part may lie at another
            // address than the whole object. The base's own list is already wrapped, so a pointer
            // climbs one class at a time.
            FieldInfo f = bf;
            f.read = [toBase, r = bf.read](void* o, const Json& j, ReadContext& c) { r(toBase(o), j, c); };
            f.write = [toBase, w = bf.write](const void* o, WriteContext& c) {
                return w(toBase(const_cast<void*>(o)), c);
            };
            f.get = [toBase, g = bf.get](const void* o) { return g(toBase(const_cast<void*>(o))); };
            f.set = [toBase, s = bf.set](void* o, const std::any& v) { s(toBase(o), v); };
            fields_.push_back(std::move(f));
        }
        for (const MethodInfo& bm : b->methods()) {
            MethodInfo m = bm;
            m.invoke = [toBase, inv = bm.invoke](void* o, std::span<const std::any> a) {
                return inv(o ? toBase(o) : nullptr, a);
            };
            methods_.push_back(std::move(m));
        }
    }
    // An own field replaces an inherited one of the same name and goes to the end: base fields a,
    // b with an own a give b, a.
    for (auto& f : own_.ownFields_) {
        std::erase_if(fields_, [&](const FieldInfo& x) { return x.name == f.name; });
        fields_.push_back(f);
    }
    for (auto& m : own_.ownMethods_) {
        std::erase_if(methods_, [&](const MethodInfo& x) { return x.name == m.name; });
        methods_.push_back(m);
    }
}

const std::vector<FieldInfo>& TaskType::fields() const {
    Finish();
    return fields_;
}

const std::vector<MethodInfo>& TaskType::methods() const {
    Finish();
    return methods_;
}

const FieldInfo* TaskType::FindField(std::string_view name) const {
    for (auto& f : fields())
        if (f.name == name) return &f;
    return nullptr;
}

std::unique_ptr<Task> TaskType::Create() const {
    if (!create_) return nullptr;
    std::unique_ptr<Task> t(create_());
    t->type_ = this;
    return t;
}

const TaskType* TaskType::Find(std::string_view name) {
    auto it = TaskTypes().find(name);
    return it == TaskTypes().end() ? nullptr : it->second;
}

std::vector<const TaskType*> TaskType::All() {
    std::vector<const TaskType*> out;
    for (auto& [name, t] : TaskTypes()) out.push_back(t);
    return out;
}

std::vector<const TaskType*> TaskType::InCategory(std::string_view category) {
    std::vector<const TaskType*> out;
    for (auto& [name, t] : TaskTypes())
        if (t->category_ == category && !t->IsAbstract()) out.push_back(t);
    return out;
}

CT_TASK(Task, Task);
CT_TASK(Action, Task);
CT_TASK(Conditional, Task);
CT_TASK(ParentTask, Task);
CT_TASK(Composite, ParentTask);
CT_TASK(Decorator, ParentTask);

// ---- The task base ----------------------------------------------------------------------------------

GameObject* Task::ownerObject() const { return host_ ? host_->object() : nullptr; }

GameObject& Task::gameObject() const {
    GameObject* o = ownerObject();
    if (!o) throw DeadReference("the task's tree has no object");
    return *o;
}

Transform& Task::transform() const { return gameObject().transform(); }

GameObject* Task::DefaultObject(const Var<SharedGameObject>& variable) const {
    // A variable whose object is null falls back too, so the task then acts on its own tree's
    // object.
    if (GameObject* o = variable.Value().get()) return o;
    return ownerObject();
}

// ---- Running tasks ----------------------------------------------------------------------------------

void TreeRunner::SetRunning(Task& t, bool running) {
    t.running_ = running;
    if (const TaskHost* host = t.host_; host && host->runningByIndex_) {
        std::vector<uint8_t>& flags = *host->runningByIndex_;
        if (t.index_ >= 0 && static_cast<size_t>(t.index_) < flags.size())
            flags[static_cast<size_t>(t.index_)] = running;
    }
}

TaskStatus TreeRunner::Run(Task& t) {
    if (!t.running_) {
        // A parent interrupted inside its own tick (its tree stopped from a task) starts no more.
        if (t.parent_ && !t.parent_->running_) return TaskStatus::Failure;
        // A task starts at most once a tick. One that finished in tick 7 and is run again in tick
        // 7 answers Running and can start in tick 8, so a repeating parent doesn't loop for ever
        // within one tick.
        if (t.startedTick_ == tick_) return TaskStatus::Running;  // again next frame
        t.startedTick_ = tick_;
        SetRunning(t, true);
        t.status_ = TaskStatus::Running;
        t.OnStart();
    }
    TaskStatus s = t.isParent_ ? static_cast<ParentTask&>(t).Tick(*this) : t.OnUpdate();
    // Abort has already called OnEnd, which must not run twice; Running becomes Failure because
    // nothing is left to wait for.
    if (!t.running_) return s == TaskStatus::Running ? TaskStatus::Failure : s;  // interrupted inside
    if (s == TaskStatus::Inactive) s = TaskStatus::Failure;
    if (s != TaskStatus::Running) {
        // Cleared before OnEnd, so that an Abort from within OnEnd returns at once instead of
        // ending the task again.
        SetRunning(t, false);
        t.status_ = s;
        t.OnEnd();
        OnFinished(t);
    }
    return s;
}

void TreeRunner::Abort(Task& t) {
    if (!t.running_) return;
    if (t.isParent_) {
        auto& p = static_cast<ParentTask&>(t);
        // Children end before their parent. A task in both lists is ended once, as the second call
        // finds it no longer running.
        for (Task* c : p.owned_) Abort(*c);
        for (Task* c : p.children_) Abort(*c);
    }
    SetRunning(t, false);
    t.status_ = TaskStatus::Inactive;
    t.OnEnd();
}

}  // namespace ct
