// The stock actions and conditions.
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"
#include "platform/tree/behavior_tree.h"

namespace ct {

namespace {

/// Waits `waitTime` game seconds, or a random time between the two bounds.
class Wait : public Action {
public:
    // Used only while randomWait is false; otherwise the two bounds below decide.
    Var<SharedFloat> waitTime = 1.f;  ///< seconds
    Var<SharedBool> randomWait = false;
    Var<SharedFloat> randomWaitMin = 1.f;
    Var<SharedFloat> randomWaitMax = 1.f;

    static void Describe(Type<Wait>& type) {
        type.Field("waitTime", &Wait::waitTime)
            .Field("randomWait", &Wait::randomWait)
            .Field("randomWaitMin", &Wait::randomWaitMin)
            .Field("randomWaitMax", &Wait::randomWaitMax);
    }
    // Settles the length once per start, so a change to the variables during the wait has no
    // effect on it; the next start reads them, or draws, again.
    void OnStart() override {
        duration_ = randomWait.Value() ? Random::Range(randomWaitMin.Value(), randomWaitMax.Value())
                                       : waitTime.Value();
        start_ = Time::Now();
    }
    TaskStatus OnUpdate() override {
        // Run calls this straight after OnStart, so a duration of zero or less succeeds in the
        // tick that started the task.
        return Time::Now() - start_ >= duration_ ? TaskStatus::Success : TaskStatus::Running;
    }
    // Moves the start forward by the length of the pause, so paused time doesn't count. Started at
    // 10 with a duration of 5 and paused from 12 to 20, the start becomes 18 and the wait ends at
    // 23: 2 seconds before the pause and 3 after it.
    void OnPause(bool paused) override {
        if (paused)
            pausedAt_ = Time::Now();
        else
            start_ += Time::Now() - pausedAt_;
    }

private:
    double start_ = 0, pausedAt_ = 0;
    float duration_ = 0;
};
CT_TASK(Wait, Action);

/// Writes its text to the log.
class LogText : public Action {
public:
    Var<SharedString> text = std::string();
    Var<SharedBool> logError = false;
    static void Describe(Type<LogText>& type) {
        type.Field("text", &LogText::text).Field("logError", &LogText::logError);
    }
    // Reads the text when it runs, so a bound variable is logged with its value of that moment.
    TaskStatus OnUpdate() override {
        if (logError.Value())
            Log::Error(text.Value());
        else
            Log::Info(text.Value());
        return TaskStatus::Success;
    }
};
CT_TASK(LogText, Action);

/// Runs for ever.
class Idle : public Action {
public:
    // Never finishes by itself; it ends only when something aborts it, for example a parent or the
    // stopping of its tree.
    TaskStatus OnUpdate() override { return TaskStatus::Running; }
};
CT_TASK(Idle, Action);

/// Restarts the tree of an object (by default this one) on the next frame.
class RestartBehaviorTree : public Action {
public:
    Var<SharedGameObject> behaviorGameObject;
    static void Describe(Type<RestartBehaviorTree>& type) {
        type.Field("behaviorGameObject", &RestartBehaviorTree::behaviorGameObject);
    }
    TaskStatus OnUpdate() override {
        GameObject* o = DefaultObject(behaviorGameObject);
        auto* tree = o ? o->GetComponent<BehaviorTree>() : nullptr;
        // Fails both when there is no object and when the object has no behaviour tree.
        if (!tree) return TaskStatus::Failure;
        tree->Restart();
        return TaskStatus::Success;
    }
};
CT_TASK(RestartBehaviorTree, Action);

/// The values of up to three optional arguments: as many as come before the first missing one.
size_t ArgumentValues(const Var<SharedVariable>* const* args, std::any* out) {
    // `args` must point at three fields and `out` must have room for three values. With the first
    // and third bound but not the second, the result is 1 and the third is not sent: a gap would
    // shift it into the wrong position.
    size_t n = 0;
    while (n < 3 && args[n]->IsBound()) {
        out[n] = args[n]->GetAny();
        ++n;
    }
    return n;
}

/// Sends an event to the tree of an object (by default this one).
class SendEvent : public Action {
public:
    Var<SharedGameObject> targetGameObject;
    Var<SharedString> eventName = std::string();
    Var<SharedVariable> argument1, argument2, argument3;
    static void Describe(Type<SendEvent>& type) {
        type.Field("targetGameObject", &SendEvent::targetGameObject)
            .Field("eventName", &SendEvent::eventName)
            .Field("argument1", &SendEvent::argument1)
            .Field("argument2", &SendEvent::argument2)
            .Field("argument3", &SendEvent::argument3);
    }
    TaskStatus OnUpdate() override {
        GameObject* o = DefaultObject(targetGameObject);
        auto* tree = o ? o->GetComponent<BehaviorTree>() : nullptr;
        if (!tree) return TaskStatus::Failure;
        // The order here fixes the position each argument has for the receiver.
        const Var<SharedVariable>* const args[] = {&argument1, &argument2, &argument3};
        std::any values[3];
        size_t n = ArgumentValues(args, values);
        // The span covers just the n filled values and points into a local array, so a receiver
        // that needs them after the call has to copy them.
        tree->SendEventArgs(eventName.Value(), std::span<const std::any>(values, n));
        return TaskStatus::Success;
    }
};
CT_TASK(SendEvent, Action);

/// Succeeds once its tree has received the event since the task last ended; keeps the arguments.
class HasReceivedEvent : public Conditional {
public:
    Var<SharedString> eventName = std::string();
    // Each may be left unbound when the argument is of no interest.
    Var<SharedVariable> storedValue1, storedValue2, storedValue3;
    static void Describe(Type<HasReceivedEvent>& type) {
        type.Field("eventName", &HasReceivedEvent::eventName)
            .Field("storedValue1", &HasReceivedEvent::storedValue1)
            .Field("storedValue2", &HasReceivedEvent::storedValue2)
            .Field("storedValue3", &HasReceivedEvent::storedValue3);
    }
    void OnStart() override {
        // The listener is added at the first start and stays, so events sent earlier go unnoticed.
        // The flag keeps later starts from adding another one, which would store every argument
        // again.
        if (listening_) return;
        listening_ = true;
        // The listener holds a plain pointer to this task, so it must not be called once the task
        // is gone.
        host().AddEventListener([this](std::string_view name, std::span<const std::any> args) {
            // Compared when the event arrives, so a change to a bound eventName counts from then
            // on.
            if (name != eventName.Value()) return;
            received_ = true;
            Var<SharedVariable>* store[] = {&storedValue1, &storedValue2, &storedValue3};
            // Arguments past the third are ignored, and a stored value for which the event brings
            // no argument keeps its old content.
            for (size_t i = 0; i < args.size() && i < 3; ++i) {
                // Skips just this argument: unlike in SendEvent, an unbound field doesn't cut off
                // the ones after it.
                if (!store[i]->IsBound()) continue;
                try {
                    store[i]->variable()->SetValue(args[i]);
                } catch (const std::exception& e) {
                    Log::Error("event \"{}\": argument {}: {}", name, i + 1, e.what());
                }
            }
        });
    }
    // Answers at once instead of waiting, so whatever runs this condition has to ask again until
    // the event has come.
    TaskStatus OnUpdate() override { return received_ ? TaskStatus::Success : TaskStatus::Failure; }
    // Uses up the event. An event that arrives between two runs stays noted until the next run
    // ends, whether that run finishes or is aborted.
    void OnEnd() override { received_ = false; }

private:
    bool listening_ = false;
    bool received_ = false;
};
CT_TASK(HasReceivedEvent, Conditional);

// Draws a new number between `min` and `max` on each run and stores it.
class RandomFloat : public Action {
public:
    Var<SharedFloat> min = 0.f;
    Var<SharedFloat> max = 1.f;
    Var<SharedFloat> storeResult;
    static void Describe(Type<RandomFloat>& type) {
        type.Field("min", &RandomFloat::min)
            .Field("max", &RandomFloat::max)
            .Field("storeResult", &RandomFloat::storeResult);
    }
    TaskStatus OnUpdate() override {
        storeResult = Random::Range(min.Value(), max.Value());
        return TaskStatus::Success;
    }
};
CT_TASK(RandomFloat, Action);

/// A whole number from `min` up to `max`, which is included only when `inclusive`.
class RandomInt : public Action {
public:
    Var<SharedInt> min = 0;
    Var<SharedInt> max = 1;
    bool inclusive = false;
    Var<SharedInt> storeResult;
    static void Describe(Type<RandomInt>& type) {
        type.Field("min", &RandomInt::min)
            .Field("max", &RandomInt::max)
            .Field("inclusive", &RandomInt::inclusive)
            .Field("storeResult", &RandomInt::storeResult);
    }
    TaskStatus OnUpdate() override {
        // The upper bound of the whole-number range is itself left out, hence the added 1. With
        // min 1 and max 6, inclusive asks for the range 1 to 7 and gives 1 to 6; otherwise the
        // result is 1 to 5.
        storeResult = Random::Range(min.Value(), max.Value() + (inclusive ? 1 : 0));
        return TaskStatus::Success;
    }
};
CT_TASK(RandomInt, Action);

/// Copies a value into a variable of the same kind.
template <class K>
class SetShared : public Action {
public:
    // Both fields have the same kind K, so the value is assigned as its own type and needs no
    // conversion that could fail, unlike in SetSharedVariable.
    Var<K> value;
    Var<K> storeResult;
    static void Describe(Type<SetShared>& type) {
        type.Field("value", &SetShared::value).Field("storeResult", &SetShared::storeResult);
    }
    TaskStatus OnUpdate() override {
        storeResult = value.Value();
        return TaskStatus::Success;
    }
};

/// Succeeds when a variable equals a value.
template <class K>
class CompareShared : public Conditional {
public:
    Var<K> variable;
    Var<K> compareTo;
    static void Describe(Type<CompareShared>& type) {
        type.Field("variable", &CompareShared::variable).Field("compareTo", &CompareShared::compareTo);
    }
    TaskStatus OnUpdate() override {
        // Uses the value type's own equality. Floats get no tolerance, and lists are equal only
        // with the same length and equal elements in the same order.
        return variable.Value() == compareTo.Value() ? TaskStatus::Success : TaskStatus::Failure;
    }
};

// Makes and registers two tasks for one kind: Bool gives SetBool and CompareSharedBool, both over
// SharedBool. The aliases give the template instances plain names to register. The last line has
// no semicolon because the use supplies it.
#define CT_KIND_TASKS(Kind)                                  \
    using Set##Kind = SetShared<Shared##Kind>;               \
    using CompareShared##Kind = CompareShared<Shared##Kind>; \
    CT_TASK(Set##Kind, Action);                              \
    CT_TASK(CompareShared##Kind, Conditional)
CT_KIND_TASKS(Bool);
CT_KIND_TASKS(Int);
CT_KIND_TASKS(Float);
CT_KIND_TASKS(String);
CT_KIND_TASKS(Vector2);
CT_KIND_TASKS(Vector3);
CT_KIND_TASKS(Vector4);
CT_KIND_TASKS(Quaternion);
CT_KIND_TASKS(Color);
CT_KIND_TASKS(Object);
CT_KIND_TASKS(GameObject);
CT_KIND_TASKS(Transform);
CT_KIND_TASKS(ObjectList);
CT_KIND_TASKS(GameObjectList);
CT_KIND_TASKS(TransformList);
#undef CT_KIND_TASKS

/// Copies the value of any variable into another (of a kind that takes it).
class SetSharedVariable : public Action {
public:
    Var<SharedVariable> value;
    Var<SharedVariable> storeResult;
    static void Describe(Type<SetSharedVariable>& type) {
        type.Field("value", &SetSharedVariable::value).Field("storeResult", &SetSharedVariable::storeResult);
    }
    TaskStatus OnUpdate() override {
        // Both fields accept any kind, so whether the value fits is known only here, at run time.
        if (!value.IsBound() || !storeResult.IsBound()) return TaskStatus::Failure;
        try {
            // The target's kind decides what it takes: a loose kind such as SharedInt converts
            // other numbers, an exact one wants its own type. If the conversion throws, the target
            // keeps its old value and the task fails.
            storeResult.variable()->SetValue(value.GetAny());
        } catch (const std::exception&) {
            return TaskStatus::Failure;
        }
        return TaskStatus::Success;
    }
};
CT_TASK(SetSharedVariable, Action);

}  // namespace

enum class Comparison { LessThan, LessThanOrEqualTo, EqualTo, NotEqualTo, GreaterThanOrEqualTo, GreaterThan };
// Stands outside the unnamed namespaces because a specialisation has to be declared in the
// namespace of its template.
template <>
struct EnumText<Comparison> {
    // Indexed by the enumerator's value, so the names must keep the enum's order: EqualTo is 2 and
    // so is its name.
    static constexpr const char* names[] = {"LessThan",   "LessThanOrEqualTo",    "EqualTo",
                                            "NotEqualTo", "GreaterThanOrEqualTo", "GreaterThan"};
};

namespace {

// Takes `a` as the left side. When a float is NaN, NotEqualTo holds and the other five don't.
template <class T>
bool Compare(Comparison op, T a, T b) {
    switch (op) {
        case Comparison::LessThan:
            return a < b;
        case Comparison::LessThanOrEqualTo:
            return a <= b;
        case Comparison::EqualTo:
            return a == b;
        case Comparison::NotEqualTo:
            return a != b;
        case Comparison::GreaterThanOrEqualTo:
            return a >= b;
        case Comparison::GreaterThan:
            return a > b;
    }
    // Reached only when `op` holds a number that is no enumerator; the comparison then fails.
    return false;
}

template <class K>
class NumberComparison : public Conditional {
public:
    Comparison operation = Comparison::LessThan;
    Var<K> value1, value2;
    static void Describe(Type<NumberComparison>& type) {
        type.Field("operation", &NumberComparison::operation)
            .Field("value1", &NumberComparison::value1)
            .Field("value2", &NumberComparison::value2);
    }
    TaskStatus OnUpdate() override {
        // With value1 3 and value2 5, LessThan succeeds and GreaterThan fails.
        return Compare(operation, value1.Value(), value2.Value()) ? TaskStatus::Success : TaskStatus::Failure;
    }
};
using FloatComparison = NumberComparison<SharedFloat>;
using IntComparison = NumberComparison<SharedInt>;
CT_TASK(FloatComparison, Conditional);
CT_TASK(IntComparison, Conditional);

}  // namespace

}  // namespace ct
