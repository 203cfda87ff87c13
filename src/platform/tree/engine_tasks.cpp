// Stock tasks that reach the engine: animator parameters, messages by name, sound groups, object
// pools, activation, a ray cast, button presses and whole-number arithmetic.
#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/audio/audio_manager.h"
#include "platform/input/controls.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/pool/object_pool.h"
#include "platform/scene/game_object.h"
#include "platform/tree/task.h"

namespace ct {

namespace {
constexpr TaskStatus kSuccess = TaskStatus::Success, kFailure = TaskStatus::Failure;

/// Sets a parameter of the animator on the default object (or the first below it).
template <class K, class Setter>
class AnimatorParameter : public Action {
public:
    Var<SharedGameObject> targetGameObject;
    // The spelling is also the key in Describe, so member and key have to keep matching whatever
    // data uses that key.
    Var<SharedString> paramaterName = std::string();
    Var<K> paramaterValue;
    static void Describe(Type<AnimatorParameter>& type) {
        type.Field("targetGameObject", &AnimatorParameter::targetGameObject)
            .Field("paramaterName", &AnimatorParameter::paramaterName)
            .Field("paramaterValue", &AnimatorParameter::paramaterValue);
    }
    // Looks the animator up again on each update, first on the object itself and then below it,
    // and finishes in one update. It fails when there is no object or no animator.
    TaskStatus OnUpdate() override {
        GameObject* o = DefaultObject(targetGameObject);
        Animator* a = o ? o->GetComponent<Animator>() : nullptr;
        if (!a && o) a = o->GetComponentInChildren<Animator>();
        if (!a) return kFailure;
        // The setter has no state, so one is made on the spot; its type decides at compile time
        // which animator call is used.
        Setter{}(*a, paramaterName.Value(), paramaterValue.Value());
        return kSuccess;
    }
};
// The three setters give differently named animator calls the same call shape, which lets
// AnimatorParameter be written once.
struct FloatSetter {
    void operator()(Animator& a, const std::string& n, float v) const { a.SetFloat(n, v); }
};
struct BoolSetter {
    void operator()(Animator& a, const std::string& n, bool v) const { a.SetBool(n, v); }
};
struct IntSetter {
    void operator()(Animator& a, const std::string& n, int v) const { a.SetInteger(n, v); }
};
using SetFloatParameter = AnimatorParameter<SharedFloat, FloatSetter>;
using SetBoolParameter = AnimatorParameter<SharedBool, BoolSetter>;
using SetIntegerParameter = AnimatorParameter<SharedInt, IntSetter>;
// The aliases are needed here: a comma inside a template argument list would split the macro's
// arguments.
CT_TASK(SetFloatParameter, Action);
CT_TASK(SetBoolParameter, Action);
CT_TASK(SetIntegerParameter, Action);

/// Fires a trigger of the animator on the default object.
class SetTrigger : public Action {
public:
    Var<SharedGameObject> targetGameObject;
    Var<SharedString> paramaterName = std::string();
    static void Describe(Type<SetTrigger>& type) {
        type.Field("targetGameObject", &SetTrigger::targetGameObject)
            .Field("paramaterName", &SetTrigger::paramaterName);
    }
    // Finds its animator as AnimatorParameter does, and fails without one.
    TaskStatus OnUpdate() override {
        GameObject* o = DefaultObject(targetGameObject);
        Animator* a = o ? o->GetComponent<Animator>() : nullptr;
        if (!a && o) a = o->GetComponentInChildren<Animator>();
        if (!a) return kFailure;
        a->SetTrigger(paramaterName.Value());
        return kSuccess;
    }
};
CT_TASK(SetTrigger, Action);

/// Calls an operation by name on the components of the default object, with an optional argument.
class SendMessage : public Action {
public:
    Var<SharedGameObject> targetGameObject;
    Var<SharedString> message = std::string();
    // Declared with the base type, so the argument is not tied to one kind of variable.
    Var<SharedVariable> value;
    static void Describe(Type<SendMessage>& type) {
        type.Field("targetGameObject", &SendMessage::targetGameObject)
            .Field("message", &SendMessage::message)
            .Field("value", &SendMessage::value);
    }
    // The argument travels as std::any. The status is what the object's SendMessage answers, so a
    // false from it makes the task fail.
    TaskStatus OnUpdate() override {
        GameObject* o = DefaultObject(targetGameObject);
        if (!o) return kFailure;
        return o->SendMessage(message.Value(), value.GetAny()) ? kSuccess : kFailure;
    }
};
CT_TASK(SendMessage, Action);

/// Plays a sound group of the audio manager, at the default object when `spatial` is set.
class PlaySound : public Action {
public:
    Var<SharedGameObject> targetGameObject;
    Var<SharedString> group = std::string();
    Var<SharedFloat> volume = 1.f;
    bool spatial = false;
    static void Describe(Type<PlaySound>& type) {
        type.Field("targetGameObject", &PlaySound::targetGameObject)
            .Field("group", &PlaySound::group)
            .Field("volume", &PlaySound::volume)
            .Field("spatial", &PlaySound::spatial);
    }
    // Only the spatial branch needs an object; otherwise targetGameObject is not read. Success
    // means that the play call was made: the task neither waits for the sound to end nor looks at
    // a result.
    TaskStatus OnUpdate() override {
        if (spatial) {
            GameObject* o = DefaultObject(targetGameObject);
            if (!o) return kFailure;
            AudioManager::PlaySound3DFollowTransform(group.Value(), o->transform(), volume.Value());
        } else {
            AudioManager::PlaySound(group.Value(), volume.Value());
        }
        return kSuccess;
    }
};
CT_TASK(PlaySound, Action);

/// Returns an object to the named pool.
class Despawn : public Action {
public:
    Var<SharedString> poolName = std::string();
    Var<SharedGameObject> target;
    static void Describe(Type<Despawn>& type) {
        type.Field("poolName", &Despawn::poolName).Field("target", &Despawn::target);
    }
    // Reads target directly and does not go through DefaultObject, so an empty target fails and
    // the tree's own object is not put in its place. An unknown pool name fails as well.
    TaskStatus OnUpdate() override {
        ObjectPool* pool = ObjectPool::Find(poolName.Value());
        GameObject* o = target.Value().get();
        if (!pool || !o) return kFailure;
        return pool->Despawn(o->transform()) ? kSuccess : kFailure;
    }
};
CT_TASK(Despawn, Action);

/// Switches an object on or off.
class SetActive : public Action {
public:
    Var<SharedGameObject> targetGameObject;
    Var<SharedBool> active = true;
    static void Describe(Type<SetActive>& type) {
        type.Field("targetGameObject", &SetActive::targetGameObject).Field("active", &SetActive::active);
    }
    TaskStatus OnUpdate() override {
        GameObject* o = DefaultObject(targetGameObject);
        if (!o) return kFailure;
        // When this switches off the tree's own object, the tree may be stopped from inside this
        // call; Repeater and UntilSuccess test running() after a child for that reason.
        o->SetActive(active.Value());
        return kSuccess;
    }
};
CT_TASK(SetActive, Action);

/// A ray from a world point along a direction: succeeds on a hit and stores what it hit.
class Raycast : public Action {
public:
    Var<SharedVector3> origin, direction;  ///< world space
    Var<SharedFloat> distance = 100.f;     ///< metres
    // Held as an int and cast back to uint32_t for the ray. The cast keeps the bit pattern, so -1
    // selects all 32 layers.
    int layerMask = static_cast<int>(kDefaultRaycastLayers);
    Var<SharedGameObject> storeHitObject;
    Var<SharedTransform> storeHitTransform;
    Var<SharedVector3> storeHitPoint, storeHitNormal;
    Var<SharedFloat> storeHitDistance;
    static void Describe(Type<Raycast>& type) {
        type.Field("origin", &Raycast::origin)
            .Field("direction", &Raycast::direction)
            .Field("distance", &Raycast::distance)
            .Field("layerMask", &Raycast::layerMask)
            .Field("storeHitObject", &Raycast::storeHitObject)
            .Field("storeHitTransform", &Raycast::storeHitTransform)
            .Field("storeHitPoint", &Raycast::storeHitPoint)
            .Field("storeHitNormal", &Raycast::storeHitNormal)
            .Field("storeHitDistance", &Raycast::storeHitDistance);
    }
    // The store variables are written only after a hit; on a miss they keep the values of an
    // earlier hit, so a reader has to go by the status first.
    TaskStatus OnUpdate() override {
        RaycastHit hit;
        // The length test has to come before normalize, which would divide by zero on a zero
        // vector. Normalizing keeps distance independent of the direction's length: (0, 0, 5)
        // casts as (0, 0, 1). Trigger colliders are ignored.
        if (glm::length(direction.Value()) <= 0 ||
            !Physics::Raycast(origin.Value(), glm::normalize(direction.Value()), hit, distance.Value(),
                              static_cast<uint32_t>(layerMask), QueryTriggerInteraction::Ignore))
            return kFailure;
        Transform* t = hit.transform();
        // A hit without a transform stores empty references, yet the task still succeeds and
        // stores point, normal and distance.
        storeHitObject = Ref<GameObject>(t ? &t->gameObject() : nullptr);
        storeHitTransform = Ref<Transform>(t);
        storeHitPoint = hit.point;
        storeHitNormal = hit.normal;
        storeHitDistance = hit.distance;
        return kSuccess;
    }
};
CT_TASK(Raycast, Action);

/// Succeeds in the frame a named button went down.
class GetButtonDown : public Conditional {
public:
    Var<SharedString> buttonName = std::string("Fire1");
    static void Describe(Type<GetButtonDown>& type) { type.Field("buttonName", &GetButtonDown::buttonName); }
    // Asks for the press at the moment of the update, so a press in a frame in which this task is
    // not run goes unnoticed.
    TaskStatus OnUpdate() override {
        return VirtualInput::GetButtonDown(buttonName.Value()) ? kSuccess : kFailure;
    }
};
CT_TASK(GetButtonDown, Conditional);

enum class IntOperation { Add, Subtract, Multiply, Divide, Min, Max, Modulo };
}  // namespace

// A specialization has to stand in a namespace that encloses its template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct EnumText<IntOperation> {
    // The names pair with the enumerators by position, so a new operation has to go to the same
    // place in both lists.
    static constexpr const char* names[] = {"Add", "Subtract", "Multiply", "Divide", "Min", "Max", "Modulo"};
};

