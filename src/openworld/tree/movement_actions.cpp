// Tree actions that move, turn, re-parent, copy and stop the objects of the open world.
#include "openworld/traffic/path_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"
#include "platform/tree/shared_tween.h"
#include "platform/tree/task.h"
#include "platform/tween/transform_tweens.h"

namespace ct {

namespace {
constexpr TaskStatus kSuccess = TaskStatus::Success, kFailure = TaskStatus::Failure;

Transform* TransformOf(const Var<SharedGameObject>& v) {
    GameObject* o = v.Value().get();
    return o ? &o->transform() : nullptr;
}
}  // namespace

/// The space a drift is read in; the numbers are the assets'.
enum class RelativeSpace { World, Self };
template <>
struct EnumText<RelativeSpace> {
    static constexpr const char* names[] = {"World", "Self"};
};

/// A patrol leg from the body's position along its forward direction.
class SetEasyPatrol : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedGameObject> body;
    Var<SharedVector3> startpoint, endPoint;
    Var<SharedFloat> distance;  ///< metres
    static void Describe(Type<SetEasyPatrol>& type) {
        type.Field("body", &SetEasyPatrol::body)
            .Field("startpoint", &SetEasyPatrol::startpoint)
            .Field("endPoint", &SetEasyPatrol::endPoint)
            .Field("distance", &SetEasyPatrol::distance);
    }
    TaskStatus OnUpdate() override {
        Transform* t = TransformOf(body);
        if (!t) return kFailure;
        startpoint = t->position();
        endPoint = t->position() + t->forward() * distance.Value();
        return kSuccess;
    }
};
CT_TASK(SetEasyPatrol, Action);

/// Makes `target` a child of `parent`, keeping where it is in the world.
class SetParentToself : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedGameObject> target, parent;
    static void Describe(Type<SetParentToself>& type) {
        type.Field("target", &SetParentToself::target).Field("parent", &SetParentToself::parent);
    }
    TaskStatus OnUpdate() override {
        Transform *t = TransformOf(target), *p = TransformOf(parent);
        if (!t || !p) return kFailure;
        t->SetParent(p, true);
        return kSuccess;
    }
};
CT_TASK(SetParentToself, Action);

/// Stops a body's level movement and keeps its vertical speed.
class SpeedToZero : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedGameObject> body;
    static void Describe(Type<SpeedToZero>& type) { type.Field("body", &SpeedToZero::body); }
    TaskStatus OnUpdate() override {
        GameObject* o = body.Value().get();
        Rigidbody* rb = o ? o->GetComponent<Rigidbody>() : nullptr;
        if (!rb) return kFailure;
        rb->SetVelocity({0, rb->velocity().y, 0});
        return kSuccess;
    }
};
CT_TASK(SpeedToZero, Action);

class SetPositionFromOther : public Action {
public:
    Var<SharedTransform> targetTransFrom, other;
    static void Describe(Type<SetPositionFromOther>& type) {
        type.Field("targetTransFrom", &SetPositionFromOther::targetTransFrom)
            .Field("other", &SetPositionFromOther::other);
    }
    TaskStatus OnUpdate() override {
        Transform *t = targetTransFrom.Value().get(), *o = other.Value().get();
        if (!t || !o) return kFailure;
        t->SetPosition(o->position());
        return kSuccess;
    }
};
CT_TASK(SetPositionFromOther, Action);

/// Draws an aim point towards a target, by a share of the way each frame.
class AimToTarget : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedTransform> aim, target;
    Var<SharedVector3> offset;  ///< world space, metres
    float speed = 10;           ///< share of the way per second
    static void Describe(Type<AimToTarget>& type) {
        type.Field("aim", &AimToTarget::aim)
            .Field("target", &AimToTarget::target)
            .Field("offset", &AimToTarget::offset)
            .Field("speed", &AimToTarget::speed);
    }
    TaskStatus OnUpdate() override {
        Transform *t = target.Value().get(), *a = aim.Value().get();
        if (!t || t == &transform() || !a) return kFailure;
        float share = std::min(speed * Time::Delta(), 1.f);
        a->SetPosition(glm::mix(a->position(), t->position() + offset.Value(), share));
        return kSuccess;
    }
};
CT_TASK(AimToTarget, Action);

