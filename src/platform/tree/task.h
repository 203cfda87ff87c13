#pragma once
// Tasks: the nodes of a behaviour tree. A task describes its fields once, like a component, and is
// registered with CT_TASK(Type, Base); tree assets create it by name and set its fields by name.
//
//   /// Counts a variable down and succeeds when it reaches 0.
//   class WaitByFloat : public Action {
//   public:
//       Var<SharedFloat> waitTime = 1.f;
//       static void Describe(Type<WaitByFloat>& type) { type.Field("waitTime", &WaitByFloat::waitTime); }
//       TaskStatus OnUpdate() override {
//           waitTime = waitTime.Value() - Time::Delta();
//           return waitTime.Value() <= 0 ? TaskStatus::Success : TaskStatus::Running;
//       }
//   };
//   CT_TASK(WaitByFloat, Action);
//
// A field of type Var<K> is bound in the asset to a tree variable ({"var": "name"}), to a global
// variable ({"global": "name"}), holds a constant of its own (a plain value, or {"kind": ..., "value":
// ...} for Var<SharedVariable>), or is marked as none (null). A task lists itself under a category
// with `static constexpr const char* category = "Qerv";`.
#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/type.h"
#include "platform/tree/shared_variable.h"

namespace ct {

class GameObject;
class Transform;
class Collider;
struct Collision;
class TaskHost;
class ParentTask;

/// What a task answers. The numbers are part of the assets' and the game's contract.
enum class TaskStatus : int { Inactive = 0, Failure = 1, Success = 2, Running = 3 };

template <>
struct EnumText<TaskStatus> {
    static constexpr const char* names[] = {"Inactive", "Failure", "Success", "Running"};
};

// ---- Task fields of variable kinds -----------------------------------------------------------------

/// The untyped part of a task's variable field, through which the loader binds it.
class VarBase {
public:
    virtual ~VarBase() = default;
    /// Bound to a variable and not marked as none.
    bool IsBound() const { return var_ != nullptr && !none_; }
    bool IsNone() const { return none_ || var_ == nullptr; }
    /// Marks the field as none: it holds no variable.
    void SetNone() {
        var_.reset();
        none_ = true;
    }
    SharedVariable* variable() const { return none_ ? nullptr : var_.get(); }
    const std::shared_ptr<SharedVariable>& shared() const { return var_; }
    /// The kind the field takes, or null for any kind.
    virtual const SharedKind* kind() const = 0;
    /// Points the field at a variable (of its kind, which the caller has checked).
    void Bind(std::shared_ptr<SharedVariable> v) {
        var_ = std::move(v);
        none_ = var_ == nullptr;
    }
    /// The value untyped (empty when unbound).
    std::any GetAny() const { return IsBound() ? var_->GetValue() : std::any(); }

protected:
    std::shared_ptr<SharedVariable> var_;
    bool none_ = false;
};

/// A task's field of variable kind K (SharedFloat, SharedGameObject, a game kind, or SharedVariable for
/// any kind). Reading an unbound field gives the kind's neutral value; writing one does nothing.
/// The value a variable kind holds; none for SharedVariable, which holds any.
template <class K>
struct VarValue {
    using type = typename K::ValueType;
};
template <>
struct VarValue<SharedVariable> {
    using type = void;
};

template <class K>
class Var : public VarBase {
public:
    Var() = default;
    explicit Var(std::nullptr_t) {}
    template <class V>
    requires(!std::is_same_v<K, SharedVariable> && std::is_convertible_v<V, typename VarValue<K>::type>)
        Var(V value) {  // NOLINT: a constant converts to a private variable
        auto v = std::make_shared<K>();
        v->mValue = std::move(value);
        var_ = std::move(v);
    }

    K* get() const { return static_cast<K*>(variable()); }
    K* operator->() const { return get(); }
    const SharedKind* kind() const override {
        if constexpr (std::is_same_v<K, SharedVariable>)
            return nullptr;
        else
            return SharedKindRegistrar<K>::info;
    }

