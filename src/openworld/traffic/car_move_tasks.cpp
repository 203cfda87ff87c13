// The traffic car's driving steps: follow the road points, and, in the advanced form, swerve away
// from what the sensors see. Both move the car's body directly (velocity and yaw rate) and hand the
// car on from point to point; they run until the tree stops them.
#include <cmath>

#include "openworld/traffic/path_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/tree/task.h"

namespace ct {

namespace {
/// Within this horizontal distance (metres) of its road point a car takes the next one.
constexpr float kReachDistance = 5;
/// How far from a dead end (metres) the start of a lane back may lie.
constexpr float kTurnRoundReach = 15;
}  // namespace

/// What both drives share: the fields, the speed and steering, and the hand-on from point to point.
class CarDrive : public Action {
public:
    static constexpr const char* category = "Qerv";
    Var<SharedGameObject> carBody;
    Var<SharedFloat> maxSpeed = 10.f;    ///< metres per second
    Var<SharedFloat> addSpeed = 10.f;    ///< metres per second²
    Var<SharedFloat> nowSpeed = 0.f;     ///< written back every tick
    Var<SharedFloat> steerSpeed = 10.f;  ///< steering angle (radians) to yaw rate (radians per second)
    Var<SharedTransform> target;

    static void Describe(Type<CarDrive>& type) {
        type.Field("carBody", &CarDrive::carBody)
            .Field("maxSpeed", &CarDrive::maxSpeed)
            .Field("addSpeed", &CarDrive::addSpeed)
            .Field("nowSpeed", &CarDrive::nowSpeed)
            .Field("steerSpeed", &CarDrive::steerSpeed)
            .Field("target", &CarDrive::target);
    }

    void OnStart() override {
        GameObject* car = carBody.Value().get();
        body_ = car ? car->GetComponent<Rigidbody>() : nullptr;
        car_ = car ? &car->transform() : nullptr;
    }

    TaskStatus OnUpdate() override = 0;

    /// Steps 1 to 3: speed, velocity and steering. False when the car or its body is missing.
    bool Drive() {
        Rigidbody* body = body_.get();
        Transform* car = car_.get();
        if (!body || !car) return false;
        nowSpeed = MoveTowards(nowSpeed.Value(), maxSpeed.Value(), addSpeed.Value() * Time::Delta());
        const vec3 v = car->forward() * nowSpeed.Value();
        body->SetVelocity({v.x, body->velocity().y, v.z});
        Transform* goal = target.Value().get();
        if (!goal) return true;
        const vec3 p = car->InverseTransformPoint(goal->position());
        if (p.z >= 0) {
            const float angle = std::atan(p.x / p.z);
            if (!std::isnan(angle)) {
                angleMove_ = angle;
                body->SetAngularVelocity({0, angle * steerSpeed.Value(), 0});
            }
        } else {
            body->SetAngularVelocity({0, steerSpeed.Value(), 0});
        }
        return true;
    }

    /// Step 4: within reach of the road point, the next one; at a road's last point, one of the roads
    /// that follow it. A last point with no road after it is a dead end: the car turns round onto the
    /// nearest road that starts there (the lane back), or else back to its own road's first point,
    /// instead of being left without a target.
    void NextPoint() {
        Transform* goal = target.Value().get();
        Transform* car = car_.get();
        if (!goal || !car) return;
        vec3 d = goal->position() - car->position();
        d.y = 0;
        if (glm::length(d) > kReachDistance) return;
        QervTriger* point = goal->GetComponent<QervTriger>();
        if (!point) return;
        trigerSave_ = point;
        QervTriger* next = nullptr;
        if (point->islast) {
            next = point->GetConnnect();
            if (next) Log::Debug("{}: turns onto {}", car->name(), next->transform().Path());
            if (!next) next = TurnRound(*point);
        } else {
            next = point->next.get();
        }
        if (next) target = Ref<Transform>(&next->transform());
    }

    /// The first point of another road near the player that lies nearest to a dead end; the road's
    /// own first point when there is none within reach.
    static QervTriger* TurnRound(QervTriger& end) {
        QervTriger* best = end.next.get();
        float bestDistance = kTurnRoundReach;
        const vec3 at = end.transform().position();
        if (QervPathSystem* system = QervPathSystem::Single())
            for (const Ref<QervRoad>& r : system->activeRoad) {
                QervRoad* road = r.get();
                QervTriger* start = road && road != end.belongRoad.get() ? road->GetFristTriger() : nullptr;
                if (!start) continue;
                const float d = glm::distance(start->transform().position(), at);
                if (d < bestDistance) {
                    best = start;
                    bestDistance = d;
                }
            }
        if (best)
            Log::Debug("{}: a dead end; turns round to {}", end.transform().Path(), best->transform().Path());
        return best;
    }

protected:
    Ref<Rigidbody> body_;
    Ref<Transform> car_;
    Ref<QervTriger> trigerSave_;
    float angleMove_ = 0;
};
CT_TASK(CarDrive, Action);

/// Follows the road points and spins the wheels.
class EasyCarMove : public CarDrive {
public:
    Var<SharedTransformList> wheels;

    static void Describe(Type<EasyCarMove>& type) { type.Field("wheels", &EasyCarMove::wheels); }

    TaskStatus OnUpdate() override {
        if (!Drive()) return TaskStatus::Running;
        NextPoint();
        const float turn = nowSpeed.Value() * 100 * Time::Delta();
        for (const Ref<Transform>& w : wheels.Value())
            if (Transform* t = w.get()) t->Rotate({turn, 0, 0});
        return TaskStatus::Running;
    }
};
CT_TASK(EasyCarMove, CarDrive);

/// The same drive, turning away from obstacles: left for one ahead or on the right, right for one on
/// the left (which wins). It spins no wheels.
class AdvancedCarMove : public CarDrive {
public:
    Var<SharedBool> fhit, rhit, lhit;

    static void Describe(Type<AdvancedCarMove>& type) {
        type.Field("fhit", &AdvancedCarMove::fhit)
            .Field("rhit", &AdvancedCarMove::rhit)
            .Field("lhit", &AdvancedCarMove::lhit);
    }

    TaskStatus OnUpdate() override {
        if (!Drive()) return TaskStatus::Running;
        Rigidbody* body = body_.get();
        if (fhit.Value() || rhit.Value()) body->SetAngularVelocity({0, -steerSpeed.Value(), 0});
        if (lhit.Value()) body->SetAngularVelocity({0, steerSpeed.Value(), 0});
        NextPoint();
        return TaskStatus::Running;
    }
};
CT_TASK(AdvancedCarMove, CarDrive);

}  // namespace ct