/// Walks up to a target and turns to face it, through speed-based tweens started on every tick.
class BD_MoveAndLookAtTarget : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedTransform> target;
    float lookSpeed = 200;       ///< degrees per second
    float moveSpeed = 10;        ///< metres per second
    float closeDistance = 0.5f;  ///< metres short of the target
    bool targetLookAtMe = false;
    static void Describe(Type<BD_MoveAndLookAtTarget>& type) {
        type.Field("target", &BD_MoveAndLookAtTarget::target)
            .Field("lookSpeed", &BD_MoveAndLookAtTarget::lookSpeed)
            .Field("moveSpeed", &BD_MoveAndLookAtTarget::moveSpeed)
            .Field("closeDistance", &BD_MoveAndLookAtTarget::closeDistance)
            .Field("targetLookAtMe", &BD_MoveAndLookAtTarget::targetLookAtMe);
    }
    TaskStatus OnUpdate() override {
        Transform* t = target.Value().get();
        if (!t) return kFailure;
        vec3 away = transform().position() - t->position();
        vec3 dir = glm::length(away) > 0 ? glm::normalize(away) : vec3(0);
        TweenMove(transform(), t->position() + dir * closeDistance, moveSpeed).SetSpeedBased();
        TweenLookAt(transform(), t->position(), lookSpeed, AxisConstraint::Y).SetSpeedBased();
        if (targetLookAtMe)
            TweenLookAt(*t, transform().position(), lookSpeed, AxisConstraint::Y).SetSpeedBased();
        return kSuccess;
    }
};
CT_TASK(BD_MoveAndLookAtTarget, Action);

/// Of a list of transforms, picks the one most nearly straight ahead on the level.
class BD_GetNestAngleFromTansfroms : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedTransformList> list;
    Var<SharedTransform> target;
    static void Describe(Type<BD_GetNestAngleFromTansfroms>& type) {
        type.Field("list", &BD_GetNestAngleFromTansfroms::list)
            .Field("target", &BD_GetNestAngleFromTansfroms::target);
    }
    TaskStatus OnUpdate() override {
        angleSave = 0;
        nowangle = 360;
        if (!list.IsBound() || list.Value().empty()) return kFailure;
        for (const Ref<Transform>& r : list.Value()) {
            Transform* t = r.get();
            if (!t) continue;
            vec = t->position() - transform().position();
            vec.y = 0;
            float a = glm::length(vec) > 0 ? Angle(transform().forward(), glm::normalize(vec)) : 0;
            angleSave = a;
            if (a < nowangle) {
                nowangle = a;
                target = r;
            }
        }
        return kSuccess;
    }

private:
    float angleSave = 0, nowangle = 360;  ///< degrees
    vec3 vec{0};
};
CT_TASK(BD_GetNestAngleFromTansfroms, Action);

/// How a walk along road points goes on at a road's end.
enum class CPointType { line, pingpong, loop };
template <>
struct EnumText<CPointType> {
    static constexpr const char* names[] = {"line", "pingpong", "loop"};
};

/// The neighbouring road point of a road point, forwards along `next` or backwards along `previous`.
class GetNextCPoint : public Action {
public:
    CPointType type = CPointType::line;
    Var<SharedTransform> target, storetransfrom;
    Var<SharedBool> dir;  ///< true: forwards along the road
    static void Describe(Type<GetNextCPoint>& type) {
        type.Field("type", &GetNextCPoint::type)
            .Field("target", &GetNextCPoint::target)
            .Field("dir", &GetNextCPoint::dir)
            .Field("storetransfrom", &GetNextCPoint::storetransfrom);
    }
    TaskStatus OnUpdate() override {
        Transform* at = target.Value().get();
        if (!at) return kFailure;
        QervTriger* point = at->GetComponent<QervTriger>();
        QervTriger* tran = nullptr;
        if (point) {
            const bool forwards = dir.Value();
            switch (type) {
                case CPointType::line:
                    tran = forwards ? (point->islast ? nullptr : point->next.get())
                                    : (point->isfrist ? nullptr : point->previous.get());
                    break;
                case CPointType::pingpong:
                    if (forwards && point->islast) {
                        Turn(false);
                        tran = point->previous.get();
                    } else if (!forwards && point->isfrist) {
                        Turn(true);
                        tran = point->next.get();
                    } else {
                        tran = forwards ? point->next.get() : point->previous.get();
                    }
                    break;
                case CPointType::loop:
                    tran = forwards ? point->next.get() : point->previous.get();
                    break;
            }
        }
        if (!tran) return kFailure;
        storetransfrom = Ref<Transform>(&tran->transform());
        return kSuccess;
    }

private:
    /// The turned direction stays with this task: `dir` is rebound to a private variable.
    void Turn(bool forwards) { dir.Reset(forwards); }
};
CT_TASK(GetNextCPoint, Action);