    template <class X = K>
    requires(!std::is_same_v<X, SharedVariable>) const typename X::ValueType& Value() const {
        static const typename X::ValueType kNeutral{};
        K* v = get();
        return v ? v->mValue : kNeutral;
    }
    template <class X = K>
    requires(!std::is_same_v<X, SharedVariable>) void Set(typename X::ValueType value) {
        if (K* v = get()) v->mValue = std::move(value);
    }
    template <class X = K>
    requires(!std::is_same_v<X, SharedVariable>) Var& operator=(typename X::ValueType value) {
        Set(std::move(value));
        return *this;
    }
    /// Binds this field to a new private variable holding `value` (a task's reset value).
    template <class X = K>
    requires(!std::is_same_v<X, SharedVariable>) void Reset(typename X::ValueType value) {
        auto v = std::make_shared<K>();
        v->mValue = std::move(value);
        Bind(std::move(v));
    }
};

namespace detail {
/// Where the variable names of the tree being loaded are resolved; set by the loader.
struct VarScope {
    virtual ~VarScope() = default;
    /// A field that names a variable: {"var": name} or {"global": name}.
    virtual void Bind(VarBase& field, const Json& j, ReadContext& ctx) = 0;
    /// A field given a constant of its own, or none (null).
    virtual void Hold(VarBase& field, std::shared_ptr<SharedVariable> constant) = 0;
};
VarScope*& CurrentVarScope();
void ReadVar(VarBase& field, const Json& j, ReadContext& ctx);
Json WriteVar(const VarBase& field);
}  // namespace detail

template <class K>
struct Codec<Var<K>> {
    static std::string Kind() {
        if constexpr (std::is_same_v<K, SharedVariable>)
            return "variable of any kind";
        else
            return "variable " + (SharedKindRegistrar<K>::info ? SharedKindRegistrar<K>::info->name : "");
    }
    static void Read(const Json& j, Var<K>& v, ReadContext& ctx) { detail::ReadVar(v, j, ctx); }
    static Json Write(const Var<K>& v, WriteContext&) { return detail::WriteVar(v); }
};

// ---- Task types ------------------------------------------------------------------------------------

class Task;

/// The contact hooks of a task, as bits.
enum : uint8_t {
    kContactTriggerEnter = 1,
    kContactTriggerStay = 2,
    kContactTriggerExit = 4,
    kContactCollisionEnter = 8,
    kContactCollisionStay = 16,
    kContactCollisionExit = 32,
};

/// The description of a task type: name, category, base, fields, and how to create one.
class TaskType {
public:
    TaskType(std::string name, std::string category);

    const std::string& name() const { return name_; }
    const std::string& category() const { return category_; }
    const TaskType* base() const;
    bool IsA(const TaskType& other) const;
    bool IsAbstract() const { return !create_; }
    /// Every field, the base's first.
    const std::vector<FieldInfo>& fields() const;
    const FieldInfo* FindField(std::string_view name) const;
    const std::vector<MethodInfo>& methods() const;
    std::unique_ptr<Task> Create() const;
    /// False once a task of exactly this type was found to lack the contact hook (a kContact bit).
    bool Hears(uint8_t hook) const { return !(unheard_ & hook); }
    void MarkUnheard(uint8_t hook) const {
        if (!(unheard_ & hook)) ++learned_;
        unheard_ |= hook;
    }
    /// Counts what MarkUnheard has learned, of all types: while it stands still, every Hears answer
    /// stands.
    static uint64_t learned() { return learned_; }

    static const TaskType* Find(std::string_view name);
    static std::vector<const TaskType*> All();
    /// The registered task types listed under a category, by name.
    static std::vector<const TaskType*> InCategory(std::string_view category);

