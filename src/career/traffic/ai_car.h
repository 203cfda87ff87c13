#pragma once
// A traffic car on a road spline. It steers towards a target a few metres ahead on its road, takes one
// of the roads that follow at the road's end, and is knocked out of its lane by the bus or by whatever
// gets in front of it. Far from the bus the traffic centre turns it into a ghost: hidden, without
// collision, and advanced along its roads by the real time that passed between the centre's visits.
#include <vector>

#include "career/traffic/traffic_marks.h"
#include "platform/physics/physics_types.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"
#include "platform/spline/spline.h"

namespace ct {

class AICar : public Component {
public:
    Ref<Spline> path;
    float nowTF = 0;         ///< parameter on `path` of the current target
    float speed = 3;         ///< metres per second
    float steerSpeed = 100;  ///< degrees per second per radian of heading error
    int dir = 1;
    bool isRun = true;        ///< driving (false while knocked)
    vec3 targetPosition{0};   ///< world point the car steers to
    float totleDistance = 0;  ///< metres: length of `path`
    float nowDistance = 0;    ///< metres from the start of `path` to the current target
    float stepDistance = 3;   ///< metres between targets
    bool isGhost = false;
    Ref<GameObject> carModel;  ///< the visible model
    double lastTime = 0;       ///< real seconds since start of the last ghost step
    int triggerNumber = 0;     ///< solid bodies inside the car's trigger
    int groundLayer = 1;       ///< layer mask that counts as ground for ReBack
    int Vehicle = 0;           ///< layer mask, kept for scene data
    std::vector<Ref<Transform>> wheels;

    /// Whether the traffic centre marks it on screen.
    bool debug() const { return debug_.on(); }
    void SetDebug(bool on) { debug_.Set(on); }

    /// Sets `nowTF` from `nowDistance` and returns the road's point there.
    vec3 NowPosition();
    void SetGhost(bool ghost);
    void GhostMove();
    void GetNextTarget();
    void GetNextPath();
    void ReBack();
    /// While the car waits for traffic cars only: drops those that turned into ghosts, and drives on
    /// when it is the first of a loop of cars that wait for each other.
    void CheckWaitingLoop();
    /// Puts the car on `path` at `nowTF`, as when it is created. The centre calls it once it has set both.
    void Place();

    static void Describe(Type<AICar>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    /// Stands the car 0.01 of the road further on, facing along it, and aims at where it stands.
    void StandOnRoad();
    /// The road to take after `path`: one that its end lists, else the nearest road that starts close to
    /// its end (a dead end turns the car round into the lane beside it); none when there is neither.
    Spline* FollowingRoad() const;
    void SetBodyDynamic(bool dynamic, vec3 velocity);
    /// Traffic cars that stand in each other's way round a loop (two nose to nose in a crossing, or a
    /// ring of them) would wait for ever: the one of the loop that has waited longest drives on.
    bool FirstOfWaitingLoop() const;
    bool placed_ = false;
    TrafficMark debug_;
    std::vector<Ref<AICar>> blockers_;  ///< traffic cars whose bodies are inside the trigger
    double blockedSince_ = 0;           ///< game seconds when the trigger last filled
};

}  // namespace ct