/// Starts a move of the default object to a world position; the tween runs on after the task.
class DOMOVENow : public Action {
public:
    Var<SharedGameObject> targetGameObject;
    Var<SharedVector3> to;  ///< world space
    Var<SharedFloat> time;  ///< seconds
    Var<SharedBool> snap;   ///< whole metres only
    Var<SharedTween> storeTweener;
    static void Describe(Type<DOMOVENow>& type) {
        type.Field("targetGameObject", &DOMOVENow::targetGameObject)
            .Field("to", &DOMOVENow::to)
            .Field("time", &DOMOVENow::time)
            .Field("snap", &DOMOVENow::snap)
            .Field("storeTweener", &DOMOVENow::storeTweener);
    }
    TaskStatus OnUpdate() override {
        storeTweener =
            TweenMove(DefaultObject(targetGameObject)->transform(), to.Value(), time.Value(), snap.Value());
        return kSuccess;
    }
    void OnReset() override {
        to.Reset(vec3(0));
        time.Reset(0);
        snap.Reset(false);
        storeTweener.Bind(nullptr);
    }
};
CT_TASK(DOMOVENow, Action);

/// Starts a turn of the default object to face a world point; the tween runs on after the task.
class DOLookAtNow : public Action {
public:
    Var<SharedGameObject> targetGameObject;
    Var<SharedVector3> to;  ///< world space
    Var<SharedFloat> time;  ///< seconds
    AxisConstraint axisConstraint = AxisConstraint::None;
    Var<SharedVector3> up = vec3(0, 1, 0);
    Var<SharedTween> storeTweener;
    static void Describe(Type<DOLookAtNow>& type) {
        type.Field("targetGameObject", &DOLookAtNow::targetGameObject)
            .Field("to", &DOLookAtNow::to)
            .Field("time", &DOLookAtNow::time)
            .Field("axisConstraint", &DOLookAtNow::axisConstraint)
            .Field("up", &DOLookAtNow::up)
            .Field("storeTweener", &DOLookAtNow::storeTweener);
    }
    TaskStatus OnUpdate() override {
        storeTweener = TweenLookAt(DefaultObject(targetGameObject)->transform(), to.Value(), time.Value(),
                                   axisConstraint, up.Value());
        return kSuccess;
    }
    void OnReset() override {
        to.Reset(vec3(0));
        time.Reset(0);
        up.Reset(vec3(0, 1, 0));
        axisConstraint = AxisConstraint::None;
        storeTweener.Bind(nullptr);
    }
};
CT_TASK(DOLookAtNow, Action);

/// A copy of an object, where the original stands and with no parent.
class InstanceToTarget : public Action {
public:
    Var<SharedGameObject> targetGameObject, storeResult;
    Var<SharedTransform> target;     ///< not read
    Var<SharedVector3> position;     ///< not read
    Var<SharedQuaternion> rotation;  ///< not read
    static void Describe(Type<InstanceToTarget>& type) {
        type.Field("targetGameObject", &InstanceToTarget::targetGameObject)
            .Field("target", &InstanceToTarget::target)
            .Field("position", &InstanceToTarget::position)
            .Field("rotation", &InstanceToTarget::rotation)
            .Field("storeResult", &InstanceToTarget::storeResult);
    }
    TaskStatus OnUpdate() override {
        GameObject* original = targetGameObject.Value().get();
        if (!original) return kFailure;
        storeResult = Ref<GameObject>(
            &Instantiate(*original, original->transform().position(), original->transform().rotation()));
        return kSuccess;
    }
    void OnReset() override {
        targetGameObject.Bind(nullptr);
        position.Reset(vec3(0));
        rotation.Reset(quat(1, 0, 0, 0));
    }
};
CT_TASK(InstanceToTarget, Action);

/// A steady drift of the default object, on game time.
class TranslateWithTime : public Action {
public:
    Var<SharedGameObject> targetGameObject;
    Var<SharedVector3> translation;  ///< metres per second, in `relativeTo`
    RelativeSpace relativeTo = RelativeSpace::Self;
    static void Describe(Type<TranslateWithTime>& type) {
        type.Field("targetGameObject", &TranslateWithTime::targetGameObject)
            .Field("translation", &TranslateWithTime::translation)
            .Field("relativeTo", &TranslateWithTime::relativeTo);
    }
    void OnStart() override {
        GameObject* o = DefaultObject(targetGameObject);
        if (o == prevGameObject.get()) return;
        targetTransform = o ? &o->transform() : nullptr;
        prevGameObject = o;
    }
    TaskStatus OnUpdate() override {
        Transform* t = targetTransform.get();
        if (!t) {
            Log::Warning("Transform is null");
            return kFailure;
        }
        t->Translate(translation.Value() * Time::Delta(),
                     relativeTo == RelativeSpace::World ? Space::World : Space::Self);
        return kSuccess;
    }
    void OnReset() override {
        targetGameObject.Bind(nullptr);
        translation.Reset(vec3(0));
        relativeTo = RelativeSpace::Self;
    }

private:
    Ref<Transform> targetTransform;
    Ref<GameObject> prevGameObject;
};
CT_TASK(TranslateWithTime, Action);

}  // namespace ct