    // Filled by the registrar.
    std::function<Task*()> create_;
    std::function<void*(Task*)> cast_;  ///< a task of this type as the pointer its fields take
    std::function<const TaskType*()> baseOf_;
    std::function<void*(void*)> toBase_;
    std::function<void(TypeInfo&)> describe_;
    static void Register(TaskType* type);

private:
    void Finish() const;
    std::string name_;
    std::string category_;
    mutable TypeInfo own_;
    mutable bool finished_ = false;
    mutable std::vector<FieldInfo> fields_;
    mutable std::vector<MethodInfo> methods_;
    mutable uint8_t unheard_ = 0;
    static inline uint64_t learned_ = 0;
};

template <class T>
struct RegisteredTask {
    static inline TaskType* info = nullptr;
};
template <class T>
const TaskType& TaskTypeOf() {
    if (!RegisteredTask<T>::info) ThrowUnregistered(typeid(T).name());
    return *RegisteredTask<T>::info;
}

// ---- The task base ---------------------------------------------------------------------------------

class Task {
public:
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    /// Once, when the tree is built.
    virtual void OnAwake() {}
    /// When the task begins to run.
    virtual void OnStart() {}
    /// Every frame while the task runs.
    virtual TaskStatus OnUpdate() { return TaskStatus::Success; }
    /// When the task stops: finished or interrupted.
    virtual void OnEnd() {}
    /// Editor: gives the fields their default values.
    virtual void OnReset() {}
    virtual void OnPause(bool /*paused*/) {}
    // Contacts of the tree's object, passed on while the task runs, and to a condition while it is
    // watched for a conditional abort. These base versions note on the task's type that it lacks the
    // hook, so that the many contacts of a step are not passed to tasks that ignore them.
    virtual void OnTriggerEnter(Collider&) { Unheard(kContactTriggerEnter); }
    virtual void OnTriggerStay(Collider&) { Unheard(kContactTriggerStay); }
    virtual void OnTriggerExit(Collider&) { Unheard(kContactTriggerExit); }
    virtual void OnCollisionEnter(const Collision&) { Unheard(kContactCollisionEnter); }
    virtual void OnCollisionStay(const Collision&) { Unheard(kContactCollisionStay); }
    virtual void OnCollisionExit(const Collision&) { Unheard(kContactCollisionExit); }
    /// Whether this task may act on the contact hook (one of the kContact bits).
    bool Hears(uint8_t hook) const { return !type_ || type_->Hears(hook); }

