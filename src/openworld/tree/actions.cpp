// The open world's tree actions for states, notifications, tree events, effects and values.
#include <algorithm>

#include "foundation/notification/notification_center.h"
#include "openworld/guns/aim_line.h"
#include "openworld/guns/gun_parts.h"
#include "openworld/ik/set_ik_position.h"
#include "openworld/tree/shared_kinds.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/controls.h"
#include "platform/pool/object_pool.h"
#include "platform/scene/game_object.h"
#include "platform/tree/behavior_tree.h"
#include "platform/tree/composites.h"
#include "platform/tree/float_operation.h"
#include "platform/tree/task.h"

namespace ct {

namespace {
constexpr TaskStatus kSuccess = TaskStatus::Success, kFailure = TaskStatus::Failure;

/// The values of up to three optional arguments: as many as come before the first missing one.
size_t Arguments(const Var<SharedVariable>& a1, const Var<SharedVariable>& a2, const Var<SharedVariable>& a3,
                 std::any* out) {
    const Var<SharedVariable>* args[] = {&a1, &a2, &a3};
    size_t n = 0;
    while (n < 3 && args[n]->IsBound()) {
        out[n] = args[n]->GetAny();
        ++n;
    }
    return n;
}

/// An effect of the pool "EffectPool", by the name of the template object a tree holds.
Transform* SpawnEffect(const GameObject* effect) {
    ObjectPool* pool = ObjectPool::Find("EffectPool");
    if (!pool || !effect) return nullptr;
    return pool->Spawn(effect->name());
}
}  // namespace

// ---- States ----------------------------------------------------------------------------------------

class ChangeHumanState : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedHumanState> nowState, newState;
    static void Describe(Type<ChangeHumanState>& type) {
        type.Field("nowState", &ChangeHumanState::nowState).Field("newState", &ChangeHumanState::newState);
    }
    TaskStatus OnUpdate() override {
        nowState = newState.Value();
        return kSuccess;
    }
};
CT_TASK(ChangeHumanState, Action);

class ChangeCarState : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedCarStateVariable> nowState, newState;
    static void Describe(Type<ChangeCarState>& type) {
        type.Field("nowState", &ChangeCarState::nowState).Field("newState", &ChangeCarState::newState);
    }
    TaskStatus OnUpdate() override {
        nowState = newState.Value();
        return kSuccess;
    }
};
CT_TASK(ChangeCarState, Action);

// ---- Notifications and tree events -----------------------------------------------------------------

/// Posts a notification on the scene's centre, with the tree's transform as sender.
class PostNotification : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedString> messName;
    Var<SharedObject> sendObj;
    static void Describe(Type<PostNotification>& type) {
        type.Field("messName", &PostNotification::messName).Field("sendObj", &PostNotification::sendObj);
    }
    TaskStatus OnUpdate() override {
        const Ref<Object>& payload = sendObj.Value();
        NotificationCenter::DefaultCenter().PostNotification(&transform(), messName.Value(),
                                                             payload ? std::any(payload) : std::any());
        return kSuccess;
    }
};
CT_TASK(PostNotification, Action);

/// Sends a tree event to the tree of a transform; remembers the tree between runs.
class SendEventToTransForm : public Action {
public:
    Var<SharedTransform> targetTransform;
    Var<SharedString> eventName = std::string();
    Var<SharedVariable> argument1, argument2, argument3;
    static void Describe(Type<SendEventToTransForm>& type) {
        type.Field("targetTransform", &SendEventToTransForm::targetTransform)
            .Field("eventName", &SendEventToTransForm::eventName)
            .Field("argument1", &SendEventToTransForm::argument1)
            .Field("argument2", &SendEventToTransForm::argument2)
            .Field("argument3", &SendEventToTransForm::argument3);
    }
    void OnStart() override {
        if (Transform* t = targetTransform.Value().get()) behaviorTree = t->GetComponent<BehaviorTree>();
    }
    TaskStatus OnUpdate() override {
        BehaviorTree* tree = behaviorTree.get();
        if (!tree) return kFailure;
        std::any values[3];
        size_t n = Arguments(argument1, argument2, argument3, values);
        tree->SendEventArgs(eventName.Value(), std::span<const std::any>(values, n));
        return kSuccess;
    }
    void OnReset() override {
        targetTransform.Bind(nullptr);
        eventName.Reset(std::string());
    }

private:
    Ref<BehaviorTree> behaviorTree;
};
CT_TASK(SendEventToTransForm, Action);

