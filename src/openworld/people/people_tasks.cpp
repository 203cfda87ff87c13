// The people's own tree actions.
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/tree/task.h"

namespace ct {

/// Kept for the tree assets; loads nothing.
class LoadPeopleData : public Action {
public:
    static constexpr const char* category = "Qerv";
};
CT_TASK(LoadPeopleData, Action);

/// A random point on the level circle of radius `Distance` round a target.
class NPCCreatPosFromTarget : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedTransform> target;
    Var<SharedVector3> newPosition;
    Var<SharedFloat> Distance;
    static void Describe(Type<NPCCreatPosFromTarget>& type) {
        type.Field("target", &NPCCreatPosFromTarget::target)
            .Field("newPosition", &NPCCreatPosFromTarget::newPosition)
            .Field("Distance", &NPCCreatPosFromTarget::Distance);
    }
    // Turns the target's forward by a random whole number of degrees about the world's up axis.
    // With forward (0, 0, 1), Distance 5 and an angle of 90, the offset is (5, 0, 0). The turn
    // keeps forward's height component, so the point is level with a target whose forward is
    // level.
    TaskStatus OnUpdate() override {
        Transform* t = target.Value().get();
        if (!t) return TaskStatus::Failure;
        const float a = static_cast<float>(Random::Range(0, 360));
        newPosition = t->position() +
                      glm::angleAxis(glm::radians(a), vec3(0, 1, 0)) * (t->forward() * Distance.Value());
        return TaskStatus::Success;
    }
};
CT_TASK(NPCCreatPosFromTarget, Action);

/// One tick of a run towards a position, while the fire target follows the fight target.
class NPCGunModeMove : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedFloat> runSpeed;
    Var<SharedVector3> VecSpeed;
    Var<SharedVector3> targetPosition;
    // Measured on the ground plane; a difference in height does not count.
    Var<SharedFloat> arriveDistance;
    Var<SharedTransform> fightTarget;
    // Added in world axes; it does not turn with the fight target.
    Var<SharedVector3> offset;
    Var<SharedTransform> fireTarget;
    static void Describe(Type<NPCGunModeMove>& type) {
        type.Field("runSpeed", &NPCGunModeMove::runSpeed)
            .Field("VecSpeed", &NPCGunModeMove::VecSpeed)
            .Field("targetPosition", &NPCGunModeMove::targetPosition)
            .Field("arriveDistance", &NPCGunModeMove::arriveDistance)
            .Field("fightTarget", &NPCGunModeMove::fightTarget)
            .Field("offset", &NPCGunModeMove::offset)
            .Field("fireTarget", &NPCGunModeMove::fireTarget);
    }
    TaskStatus OnUpdate() override {
        Transform* fight = fightTarget.Value().get();
        if (!fight) return TaskStatus::Failure;
        // Moved before the arrival and body checks, so the aim keeps following the fight target
        // even when the person has arrived and no longer runs.
        if (Transform* fire = fireTarget.Value().get()) fire->SetPosition(fight->position() + offset.Value());
        vec3 v = targetPosition.Value() - transform().position();
        v.y = 0;
        // Returning here also protects the normalize below: a zero vector, which has no direction,
        // never gets that far while the distance is 0 or more. The velocity is left as it was, and
        // the status is the same as for a tick that still runs.
        if (glm::length(v) <= arriveDistance.Value()) return TaskStatus::Success;
        Rigidbody* body = gameObject().GetComponent<Rigidbody>();
        if (!body) return TaskStatus::Failure;
        v = glm::normalize(v) * runSpeed.Value();
        // Keeps the body's own vertical speed so that falling goes on undisturbed. For a way of
        // (3, 0, 4) and a speed of 10, the result is (6, current y, 8).
        VecSpeed = vec3(v.x, body->velocity().y, v.z);
        body->SetVelocity(VecSpeed.Value());
        return TaskStatus::Success;
    }
};
CT_TASK(NPCGunModeMove, Action);

}  // namespace ct
