#pragma once
// Small helpers on the vehicles and zones of the parking levels: the ride triggers that put the hero
// into a car and out of it behind a screen fade, a control switch, a settling aid for freshly placed
// cars, a wheel guard, the brake and turn lights, a developer speed readout, and the designer's
// random pick of a level's stops and final point.
#include <vector>

#include "foundation/notification/notification_center.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class VehicleController;
class Rigidbody;
class WheelCollider;
class SpriteRenderer;

/// Keys V and C get the hero into `car` and out of it, at the dark point of a screen fade.
class RideTriger : public Component {
public:
    Ref<GameObject> car;
    bool havePeople = false;  ///< something stands in the trigger

    /// At the fade's dark point: the car takes input; "RideCar" is posted.
    void DoRide();
    /// The car stops taking input; "UnRideCar" is posted.
    void DoUnRide();
    /// The trigger named by the data of a "RideCar" or "UnRideCar" notification, or none.
    static const RideTriger* FromNotification(const Notification& n);

    static void Describe(Type<RideTriger>& type);

private:
    void OnFrame() override;
    void OnTriggerEnter(Collider&) override { havePeople = true; }
    void OnTriggerExit(Collider&) override { havePeople = false; }
};

/// The same trigger at a door one climbs into.
class GoUpTriger : public RideTriger {
public:
    static void Describe(Type<GoUpTriger>&) {}
};

/// Control switch of the vehicle on its object, for scene-data buttons.
class CarInOut : public Component {
public:
    void UseCar();
    /// Stops the car sliding on (vertical speed kept) and takes its control away.
    void NoUseCar();
    static void Describe(Type<CarInOut>& type);
};

/// Holds a freshly placed car still for half a second whenever it appears, so it settles first.
class CarStandCtrl : public Component {
public:
    void SetNoKinematic();
    static void Describe(Type<CarStandCtrl>& type);

private:
    void OnEnable() override;
};

/// Cycles the wheel colliders once a body turns dynamic again, so they take up the ground afresh.
class RigidbodyisKinematicChecker : public Component {
public:
    Ref<Rigidbody> targetRigidbody;
    std::vector<Ref<WheelCollider>> wheels;
    float freshInterval = 1;
    bool preIskinematicState = false;

    void EnableWheels();
    static void Describe(Type<RigidbodyisKinematicChecker>& type);

private:
    void OnReset() override;
    void OnFrame() override;
};

/// A brake or turn light: it glows while the e-brake is held, or while driving and steering to its side.
class BackLight : public Component {
public:
    Ref<VehicleController> targetCar;
    Ref<SpriteRenderer> sprender;
    bool isRight = false;
    Color currentColor = Color::White();
    float darkAlpha = 0.15f;

    /// Whether the light is wanted on with these inputs.
    static bool Wanted(bool carUsable, bool brake, float vertical, float horizontal, bool isRight);

    static void Describe(Type<BackLight>& type);

private:
    void OnReset() override;
    void OnStart() override;
    void OnFrame() override;
    void FindParts();
};

/// Developer readout of a car's speeds.
class RigidbodyInfos : public Component {
public:
    Ref<VehicleController> targetCar;
    float controlv2Speed = 0, controlv2MaxSpeed = 0;
    Ref<Rigidbody> targetRigidbody;
    float tempSpeed = 0;  ///< km/h
    bool showGUIInfo = false;

    static void Describe(Type<RigidbodyInfos>& type);

private:
    void OnReset() override;
    void OnFrame() override;
    void OnGui() override;
};

/// The designer's random pick: keeps `number` stops and one final point, puts the start at a kept
/// stop and destroys the rest.
class LevelCreator : public Component {
public:
    std::vector<Ref<GameObject>> missionlist, finallist;
    Ref<Transform> startpoint;
    int number = 4;

    void CreartLevel();
    static void Describe(Type<LevelCreator>& type);
};

}  // namespace ct
