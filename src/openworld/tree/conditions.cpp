// The open world's tree conditions: states, guns, empty variables, distances and sight, trigger
// contacts, an animator state, a body's speed and an on-screen button.
#include <algorithm>

#include "openworld/tree/shared_kinds.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_manager.h"
#include "platform/core/log.h"
#include "platform/input/controls.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/tree/behavior_tree.h"
#include "platform/tree/line_of_sight.h"
#include "platform/tree/task.h"

namespace ct {

namespace {
constexpr TaskStatus kSuccess = TaskStatus::Success, kFailure = TaskStatus::Failure;
// Turns a test into a finished status, so a condition that returns it is decided within the tick
// and never reports Running.
TaskStatus Answer(bool holds) { return holds ? kSuccess : kFailure; }

// Linear search by equality. An empty list contains nothing, so the state detectors below fail on
// an empty detectList whatever the state is.
template <class T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

// Succeeds when the bound state variable holds any one of the listed states. The binding is tested
// first, so a field tied to no variable fails instead of having some default state looked up in
// the list.
class HumanStateDetect : public Conditional {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedHumanState> nowState;
    std::vector<StateEnum::HumanState> detectList;
    static void Describe(Type<HumanStateDetect>& type) {
        type.Field("nowState", &HumanStateDetect::nowState)
            .Field("detectList", &HumanStateDetect::detectList);
    }
    TaskStatus OnUpdate() override {
        return Answer(nowState.IsBound() && Contains(detectList, nowState.Value()));
    }
};
CT_TASK(HumanStateDetect, Conditional);

// The car counterpart of HumanStateDetect, with the same rules: an unbound field or an empty list
// fails, and one matching entry is enough.
class CarStateDetect : public Conditional {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedCarStateVariable> nowState;
    std::vector<StateEnum::CarState> detectList;
    static void Describe(Type<CarStateDetect>& type) {
        type.Field("nowState", &CarStateDetect::nowState).Field("detectList", &CarStateDetect::detectList);
    }
    TaskStatus OnUpdate() override {
        return Answer(nowState.IsBound() && Contains(detectList, nowState.Value()));
    }
};
CT_TASK(CarStateDetect, Conditional);

/// The state of another object's tree, read from its variable `valueName`.
class HumanStateDetectFromOther : public Conditional {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedTransform> target;
    // Name of the variable in the target's tree, not in the tree that runs this task. It is looked
    // up afresh on every tick, so it must match the name used there exactly.
    std::string valueName;
    std::vector<StateEnum::HumanState> detectList;
    static void Describe(Type<HumanStateDetectFromOther>& type) {
        type.Field("target", &HumanStateDetectFromOther::target)
            .Field("valueName", &HumanStateDetectFromOther::valueName)
            .Field("detectList", &HumanStateDetectFromOther::detectList);
    }
    TaskStatus OnUpdate() override {
        Transform* t = target.Value().get();
        if (!t) return kFailure;
        SharedVariable* v = FindTreeVariable(t->gameObject(), valueName);
        if (!v) {
            // The name logged is that of the object running this task, which tells whose tree
            // asked for a variable that was not found.
            Log::Info(gameObject().name());
            return kFailure;
        }
        // The cast gives null when the variable exists but is of another kind, so a wrong kind
        // ends in failure just like a state outside the list.
        auto* state = dynamic_cast<SharedHumanState*>(v);
        return Answer(state && Contains(detectList, state->Value()));
    }
};
CT_TASK(HumanStateDetectFromOther, Conditional);

// Tells a gun that has run out from one that still has rounds: a count of 0 or below succeeds, 1
// fails. A missing gun also fails, so failure alone does not prove that there are rounds left.
class IsGunBulletEmpty : public Conditional {
public:
    Var<SharedGunData> gundata;
    static void Describe(Type<IsGunBulletEmpty>& type) { type.Field("gundata", &IsGunBulletEmpty::gundata); }
    TaskStatus OnUpdate() override {
        const auto& gun = gundata.Value();
        return Answer(gun && gun->bullet <= 0);
    }
};
CT_TASK(IsGunBulletEmpty, Conditional);

/// No gun, or one switched off.
class IsGunEmpty : public Conditional {
public:
    Var<SharedGameObject> gun;
    static void Describe(Type<IsGunEmpty>& type) { type.Field("gun", &IsGunEmpty::gun); }
    TaskStatus OnUpdate() override {
        GameObject* g = gun.Value().get();
        // The null test must come first, as activeSelf needs an object. A missing gun is a success
        // here, the opposite of IsGunBulletEmpty.
        return Answer(!g || !g->activeSelf());
    }
};
CT_TASK(IsGunEmpty, Conditional);

/// Whether a gun may fire now, by the variables of its own tree.
class IsGunCanShot : public Conditional {
public:
    Var<SharedGameObject> gun;
    static void Describe(Type<IsGunCanShot>& type) { type.Field("gun", &IsGunCanShot::gun); }
    TaskStatus OnUpdate() override {
        GameObject* g = gun.Value().get();
        if (!g) return kFailure;
        // The two names, "can shoot" and "ammunition count", are the link to the gun's own tree:
        // renaming a variable there without changing it here makes the condition fail for good. A
        // dynamic_cast of null is null, so a missing variable and one of the wrong kind end up the
        // same.
        auto* may = dynamic_cast<SharedBool*>(FindTreeVariable(*g, "是否可以射击"));
        auto* rounds = dynamic_cast<SharedInt*>(FindTreeVariable(*g, "弹药数"));
        // Both pointers are tested before either is read. With permission true, 1 round succeeds
        // and 0 rounds fails; with permission false the count does not matter.
        return Answer(may && rounds && may->Value() && rounds->Value() > 0);
    }
};
CT_TASK(IsGunCanShot, Conditional);

class ObjectIsEmpty : public Conditional {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedGameObject> obj;
    static void Describe(Type<ObjectIsEmpty>& type) { type.Field("obj", &ObjectIsEmpty::obj); }
    // Looks only at the value and never asks whether the field is bound, where IsObjectNullOrEmpty
    // below treats an unbound field as a missing object explicitly.
    TaskStatus OnUpdate() override { return Answer(!obj.Value()); }
};
CT_TASK(ObjectIsEmpty, Conditional);

/// With `needEmpty`: the object is missing; without: it is bound and holds one.
class IsObjectNullOrEmpty : public Conditional {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedObject> specifiedObject;
    Var<SharedBool> needEmpty = true;
    static void Describe(Type<IsObjectNullOrEmpty>& type) {
        type.Field("specifiedObject", &IsObjectNullOrEmpty::specifiedObject)
            .Field("needEmpty", &IsObjectNullOrEmpty::needEmpty);
    }
    TaskStatus OnUpdate() override {
        // An unbound field counts as missing. With needEmpty true it therefore gives present =
        // false and success; with needEmpty false the same field gives failure.
        bool present = specifiedObject.IsBound() && specifiedObject.Value();
        return Answer(needEmpty.Value() ? !present : present);
    }
    void OnReset() override {
        specifiedObject = Ref<Object>();
        // Reset ties the field to a private variable holding true, so a tree variable it was bound
        // to before keeps its own value.
        needEmpty.Reset(true);
    }
};
CT_TASK(IsObjectNullOrEmpty, Conditional);

class IsButtonClick : public Conditional {
public:
    static constexpr const char* category = "Qerv";
};
CT_TASK(IsButtonClick, Conditional);

class SphereDetectionList : public Conditional {
public:
    static constexpr const char* category = "Qerv";
};
CT_TASK(SphereDetectionList, Conditional);

/// Whether a target may be shot at: one on the "People" layer.
class CanShotDetect : public Conditional {
public:
    Var<SharedGameObject> target;
    static void Describe(Type<CanShotDetect>& type) { type.Field("target", &CanShotDetect::target); }
    TaskStatus OnUpdate() override {
        GameObject* t = target.Value().get();
        // The layer is compared by its name, so moving "People" to another layer number changes
        // nothing here, while renaming that layer makes every target fail.
        return Answer(t && LayerMask::LayerToName(t->layer()) == "People");
    }
};
CT_TASK(CanShotDetect, Conditional);

/// Whether the animator of the default object of `body` is in the state `state` on layer `layer`.
class BD_NowIsTheState : public Conditional {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedString> state;
    Var<SharedInt> layer;
    Var<SharedGameObject> body;
    static void Describe(Type<BD_NowIsTheState>& type) {
        type.Field("state", &BD_NowIsTheState::state)
            .Field("layer", &BD_NowIsTheState::layer)
            .Field("body", &BD_NowIsTheState::body);
    }
    // Looks the animator up once per run of the task. A new value in body is noticed only at the
    // next start, and an object without an animator stores null, so no animator from an earlier
    // run is left behind.
    void OnStart() override {
        GameObject* o = DefaultObject(body);
        nowAnimator = o ? o->GetComponent<Animator>() : nullptr;
    }
    TaskStatus OnUpdate() override {
        Animator* a = nowAnimator.get();
        // Valid layers run from 0 to layerCount - 1: with two layers, 0 and 1 pass and 2 fails.
        // The check has to precede the state query, which is given the layer number as it stands.
        if (!a || layer.Value() < 0 || layer.Value() >= a->layerCount()) return kFailure;
        return Answer(a->GetCurrentAnimatorStateInfo(layer.Value()).IsName(state.Value()));
    }

private:
    Ref<Animator> nowAnimator;
};
CT_TASK(BD_NowIsTheState, Conditional);

enum class SpeedComparison {
    LessThan,
    LessThanOrEqualTo,
    EqualTo,
    NotEqualTo,
    GreaterThanOrEqualTo,
    GreaterThan
};
template <>
struct EnumText<SpeedComparison> {
    // The texts stand in the order of the enumerators above, so a new comparison must be added to
    // both at the same place.
    static constexpr const char* names[] = {"LessThan",   "LessThanOrEqualTo",    "EqualTo",
                                            "NotEqualTo", "GreaterThanOrEqualTo", "GreaterThan"};
};

/// Compares a rigid body's speed (metres per second, left in `float1`) with `float2`.
class RigiBodySpeedCompare : public Conditional {
public:
    static constexpr const char* category = "Qerv";
    SpeedComparison operation = SpeedComparison::LessThan;
    // float1 is an output when bound: each tick overwrites it with the measured speed. float2 is
    // the limit and is only read, except by OnReset.
    Var<SharedFloat> float1, float2;
    Var<SharedGameObject> target;
    static void Describe(Type<RigiBodySpeedCompare>& type) {
        type.Field("operation", &RigiBodySpeedCompare::operation)
            .Field("float1", &RigiBodySpeedCompare::float1)
            .Field("float2", &RigiBodySpeedCompare::float2)
            .Field("target", &RigiBodySpeedCompare::target);
    }
    TaskStatus OnUpdate() override {
        GameObject* o = target.Value().get();
        Rigidbody* rb = o ? o->GetComponent<Rigidbody>() : nullptr;
        if (!rb) return kFailure;
        // The length covers all three axes, so vertical movement counts: 3 m/s sideways while
        // falling at 4 m/s is a speed of 5.
        float speed = glm::length(rb->velocity());
        float1 = speed;
        // The local speed stands in when float1 is unbound, so the comparison does not depend on
        // an unbound field having kept the value just assigned. A speed of 3 against a float2 of 5
        // succeeds for LessThan and fails for GreaterThan.
        float a = float1.IsBound() ? float1.Value() : speed, b = float2.Value();
        switch (operation) {
            case SpeedComparison::LessThan:
                return Answer(a < b);
            case SpeedComparison::LessThanOrEqualTo:
                return Answer(a <= b);
            case SpeedComparison::EqualTo:
                // Exact float equality without tolerance: 4.999 is not equal to 5. The same holds
                // in reverse for NotEqualTo.
                return Answer(a == b);
            case SpeedComparison::NotEqualTo:
                return Answer(a != b);
            case SpeedComparison::GreaterThanOrEqualTo:
                return Answer(a >= b);
            case SpeedComparison::GreaterThan:
                return Answer(a > b);
        }
        // Reached only if operation holds a number outside the enumerators; each named case
        // returns above.
        return kFailure;
    }
    void OnReset() override {
        operation = SpeedComparison::LessThan;
        float1 = 0.f;
        float2 = 0.f;
    }
};
CT_TASK(RigiBodySpeedCompare, Conditional);

/// Holds while the on-screen button is held down.
class GetETButton : public Conditional {
public:
    Var<SharedString> buttonName = std::string("Fire1");
    static void Describe(Type<GetETButton>& type) { type.Field("buttonName", &GetETButton::buttonName); }
    // Asks for the button anew on each tick and remembers nothing, so a press that is over before
    // the tick goes unnoticed.
    TaskStatus OnUpdate() override { return Answer(VirtualInput::GetButton(buttonName.Value())); }
    void OnReset() override { buttonName = std::string("Fire1"); }
};
CT_TASK(GetETButton, Conditional);

class BD_PunchMessDetect : public Conditional {
public:
    static constexpr const char* category = "Qerv";
    /// Plays the punch sound; the argument is not used.
    void Punch(std::string) {
        AudioManager::PlaySound("Punch", 1);
        Log::Info("fdgfdg");
    }
    // Registering the method under the text "Punch" makes it reachable by name; nothing in this
    // class calls it, and it leaves no mark on the task's status.
    static void Describe(Type<BD_PunchMessDetect>& type) { type.Method("Punch", &BD_PunchMessDetect::Punch); }
};
CT_TASK(BD_PunchMessDetect, Conditional);

/// Remembers, until it ends, a trigger contact whose object bears one of the tags (or, with `isInv`,
/// none of them). Empty tags match nothing.
class TriggerByTags : public Conditional {
public:
    // The value is a shared pointer to the list and may be null, which Contact treats as a list
    // without tags.
    Var<SharedStringList> tag;
    Var<SharedBool> isInv;
    Var<SharedGameObject> otherGameObject;
    // Contacts arrive through trigger callbacks, not in this method, so the flag carries them over
    // to the tick. A touch that is already over by then still counts.
    TaskStatus OnUpdate() override { return Answer(enteredTrigger); }
    // Clearing the flag makes the next run wait for a fresh contact. otherGameObject is left
    // alone, so later tasks can still read which object it was.
    void OnEnd() override { enteredTrigger = false; }
    void OnReset() override {
        tag.Bind(nullptr);
        otherGameObject.Bind(nullptr);
    }

protected:
    // The shared test behind the enter and exit conditions; logInverted affects logging only. With
    // the tags "Car" and "People", an object tagged "People" is accepted, and with isInv it is
    // refused while an object with neither tag is accepted. With a null or empty list nothing
    // matches, so isInv then accepts every contact.
    void Contact(Collider& c, bool logInverted) {
        GameObject& other = c.gameObject();
        // This is a member, so it must be cleared for each contact; otherwise an earlier match
        // would pass for a match of this object.
        isRight = false;
        if (const auto& tags = tag.Value())
            for (const std::string& t : *tags)
                if (!t.empty() && other.CompareTag(t)) {
                    Log::Info("fgfdg");
                    isRight = true;
                    break;
                }
        if (isInv.Value()) {
            isRight = !isRight;
            if (logInverted) Log::Info(isRight ? "True" : "False");
        }
        // A refused contact returns without touching enteredTrigger, so a match made earlier in
        // the run stands. Of several accepted contacts, the latest one is kept in otherGameObject.
        if (!isRight) return;
        otherGameObject = Ref<GameObject>(&other);
        enteredTrigger = true;
    }

private:
    bool enteredTrigger = false, isRight = false;
};

// Feeds Contact from the start of an overlap. Describe names the inherited fields through this
// type, because each registered task describes its own.
class HasEnterTriggerByTags : public TriggerByTags {
public:
    static void Describe(Type<HasEnterTriggerByTags>& type) {
        type.Field("tag", &HasEnterTriggerByTags::tag)
            .Field("isInv", &HasEnterTriggerByTags::isInv)
            .Field("otherGameObject", &HasEnterTriggerByTags::otherGameObject);
    }
    void OnTriggerEnter(Collider& c) override { Contact(c, true); }
};
CT_TASK(HasEnterTriggerByTags, Conditional);

class HasExitTriggerByTags : public TriggerByTags {
public:
    static void Describe(Type<HasExitTriggerByTags>& type) {
        type.Field("tag", &HasExitTriggerByTags::tag)
            .Field("isInv", &HasExitTriggerByTags::isInv)
            .Field("otherGameObject", &HasExitTriggerByTags::otherGameObject);
    }
    // Same test at the end of an overlap: the condition holds once a matching object has left, and
    // the inverted result is not logged.
    void OnTriggerExit(Collider& c) override { Contact(c, false); }
};
CT_TASK(HasExitTriggerByTags, Conditional);

/// Whether a target is strictly closer than `magnitude` to the tree's position + `offset` (world),
/// and with `lineOfSight` in clear sight from the point `offset` of the tree's own frame.
class WithInDistanceWithTarget : public Conditional {
public:
    bool usePhysics2D = false;
    Var<SharedFloat> magnitude;  ///< metres
    Var<SharedBool> lineOfSight;
    Var<SharedVector3> offset;
    Var<SharedTransform> foundObject;
    static void Describe(Type<WithInDistanceWithTarget>& type) {
        type.Field("usePhysics2D", &WithInDistanceWithTarget::usePhysics2D)
            .Field("magnitude", &WithInDistanceWithTarget::magnitude)
            .Field("lineOfSight", &WithInDistanceWithTarget::lineOfSight)
            .Field("offset", &WithInDistanceWithTarget::offset)
            .Field("foundObject", &WithInDistanceWithTarget::foundObject);
    }
    // Squaring the range here spares a square root on each tick. A change to magnitude during a
    // run takes effect at the next start.
    void OnStart() override { sqrMagnitude = magnitude.Value() * magnitude.Value(); }
    TaskStatus OnUpdate() override {
        Transform* t = foundObject.Value().get();
        // The owner is tested before transform() is used below, which needs one.
        if (!ownerObject() || !t) return kFailure;
        vec3 d = t->position() - (transform().position() + offset.Value());
        // Squared distance against squared range, the border excluded: with a magnitude of 5, a
        // target 3 m and 4 m away along two axes gives 25 >= 25 and fails. Testing this first
        // means the sight check runs only for a target in range.
        if (glm::dot(d, d) >= sqrMagnitude) return kFailure;
        return Answer(!lineOfSight.Value() || LineOfSight(transform(), offset.Value(), *t, usePhysics2D));
    }

private:
    float sqrMagnitude = 0;  ///< square metres
};
CT_TASK(WithInDistanceWithTarget, Conditional);

/// Every object of a tag in range (and sight), appended to `objects` on every tick; the list is
/// emptied and the candidates taken at start, the range when the task is built.
class WithInDistancList : public Conditional {
public:
    bool usePhysics2D = false;
    Var<SharedFloat> magnitude;  ///< metres
    Var<SharedBool> lineOfSight;
    Var<SharedVector3> offset;
    // Must be bound, or OnUpdate fails; it both receives the results and holds those of earlier
    // ticks.
    Var<SharedTransformList> objects;
    Var<SharedString> objectTag;
    Var<SharedTransform> foundObject;
    Color color;  ///< editor only
    static void Describe(Type<WithInDistancList>& type) {
        type.Field("usePhysics2D", &WithInDistancList::usePhysics2D)
            .Field("magnitude", &WithInDistancList::magnitude)
            .Field("lineOfSight", &WithInDistancList::lineOfSight)
            .Field("offset", &WithInDistancList::offset)
            .Field("objects", &WithInDistancList::objects)
            .Field("objectTag", &WithInDistancList::objectTag)
            .Field("foundObject", &WithInDistancList::foundObject)
            .Field("color", &WithInDistancList::color);
    }
    // Computed once, so unlike in WithInDistanceWithTarget a later change to magnitude has no
    // effect, not even at the next start.
    void OnAwake() override { sqrMagnitude = magnitude.Value() * magnitude.Value(); }
    void OnStart() override {
        // With an empty tag the start changes nothing: the candidates and the contents of objects
        // stay as they were.
        if (objectTag.Value().empty()) return;
        tagGameobjects.clear();
        // A snapshot of the tagged objects: one that appears or gains the tag later is not
        // considered until the next start.
        for (GameObject* o : GameObject::FindGameObjectsWithTag(objectTag.Value()))
            tagGameobjects.push_back(&o->transform());
        objects = std::vector<Ref<Transform>>{};
    }
    TaskStatus OnUpdate() override {
        if (!ownerObject() || !objects.IsBound()) return kFailure;
        // Works on a copy that already contains the earlier finds and writes it back once at the
        // end. An object in range for three ticks after one start is therefore listed three times.
        std::vector<Ref<Transform>> found = objects.Value();
        vec3 from = transform().position() + offset.Value();
        for (const Ref<Transform>& r : tagGameobjects) {
            Transform* t = r.get();
            // A candidate may have gone since the snapshot was taken; it is passed over and the
            // others are still tested.
            if (!t) continue;
            vec3 d = t->position() - from;
            if (glm::dot(d, d) >= sqrMagnitude) continue;
            if (lineOfSight.Value() && !LineOfSight(transform(), offset.Value(), *t, usePhysics2D)) continue;
            found.push_back(r);
            // Overwritten by each hit, so it ends as the last hit in candidate order, not the
            // nearest. Without a hit it keeps its former value.
            foundObject = r;
        }
        objects = found;
        // Judges the whole list, earlier finds included, so a tick without a new hit still
        // succeeds if an earlier one since the start had any.
        return Answer(!found.empty());
    }

private:
    std::vector<Ref<Transform>> tagGameobjects;
    float sqrMagnitude = 0;  ///< square metres
};
CT_TASK(WithInDistancList, Conditional);

}  // namespace ct
