// The hero's own tree actions: his list of guns, aiming, the body's speed vector, gravity and moving.
#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_manager.h"
#include "openworld/ik/set_ik_position.h"
#include "openworld/tree/shared_kinds.h"
#include "platform/core/time.h"
#include "platform/input/controls.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/tree/task.h"

namespace ct {

namespace {
constexpr TaskStatus kSuccess = TaskStatus::Success, kFailure = TaskStatus::Failure;

Rigidbody* BodyOf(const Var<SharedGameObject>& body) {
    GameObject* o = body.Value().get();
    return o ? o->GetComponent<Rigidbody>() : nullptr;
}
}  // namespace

/// Puts the held gun away for good, lets the left hand go, and appends the keys of the unlocked guns
/// to the list (which it does not clear).
class HeroDataLoad : public Action {
public:
    Var<SharedStringList> gunList;
    Var<SharedObject> ik;  ///< holds the left hand's SetIKPosition
    Var<SharedGameObject> gun;
    static void Describe(Type<HeroDataLoad>& type) {
        type.Field("gunList", &HeroDataLoad::gunList)
            .Field("ik", &HeroDataLoad::ik)
            .Field("gun", &HeroDataLoad::gun);
    }
    TaskStatus OnUpdate() override {
        if (GameObject* held = gun.Value().get()) Object::Destroy(held);
        if (auto* hand = dynamic_cast<SetIKPosition*>(ik.Value().get())) hand->target = nullptr;
        if (!gunList.IsBound()) return kFailure;
        if (!gunList.Value()) gunList = std::make_shared<StringList>();
        const auto& list = gunList.Value();
        if (const auto* keys = Main::Sington().GetKeysBySchema("Guns"))
            for (const std::string& key : *keys) {
                auto record = std::make_shared<QDXGunsData>();
                DictionaryExtensions::TryGetCustom(Main::Sington().GetGameDate(), key, record);
                if (record->isunlcok) list->push_back(record->Key());
            }
        return kSuccess;
    }
};
CT_TASK(HeroDataLoad, Action);

/// One aim step: the look input turns the aim point about the aim origin, the owner turns to face it
/// on the level, and the elevation is kept within the limits. `angle` is the elevation as 0…1 with
/// level aim at 0.5, measured before the limits apply.
class HeroShootViewDeal : public Action {
public:
    Var<SharedTransform> aimingPointTarget, originalPoint;
    Var<SharedFloat> angle;
    std::string XAxis = "Mouse X", YAxis = "Mouse Y";  ///< named axes
    float speed = 10;                                  ///< degrees per second per unit of input
    float maxLimit = 30, minLimit = -20;               ///< degrees of elevation
    Var<SharedBool> IsNpc;