namespace {
/// Whole-number arithmetic; a zero divisor fails and writes nothing.
class IntOperator : public Action {
public:
    IntOperation operation = IntOperation::Add;
    Var<SharedInt> integer1, integer2, storeResult;
    static void Describe(Type<IntOperator>& type) {
        type.Field("operation", &IntOperator::operation)
            .Field("integer1", &IntOperator::integer1)
            .Field("integer2", &IntOperator::integer2)
            .Field("storeResult", &IntOperator::storeResult);
    }
    TaskStatus OnUpdate() override {
        // Both operands are copied before anything is written, so storeResult may be the same
        // variable as an operand, for example to count up in place.
        const int a = integer1.Value(), b = integer2.Value();
        switch (operation) {
            case IntOperation::Add:
                storeResult = a + b;
                break;
            case IntOperation::Subtract:
                storeResult = a - b;
                break;
            case IntOperation::Multiply:
                storeResult = a * b;
                break;
            case IntOperation::Divide:
                // Returns before the assignment, so storeResult keeps its earlier value.
                if (b == 0) return kFailure;
                // Integer division drops the fraction towards zero: -7 / 2 gives -3.
                storeResult = a / b;
                break;
            case IntOperation::Min:
                storeResult = std::min(a, b);
                break;
            case IntOperation::Max:
                storeResult = std::max(a, b);
                break;
            case IntOperation::Modulo:
                if (b == 0) return kFailure;
                // The remainder takes the sign of the dividend: -7 % 3 gives -1, so a negative
                // integer1 can give a negative result.
                storeResult = a % b;
                break;
        }
        return kSuccess;
    }
};
CT_TASK(IntOperator, Action);
}  // namespace

}  // namespace ct
