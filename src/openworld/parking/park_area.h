#pragma once
// Parking bays of an open-world level. A bay is a trigger volume with a trigger along each of its
// four edges and one in its middle; every car that can park carries a child collider named
// "ParkCube". While the driven car is in the bay the rule knows it (the leave button's image goes
// off); once the car stands still in the middle, touching no edge, the bay removes itself, which is
// what a mission step waiting for it sees.
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

class Collider;

/// Counts the "ParkCube" colliders inside it.
class ParkTriger : public Component {
public:
    int hitCount = 0;
    Ref<Transform> target;  ///< the last "ParkCube" that came in; none after one leaves

    static void Describe(Type<ParkTriger>& type);

private:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

/// The progress bar of a bay.
class ParkInfo : public Component {
public:
    Ref<Image> bar;  ///< filled image

    void SetBar(float t);

    static void Describe(Type<ParkInfo>& type);
};

class ParkArea : public Component {
public:
    std::vector<Ref<ParkTriger>> Sides;  ///< the four edges
    Ref<ParkTriger> center;
    float targetSpeed = 0;  ///< metres per second, horizontal, of the car in the middle
    Ref<ParkInfo> bar;

    static void Describe(Type<ParkArea>& type);

private:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnFrame() override;
    void SetInPark(Collider& other, bool in);
};

/// Scrolls its renderer's texture sideways: the moving stripes of a bay's marker.
class ParkTextrues : public Component {
public:
    vec2 vec{0};      ///< texture offset, u and v
    float speed = 1;  ///< offset units per second
    Color color = Color::White();

    static void Describe(Type<ParkTextrues>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace ct