    const TaskType& type() const { return *type_; }
    /// The label given in the asset, or the type's name.
    const std::string& label() const { return label_.empty() ? type_->name() : label_; }
    /// The object that carries the running tree (none while an asset is only checked).
    GameObject* ownerObject() const;
    GameObject& gameObject() const;
    Transform& transform() const;
    TaskHost& host() const { return *host_; }
    /// The value of an object variable, or the tree's object when it holds nothing.
    GameObject* DefaultObject(const Var<SharedGameObject>& variable) const;
    bool running() const { return running_; }
    TaskStatus status() const { return status_; }
    bool IsConditional() const { return isConditional_; }
    bool IsParent() const { return isParent_; }
    ParentTask* parent() const { return parent_; }
    int index() const { return index_; }
    /// The index of the last of its descendants (its own when it has none).
    int lastIndex() const { return lastIndex_; }

protected:
    Task() = default;

private:
    void Unheard(uint8_t hook) const {
        if (type_) type_->MarkUnheard(hook);
    }
    friend class TreeRunner;
    friend class TaskHost;
    friend struct TaskBuilder;
    friend class ParentTask;
    friend class ActionList;
    friend class Conditional;
    friend class TreeInstance;
    friend class TaskType;
    friend class StateMachine;
    const TaskType* type_ = nullptr;
    TaskHost* host_ = nullptr;
    std::string label_;
    int index_ = -1;      ///< place in the tree, depth first
    int lastIndex_ = -1;  ///< the last of its descendants
    ParentTask* parent_ = nullptr;
    TaskStatus status_ = TaskStatus::Inactive;
    bool running_ = false;
    bool isParent_ = false;
    bool isConditional_ = false;
    int64_t startedTick_ = -1;
};

/// A task that acts.
class Action : public Task {
protected:
    Action() = default;
};

/// A task that tests. Under a composite with a conditional abort it is tested again on later frames.
class Conditional : public Task {
protected:
    Conditional() { isConditional_ = true; }
};

/// Runs tasks for a parent: starts, updates and ends them; shared by trees and state machines.
class TreeRunner {
public:
    virtual ~TreeRunner() = default;
    /// Runs a task for this frame: starts it when it is not running, updates it, ends it when it
    /// finishes. A task that already started in this frame waits for the next (Running).
    TaskStatus Run(Task& task);
    /// Ends a running task and everything running below it, as interrupted.
    void Abort(Task& task);
    int64_t tick() const { return tick_; }

protected:
    virtual void OnFinished(Task&) {}
    int64_t tick_ = 0;

private:
    /// A task's flag, and its host's copy when the host keeps one.
    static void SetRunning(Task& t, bool running);
};

/// A task with children: composites and decorators.
class ParentTask : public Task {
public:
    const std::vector<Task*>& children() const { return children_; }
    /// Runs the children for this frame and answers for them.
    virtual TaskStatus Tick(TreeRunner& runner) = 0;
    /// How many children it takes: -1 for any number.
    virtual int MaxChildren() const { return -1; }
    virtual int MinChildren() const { return 1; }
    /// Where a child stands in the order it runs (random composites shuffle it).
    virtual int PositionOf(int childIndex) const { return childIndex; }
    /// The position of the child that runs now, for conditional aborts (-1 when that is not one).
    virtual int CurrentPosition() const { return -1; }
    /// Makes the composite go on at this position when it resumes (after its running child ended).
    virtual void ResumeAt(int /*position*/) {}
    /// For a decorator that only turns its child's answer: turns `s` as it would, and says so. A
    /// condition under such decorators is still watched by the composite above them.
    virtual bool Turn(TaskStatus& /*s*/) const { return false; }

protected:
    ParentTask() { isParent_ = true; }

private:
    friend struct TaskBuilder;
    friend class TreeRunner;
    std::vector<Task*> children_;
    std::vector<Task*> owned_;  ///< tasks it runs that are not children (an evaluator's condition)
};

enum class AbortType { None, Self, LowerPriority, Both };
template <>
struct EnumText<AbortType> {
    static constexpr const char* names[] = {"None", "Self", "LowerPriority", "Both"};
};

class Composite : public ParentTask {
public:
    AbortType abortType = AbortType::None;
    static void Describe(Type<Composite>& type) { type.Field("abortType", &Composite::abortType); }
    /// Parallel composites run all children at once; aborts do not apply to them.
    virtual bool IsParallel() const { return false; }
};

class Decorator : public ParentTask {
public:
    int MaxChildren() const override { return 1; }
    Task& child() const { return *children().front(); }
};

}  // namespace ct

// ---- Registration ----------------------------------------------------------------------------------

namespace ct {
template <class T>
std::string TaskCategory() {
    if constexpr (requires { T::category; })
        return T::category;
    else
        return "";
}

template <class T, class Base>
struct TaskRegistrar {
    explicit TaskRegistrar(const char* name) {
        static TaskType info(name, TaskCategory<T>());
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create_ = [] { return static_cast<Task*>(new T()); };
        info.cast_ = [](Task* t) -> void* { return static_cast<T*>(t); };
        if constexpr (!std::is_same_v<T, Base>) {
            info.baseOf_ = [] { return &TaskTypeOf<Base>(); };
            info.toBase_ = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        if constexpr (requires(Type<T> & t) { T::Describe(t); }) {
            info.describe_ = [](TypeInfo& i) {
                Type<T> builder(i);
                T::Describe(builder);
            };
        }
        RegisteredTask<T>::info = &info;
        TaskType::Register(&info);
    }
};
}  // namespace ct

/// Registers a task type under its name: CT_TASK(Type, Base).
#define CT_TASK(T, Base) \
    static const ::ct::TaskRegistrar<T, Base> CT_CONCAT(ctTaskRegistrar_, __COUNTER__) { #T }