/// Sends a tree event to the tree of every transform of a list, in list order.
class SendEventToTrList : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedTransformList> list;
    Var<SharedString> eventName = std::string();
    Var<SharedVariable> argument1, argument2, argument3;
    static void Describe(Type<SendEventToTrList>& type) {
        type.Field("list", &SendEventToTrList::list)
            .Field("eventName", &SendEventToTrList::eventName)
            .Field("argument1", &SendEventToTrList::argument1)
            .Field("argument2", &SendEventToTrList::argument2)
            .Field("argument3", &SendEventToTrList::argument3);
    }
    TaskStatus OnUpdate() override {
        const auto receivers = list.Value();  // a receiver may change the list
        std::any probe[3];
        const size_t n = Arguments(argument1, argument2, argument3, probe);
        for (const Ref<Transform>& r : receivers) {
            Transform* t = r.get();
            if (!t) continue;
            if (n == 1) Log::Info(t->name());
            behaviorTree = t->GetComponent<BehaviorTree>();
            BehaviorTree* tree = behaviorTree.get();
            if (!tree) continue;
            std::any values[3];
            Arguments(argument1, argument2, argument3, values);  // read anew for every receiver
            tree->SendEventArgs(eventName.Value(), std::span<const std::any>(values, n));
        }
        return kSuccess;
    }

private:
    Ref<BehaviorTree> behaviorTree;
};
CT_TASK(SendEventToTrList, Action);

/// Runs the tree assets it lists in its own place; its two fields are for the assets to bind.
class PeopleTreeEx : public TreeReference {
public:
    Var<SharedGameObject> Body;
    Var<SharedTransform> 战斗目标;  ///< the fight target
    static void Describe(Type<PeopleTreeEx>& type) {
        type.Field("Body", &PeopleTreeEx::Body).Field("战斗目标", &PeopleTreeEx::战斗目标);
    }
};
CT_TASK(PeopleTreeEx, TreeReference);

// ---- Effects ---------------------------------------------------------------------------------------

/// Blood on a body: an effect of "EffectPool" under it, turned a random whole number of degrees.
class AddBloodEffect : public Action {
public:
    Var<SharedGameObject> bloodEffect, body;
    static void Describe(Type<AddBloodEffect>& type) {
        type.Field("bloodEffect", &AddBloodEffect::bloodEffect).Field("body", &AddBloodEffect::body);
    }
    TaskStatus OnUpdate() override {
        GameObject* b = body.Value().get();
        if (!b) return kFailure;
        Transform* fx = SpawnEffect(bloodEffect.Value().get());
        if (!fx) return kFailure;
        fx->SetParent(&b->transform(), false);
        fx->SetLocalPosition(vec3(0));
        fx->SetLocalEulerAngles({0, static_cast<float>(Random::Range(0, 360)), 0});
        return kSuccess;
    }
};
CT_TASK(AddBloodEffect, Action);

/// A muzzle flash that follows the tree's "FirePoint" child, or the tree's object.
class AddFireeffect : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedGameObject> fire;
    static void Describe(Type<AddFireeffect>& type) { type.Field("fire", &AddFireeffect::fire); }
    TaskStatus OnUpdate() override {
        Transform* fx = SpawnEffect(fire.Value().get());
        FireEffect* effect = fx ? fx->GetComponent<FireEffect>() : nullptr;
        if (!effect) return kFailure;
        effect->target = &transform();
        for (Transform* child : transform().children())
            if (child->name() == "FirePoint") {
                effect->target = child;
                break;
            }
        return kSuccess;
    }
};
CT_TASK(AddFireeffect, Action);

