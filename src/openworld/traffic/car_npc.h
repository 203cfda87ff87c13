#pragma once
// The traffic car's binder: gives the car its behaviour tree "BT/carnpc", pushes its settings into the
// tree's variables and registers the car with the population spawner. The tree drives the car.
#include <vector>

#include "openworld/tree/state_enum.h"
#include "platform/scene/game_object.h"

namespace ct {

class BehaviorTree;

class CARNPC : public Component {
public:
    float maxSpeed = 15;  ///< metres per second
    float nowSpeed = 15;
    float addSpeed = 5;  ///< metres per second²
    float steerSpeed = 3;
    Ref<Transform> target;                     ///< the road point driven to
    Ref<Transform> fDetect, rDetect, lDetect;  ///< front, right and left obstacle sensors
    bool advanced = false;                     ///< the tree steers round obstacles
    bool noDriver = false;
    float hp = 300;
    StateEnum::CarState state = StateEnum::CarState::行驶;
    /// Registered with the population spawner, whose sensor may return the car to its pool.
    bool autoCull = true;
    std::vector<Ref<Transform>> wheels;
    /// Names the "EffectPool" template the tree spawns over the bonnet of a wreck (an inactive
    /// child of that name, as a gun names its impact).
    Ref<GameObject> wreckEffect;
    Ref<BehaviorTree> bt;

    /// Tags the object "Car", pushes the fields into the tree and registers the car.
    void LoadData();

    static void Describe(Type<CARNPC>& type);

private:
    void OnCreate() override;
    void OnDisable() override;
};

}  // namespace ct