    static void Describe(Type<HeroShootViewDeal>& type) {
        type.Field("aimingPointTarget", &HeroShootViewDeal::aimingPointTarget)
            .Field("originalPoint", &HeroShootViewDeal::originalPoint)
            .Field("angle", &HeroShootViewDeal::angle)
            .Field("XAxis", &HeroShootViewDeal::XAxis)
            .Field("YAxis", &HeroShootViewDeal::YAxis)
            .Field("speed", &HeroShootViewDeal::speed)
            .Field("maxLimit", &HeroShootViewDeal::maxLimit)
            .Field("minLimit", &HeroShootViewDeal::minLimit)
            .Field("IsNpc", &HeroShootViewDeal::IsNpc);
    }
    TaskStatus OnUpdate() override {
        Transform *aim = aimingPointTarget.Value().get(), *origin = originalPoint.Value().get();
        if (!aim || !origin) return kFailure;
        Transform& owner = transform();
        if (!IsNpc.Value()) {
            const float dt = Time::Delta();
            const float x = XAxis.empty() ? 0 : VirtualInput::GetAxis(XAxis);
            const float y = YAxis.empty() ? 0 : VirtualInput::GetAxis(YAxis);
            aim->RotateAround(origin->position(), origin->up(), x * speed * dt);
            aim->RotateAround(origin->position(), -origin->right(), y * speed * dt);
        }

        point1 = aim->position();
        point1.y = owner.position().y;
        vec3 ahead = point1 - owner.position();
        if (glm::length(ahead) > 1e-5f) {
            aim->SetParent(owner.parent(), true);
            owner.SetForward(glm::normalize(ahead));
            aim->SetParent(&owner, true);
        }

        const vec3 toAim = aim->position() - origin->position();
        angleSave = glm::length(toAim) > 0 ? Angle(owner.forward(), glm::normalize(toAim)) : 0;
        if (aim->position().y < origin->position().y) angleSave = -angleSave;
        if (angleSave > maxLimit) PlaceOnLimit(*aim, *origin, maxLimit);
        if (angleSave < minLimit) PlaceOnLimit(*aim, *origin, minLimit);
        angle = angleSave * 0.0111111f + 0.5f;
        return kSuccess;
    }

private:
    static void PlaceOnLimit(Transform& aim, const Transform& origin, float limit) {
        const float d = glm::distance(aim.position(), origin.position());
        aim.SetPosition(origin.position() + origin.forward() * d);
        aim.RotateAround(origin.position(), -origin.right(), limit);
        vec3 local = aim.localPosition();
        aim.SetLocalPosition({0, local.y, local.z});
    }
    vec3 point1{0};
    float angleSave = 0;  ///< degrees of elevation, up positive
};
CT_TASK(HeroShootViewDeal, Action);

/// The body's speed vector from the input: forward by `fInpute`, and in gun mode sideways by
/// `rInpute` without turning; otherwise `rInpute` turns the body.
class CharacterSpeedDeal : public Action {
public:
    Var<SharedFloat> fInpute, rInpute, runSpeed, angleSpeed;
    Var<SharedVector3> vecSpeed, rotateSpeed;  ///< metres per second, degrees per second
    Var<SharedGameObject> body;
    bool isGunMode = false;
    static void Describe(Type<CharacterSpeedDeal>& type) {
        type.Field("fInpute", &CharacterSpeedDeal::fInpute)
            .Field("rInpute", &CharacterSpeedDeal::rInpute)
            .Field("runSpeed", &CharacterSpeedDeal::runSpeed)
            .Field("angleSpeed", &CharacterSpeedDeal::angleSpeed)
            .Field("vecSpeed", &CharacterSpeedDeal::vecSpeed)
            .Field("rotateSpeed", &CharacterSpeedDeal::rotateSpeed)
            .Field("body", &CharacterSpeedDeal::body)
            .Field("isGunMode", &CharacterSpeedDeal::isGunMode);
    }
    void OnStart() override { rigidbody = BodyOf(body); }
    TaskStatus OnUpdate() override {
        Rigidbody* rb = rigidbody.get();
        if (!rb) return kFailure;
        const Transform& t = rb->transform();
        vec3 v{0, rb->velocity().y, 0};
        v += t.forward() * fInpute.Value() * runSpeed.Value();
        if (isGunMode) {
            v += t.right() * rInpute.Value() * runSpeed.Value();
            rotateSpeed = vec3(0);
        } else {
            rotateSpeed = vec3(0, rInpute.Value() * angleSpeed.Value(), 0);
        }
        vecSpeed = v;
        return kSuccess;
    }

private:
    Ref<Rigidbody> rigidbody;
};
CT_TASK(CharacterSpeedDeal, Action);

/// Adds gravity to the speed vector; the sign comes from the variable.
class CharacterGravityDeal : public Action {
public:
    Var<SharedFloat> gravity;  ///< metres per second², negative pulls down
    Var<SharedVector3> vecSpeed;
    static void Describe(Type<CharacterGravityDeal>& type) {
        type.Field("gravity", &CharacterGravityDeal::gravity)
            .Field("vecSpeed", &CharacterGravityDeal::vecSpeed);
    }
    TaskStatus OnUpdate() override {
        vec3 v = vecSpeed.Value();
        v.y += gravity.Value() * Time::Delta();
        vecSpeed = v;
        return kSuccess;
    }
};
CT_TASK(CharacterGravityDeal, Action);

/// Moves the body's rigid body by the speed vector over the frame, as a physics move.
class HeroMove : public Action {
public:
    Var<SharedGameObject> body;
    Var<SharedVector3> speed;  ///< world space, metres per second
    static void Describe(Type<HeroMove>& type) {
        type.Field("body", &HeroMove::body).Field("speed", &HeroMove::speed);
    }
    void OnStart() override { rigibody = BodyOf(body); }
    TaskStatus OnUpdate() override {
        Rigidbody* rb = rigibody.get();
        if (!rb) return kFailure;
        rb->MovePosition(rb->position() + speed.Value() * Time::Delta());
        return kSuccess;
    }

private:
    Ref<Rigidbody> rigibody;
};
CT_TASK(HeroMove, Action);

}  // namespace ct