/// A hit effect from a named pool, at a world position and facing a direction.
class AddShotHitEffect : public Action {
public:
    Var<SharedString> poolName = std::string();
    Var<SharedGameObject> spawnGameObject;
    Var<SharedVector3> spawnPositionOffset;  ///< the world position, in spite of the name
    Var<SharedVector3> spawnNormalOffset;    ///< the forward direction
    Var<SharedGameObject> spawnedGameObject;
    static void Describe(Type<AddShotHitEffect>& type) {
        type.Field("poolName", &AddShotHitEffect::poolName)
            .Field("spawnGameObject", &AddShotHitEffect::spawnGameObject)
            .Field("spawnPositionOffset", &AddShotHitEffect::spawnPositionOffset)
            .Field("spawnNormalOffset", &AddShotHitEffect::spawnNormalOffset)
            .Field("spawnedGameObject", &AddShotHitEffect::spawnedGameObject);
    }
    TaskStatus OnUpdate() override {
        GameObject* templ = spawnGameObject.Value().get();
        if (poolName.Value().empty() || !templ) return kFailure;
        ObjectPool* pool = ObjectPool::Find(poolName.Value());
        if (!pool) return kFailure;
        Transform* fx = pool->Spawn(templ->name());
        if (!fx) return kFailure;
        fx->SetPosition(spawnPositionOffset.Value());
        if (glm::length(spawnNormalOffset.Value()) > 0) fx->SetForward(spawnNormalOffset.Value());
        spawnedGameObject = Ref<GameObject>(&fx->gameObject());
        return kSuccess;
    }
    void OnReset() override {
        poolName.Reset(std::string());
        spawnGameObject.Bind(nullptr);
        spawnedGameObject.Bind(nullptr);
    }
};
CT_TASK(AddShotHitEffect, Action);

// ---- Values and vectors ----------------------------------------------------------------------------

/// Reads a named axis (touch controls, keys and mouse alike) into a float.
class InputAxieUpdate : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedFloat> inputValue;
    Var<SharedString> inputAxis;
    static void Describe(Type<InputAxieUpdate>& type) {
        type.Field("inputValue", &InputAxieUpdate::inputValue)
            .Field("inputAxis", &InputAxieUpdate::inputAxis);
    }
    TaskStatus OnUpdate() override {
        inputValue = VirtualInput::GetAxis(inputAxis.Value());
        return kSuccess;
    }
};
CT_TASK(InputAxieUpdate, Action);

/// The speeds an animator shows: forward speed, vertical speed and, in gun mode, the speed along
/// the body's right and forward directions.
class GetNowInfoToAnimator : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedFloat> finput, runspeed, nowSpeed, nowHSpeed, nowXSpeed, nowZSpeed;
    Var<SharedVector3> vecSpeed;  ///< world space, metres per second
    bool GunMode = false;
    static void Describe(Type<GetNowInfoToAnimator>& type) {
        type.Field("finput", &GetNowInfoToAnimator::finput)
            .Field("runspeed", &GetNowInfoToAnimator::runspeed)
            .Field("nowSpeed", &GetNowInfoToAnimator::nowSpeed)
            .Field("nowHSpeed", &GetNowInfoToAnimator::nowHSpeed)
            .Field("nowXSpeed", &GetNowInfoToAnimator::nowXSpeed)
            .Field("nowZSpeed", &GetNowInfoToAnimator::nowZSpeed)
            .Field("vecSpeed", &GetNowInfoToAnimator::vecSpeed)
            .Field("GunMode", &GetNowInfoToAnimator::GunMode);
    }
    TaskStatus OnUpdate() override {
        nowSpeed = runspeed.Value() * finput.Value();
        nowHSpeed = vecSpeed.Value().y;
        if (GunMode) {
            nowXSpeed = glm::dot(transform().right(), vecSpeed.Value());
            nowZSpeed = glm::dot(transform().forward(), vecSpeed.Value());
        }
        return kSuccess;
    }
};
CT_TASK(GetNowInfoToAnimator, Action);

/// The unit direction from one object to a transform.
class GetDirFromFireDate : public Action {
public:
    Var<SharedTransform> target;
    Var<SharedGameObject> original;
    Var<SharedVector3> dir;
    static void Describe(Type<GetDirFromFireDate>& type) {
        type.Field("target", &GetDirFromFireDate::target)
            .Field("original", &GetDirFromFireDate::original)
            .Field("dir", &GetDirFromFireDate::dir);
    }
    TaskStatus OnUpdate() override {
        Transform* t = target.Value().get();
        GameObject* o = original.Value().get();
        if (!t || !o) return kFailure;
        vec3 d = t->position() - o->transform().position();
        dir = glm::length(d) > 0 ? glm::normalize(d) : vec3(0);
        return kSuccess;
    }
};
CT_TASK(GetDirFromFireDate, Action);

