#pragma once
// Development aids of the vehicle scenes: gates that a vehicle drives or flies through, and a watch
// that a playtest reads to tell whether a vehicle stayed upright and where it went.
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"

namespace ct {

/// A trigger that notes the first vehicle (a body with a car or helicopter controller) to pass
/// through it, and then hides its flag.
class CourseGate : public Component {
public:
    Ref<GameObject> flag;
    bool passed = false;

    static void Describe(Type<CourseGate>& type);

private:
    void OnTriggerEnter(Collider& other) override;
};

/// Follows its object's body: where it is, how fast it goes, and how far it ever leaned.
class TiltWatch : public Component {
public:
    vec3 position{0};    ///< world, metres
    float speed = 0;     ///< metres per second
    float lowestUp = 1;  ///< the lowest height of the object's up direction seen: 1 level, 0 on its side
    float highest = 0;   ///< the highest world y seen, metres

    static void Describe(Type<TiltWatch>& type);

private:
    void OnStart() override;
    void OnStep() override;
};

}  // namespace ct