/// The unit direction of a round from the muzzle `original` through the aim point `target`: to
/// the spot under the crosshair when the player's camera shows that aim point, else straight to
/// the aim point, as `GetDirFromFireDate` does; then strayed within the gun's `spread`.
class GetShotDirFromView : public Action {
public:
    Var<SharedTransform> target, shooter;
    Var<SharedGameObject> original;
    Var<SharedVector3> dir;
    float range = 80;               ///< metres beyond the aim point
    Var<SharedFloat> spread = 0.f;  ///< degrees: the half-angle of the cone a round may stray in
    static void Describe(Type<GetShotDirFromView>& type) {
        type.Field("target", &GetShotDirFromView::target)
            .Field("shooter", &GetShotDirFromView::shooter)
            .Field("original", &GetShotDirFromView::original)
            .Field("dir", &GetShotDirFromView::dir)
            .Field("range", &GetShotDirFromView::range)
            .Field("spread", &GetShotDirFromView::spread);
    }
    TaskStatus OnUpdate() override {
        Transform* t = target.Value().get();
        GameObject* o = original.Value().get();
        if (!t || !o) return kFailure;
        const vec3 to = ShotTargetPoint(*t, shooter.Value().get(), CrosshairCamera(*t), range);
        const vec3 d = to - o->transform().position();
        dir = glm::length(d) > 0 ? Scatter(glm::normalize(d), spread.Value()) : vec3(0);
        return kSuccess;
    }
};
CT_TASK(GetShotDirFromView, Action);

/// A ray from a transform: its world position and forward direction.
class GetRayInfoFromTransfrom : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedTransform> target;
    Var<SharedVector3> vec1, vec2;
    static void Describe(Type<GetRayInfoFromTransfrom>& type) {
        type.Field("target", &GetRayInfoFromTransfrom::target)
            .Field("vec1", &GetRayInfoFromTransfrom::vec1)
            .Field("vec2", &GetRayInfoFromTransfrom::vec2);
    }
    TaskStatus OnUpdate() override {
        Transform* t = target.Value().get();
        if (!t) return kFailure;
        vec1 = t->position();
        vec2 = t->forward();
        return kSuccess;
    }
};
CT_TASK(GetRayInfoFromTransfrom, Action);

/// Moves a float towards a target at a speed per second of game time, never past it.
class BD_FloatMoveToward : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedFloat> Speed, ChangedTarget, Target;
    static void Describe(Type<BD_FloatMoveToward>& type) {
        type.Field("Speed", &BD_FloatMoveToward::Speed)
            .Field("ChangedTarget", &BD_FloatMoveToward::ChangedTarget)
            .Field("Target", &BD_FloatMoveToward::Target);
    }
    TaskStatus OnUpdate() override {
        ChangedTarget = MoveTowards(ChangedTarget.Value(), Target.Value(), Speed.Value() * Time::Delta());
        return kSuccess;
    }
};
CT_TASK(BD_FloatMoveToward, Action);

/// A component of a vector; with several chosen, the last (x, then y, then z) wins.
class BD_GetFloatFromVec3 : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedVector3> Vec3;
    Var<SharedFloat> target;
    bool x = false, y = false, z = false;
    static void Describe(Type<BD_GetFloatFromVec3>& type) {
        type.Field("Vec3", &BD_GetFloatFromVec3::Vec3)
            .Field("target", &BD_GetFloatFromVec3::target)
            .Field("x", &BD_GetFloatFromVec3::x)
            .Field("y", &BD_GetFloatFromVec3::y)
            .Field("z", &BD_GetFloatFromVec3::z);
    }
    TaskStatus OnUpdate() override {
        const bool pick[] = {x, y, z};
        for (int i = 0; i < 3; ++i)
            if (pick[i]) target = Vec3.Value()[i];
        return kSuccess;
    }
};
CT_TASK(BD_GetFloatFromVec3, Action);

/// Replaces chosen components of a vector, from another vector or from three floats.
class SetVector3Only : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedVector3> toSetVec3, setVec3;
    Var<SharedFloat> nx, ny, nz;
    bool useVec = true, x = false, y = false, z = false;
    static void Describe(Type<SetVector3Only>& type) {
        type.Field("toSetVec3", &SetVector3Only::toSetVec3)
            .Field("setVec3", &SetVector3Only::setVec3)
            .Field("nx", &SetVector3Only::nx)
            .Field("ny", &SetVector3Only::ny)
            .Field("nz", &SetVector3Only::nz)
            .Field("useVec", &SetVector3Only::useVec)
            .Field("x", &SetVector3Only::x)
            .Field("y", &SetVector3Only::y)
            .Field("z", &SetVector3Only::z);
    }
    TaskStatus OnUpdate() override {
        const bool pick[] = {x, y, z};
        const Var<SharedFloat>* floats[] = {&nx, &ny, &nz};
        for (int i = 0; i < 3; ++i) {
            if (!pick[i]) continue;
            vec3 v = toSetVec3.Value();  // `setVec3` may be the same variable
            v[i] = useVec ? setVec3.Value()[i] : floats[i]->Value();
            toSetVec3 = v;
        }
        return kSuccess;
    }
};
CT_TASK(SetVector3Only, Action);

/// Lets the hand go and empties an object variable.
class SetGameObjectEmpty : public Action {
public:
    Var<SharedGameObject> gameObj;
    Var<SharedObject> ik;  ///< holds a SetIKPosition
    static void Describe(Type<SetGameObjectEmpty>& type) {
        type.Field("gameObj", &SetGameObjectEmpty::gameObj).Field("ik", &SetGameObjectEmpty::ik);
    }
    TaskStatus OnUpdate() override {
        auto* hand = dynamic_cast<SetIKPosition*>(ik.Value().get());
        if (!hand) return kFailure;
        hand->target = nullptr;
        gameObj = Ref<GameObject>();
        return kSuccess;
    }
};
CT_TASK(SetGameObjectEmpty, Action);

class SetColliderDisable : public Action {};
CT_TASK(SetColliderDisable, Action);

/// A wait whose length is a variable, counted down in the variable itself.
class WaitByFloat : public Action {
public:
    Var<SharedFloat> waitTime = 1.f;  ///< seconds left
    static void Describe(Type<WaitByFloat>& type) { type.Field("waitTime", &WaitByFloat::waitTime); }
    TaskStatus OnUpdate() override {
        waitTime = waitTime.Value() - Time::Delta();
        return waitTime.Value() <= 0 ? kSuccess : TaskStatus::Running;
    }
    void OnReset() override { waitTime.Reset(1.f); }
};
CT_TASK(WaitByFloat, Action);

/// Arithmetic on two floats. For Add and Subtract the second operand is scaled by the frame's game
/// time unless `useDeltaTime` is set (the flag reads the other way round, as the assets have it).
class FloatOperatorEx : public Action {
public:
    FloatOperation operation = FloatOperation::Add;
    Var<SharedFloat> float1, float2, storeResult;
    bool useDeltaTime = false;
    static void Describe(Type<FloatOperatorEx>& type) {
        type.Field("operation", &FloatOperatorEx::operation)
            .Field("float1", &FloatOperatorEx::float1)
            .Field("float2", &FloatOperatorEx::float2)
            .Field("storeResult", &FloatOperatorEx::storeResult)
            .Field("useDeltaTime", &FloatOperatorEx::useDeltaTime);
    }
    TaskStatus OnUpdate() override {
        // Only a sum or a difference is a rate; the other operations take the operand as it is.
        const bool rate = operation == FloatOperation::Add || operation == FloatOperation::Subtract;
        const float b = rate && !useDeltaTime ? float2.Value() * Time::Delta() : float2.Value();
        storeResult = ApplyFloatOperation(operation, float1.Value(), b);
        return kSuccess;
    }
    void OnReset() override {
        operation = FloatOperation::Add;
        float1 = 0.f;
        float2 = 0.f;
        storeResult = 0.f;
    }
};
CT_TASK(FloatOperatorEx, Action);

}  // namespace ct
