// The player's car and the helicopter on the physics layer, driven through the named controls.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/time/time_manager.h"
#include "openworld/vehicle/helicopter.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/input/controls.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/prefab.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Looks up the input events of the current application, so a TestApp has to be alive when this or
// Key() is called.
InputEvents& Events() { return Application::Current().Get<InputEvents>(); }
// Queues a single press or release for the next frame to pick up. A pressed key counts as held
// through later frames until a release is queued, so one call is enough for a long drive.
void Key(const char* name, bool down) { Events().keys.push_back({name, down}); }

BoxCollider& Ground(vec3 size = {400, 1, 400}) {
    GameObject& g = GameObject::Create("Ground");
    // The box is 1 thick and its centre is at -0.5, so its top lies at y = 0. Sizes passed in have
    // to keep that thickness, or the heights used in the tests no longer fit.
    g.transform().SetPosition({0, -0.5f, 0});
    auto& box = g.AddComponent<BoxCollider>();
    box.size = size;
    return box;
}

/// The game's first car, on the ground, facing +z.
VehicleController& PlayerCar(vec3 at = {0, 0.05f, 0}) {
    GameObject* car = Instantiate("Cars/UserCar1", at, quat(1, 0, 0, 0));
    EXPECT_NE(car, nullptr);
    return *car->GetComponent<VehicleController>();
}

/// A car of six wheel entries built in code, inactive so that its fields are set before it is made.
struct HandCar {
    // This initializer runs before the constructor body, so the object exists when the body starts
    // adding components to it.
    GameObject& go = GameObject::Create("Car");
    VehicleController* car;
    HandCar() {
        // Setup runs when the object becomes active. Were it active here, the controller would be
        // set up before its wheels and powers had been filled in.
        go.SetActive(false);
        go.AddComponent<BoxCollider>().size = {1.8f, 0.8f, 4};
        go.AddComponent<Rigidbody>().mass = 1000;
        car = &go.AddComponent<VehicleController>();
        car->EBrakePower = 3000;
        // Two entries more than the car keeps. After the list is cut to four, wheels 0 and 1 steer
        // and wheels 2 and 3 drive, so the cut costs the car neither steering nor drive.
        for (int i = 0; i < 6; ++i) {
            GameObject& w = GameObject::Create("Wheel" + std::to_string(i), &go.transform());
            WheelControl entry;
            entry.Collider = w.AddComponent<WheelCollider>();
            entry.Transform = GameObject::Create("Model", &w.transform()).transform();
            entry.HasTorque = i >= 2;
            entry.Torque = entry.HasTorque ? 500 : 0;
            entry.HasSteering = i < 2;
            entry.SteerAngle = entry.HasSteering ? 30 : 0;
            car->Wheels.push_back(entry);
        }
    }
    // Activation sets the car up from the fields as they stand now, so changes to the
    // configuration have to come before this call.
    void Make() { go.SetActive(true); }
};

// Each row breaks one thing in an otherwise complete car. An error logs its reason and keeps the
// car from running, while a warning logs its reason and lets it run. Wheel numbers in the log
// count from 1, so Wheels[1] is reported as wheel #2.
TEST(VehicleController, SetupChecksLogEachFaultAndOnlyErrorsStopTheCar) {
    struct Case {
        const char* what;
        std::function<void(VehicleController&)> change;
        const char* log;  ///< a line expected in the log, or empty
        bool runs;
    };
    const Case cases[] = {
        {"a sound car", [](VehicleController&) {}, "", true},
        {"an unknown throttle axis", [](VehicleController& c) { c.ThrottleAxisName = "Gas"; },
         "VehicleController: Car's throttle axis (Gas) is not a valid axis name.", false},
        {"an unknown e-brake button", [](VehicleController& c) { c.EBrakeButtonName = "Anchor"; },
         "VehicleController: Car's e-brake button (Anchor) is not a valid button name.", false},
        {"no e-brake button at all", [](VehicleController& c) { c.EBrakeButtonName = ""; },
         "VehicleController: Car has e-brake power but no e-brake button.", true},
        {"a wheel without a collider", [](VehicleController& c) { c.Wheels[1].Collider = nullptr; },
         "VehicleController: Car's wheel #2 does not have a wheel collider.", false},
        {"torque wanted but none given", [](VehicleController& c) { c.Wheels[2].Torque = 0; },
         "VehicleController: Car's wheel #3 is set to have torque but no torque value.", true},
        {"no wheel model", [](VehicleController& c) { c.Wheels[3].Transform = nullptr; },
         "VehicleController: Car's wheel #4 does not have an object.", true},
        {"no steering wheel",
         [](VehicleController& c) { c.Wheels[0].HasSteering = c.Wheels[1].HasSteering = false; },
         "VehicleController: Car has a steering axis but no wheels with steering angles.", true},
        {"a cap of nothing", [](VehicleController& c) { c.LimitHorizontalVelocity = true; },
         "VehicleController: Car has a maximum horizontal velocity of 0.", true},
        {"in-air speeds without in-air control", [](VehicleController& c) { c.InAirRollSpeed = 10; },
         "VehicleController: Car has in-air speeds but does not have in-air control.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        HandCar hand;
        // Applied while the car is still inactive, so setup sees the changed field.
        c.change(*hand.car);
        hand.Make();
        EXPECT_EQ(hand.car->Wheels.size(), 4u) << "the entries past NumWheels are dropped";
        EXPECT_EQ(hand.car->IsInitialized(), c.runs);
        EXPECT_EQ(t.LogCount("There were problems initializing Car. This class will not run."),
                  c.runs ? 0 : 1);
        if (*c.log) {
            EXPECT_EQ(t.LogCount(c.log), 1);
        }
        // The line saying that the class will not run carries the same prefix. The expected total
        // is therefore 0 for the sound car, 1 for a warning and 2 for an error, and any extra
        // complaint breaks the count.
        EXPECT_EQ(t.LogCount("VehicleController:"), (c.runs ? 0 : 1) + (*c.log ? 1 : 0))
            << "no other complaint";
    }
}

TEST(VehicleController, TurnsInTheAirOnlyWithInAirControl) {
    TestApp t;
    Input::State();
    HandCar hand;  // no ground: its wheels never touch anything
    hand.car->HasInAirControl = true;
    hand.car->InAirYawSpeed = 90;
    // Without gravity the car hangs in place, so the yaw from the key is the main motion left to
    // measure.
    hand.go.GetComponent<Rigidbody>()->useGravity = false;
    hand.Make();
    Key("D", true);
    // At 90 degrees a second, one second gives at most 90. If the key's strength rises evenly over
    // a third of a second, about 15 degrees are lost, which leaves some 75, well inside the two
    // bounds.
    t.Run(1.0);
    const float yaw = hand.go.transform().eulerAngles().y;
    EXPECT_GT(yaw, 45);
    EXPECT_LT(yaw, 90) << "the key's own ramp-up takes a third of a second";
    // The D key stays down. The heading has to stop changing as soon as control is withdrawn, so
    // the turn must not carry on as leftover spin either.
    hand.car->HasInAirControl = false;
    t.Run(0.5);
    EXPECT_NEAR(hand.go.transform().eulerAngles().y, yaw, 0.5f);
}

TEST(VehicleController, DrivesSteersAndBrakesOnTheKeys) {
    TestApp t;
    Input::State();
    Ground();
    VehicleController& car = PlayerCar();
    Rigidbody& body = *car.rigibody;
    t.Run(1.0);  // settles on its springs
    EXPECT_NEAR(body.drag, car.NotCtrlGrag, 1e-6) << "no pedal: the car slows by itself";

    Key("W", true);
    t.Run(3.0);
    WheelCollider& rear = *car.Wheels[2].Collider;
    // After three seconds the throttle axis is at its full value, so the collider gets exactly the
    // torque configured for the wheel.
    EXPECT_FLOAT_EQ(rear.motorTorque, car.Wheels[2].Torque);
    EXPECT_FLOAT_EQ(body.drag, car.normalDrag);
    EXPECT_GT(glm::dot(body.velocity(), vec3(0, 0, 1)), 10) << "three seconds of throttle";
    EXPECT_GT(car.Wheels[0].Rotation, 0) << "the wheels roll forward";
    vec3 pose;
    quat turn;
    rear.GetWorldPose(pose, turn);
    EXPECT_NEAR(glm::distance(car.Wheels[2].Transform->position(), pose), 0, 0.05f)
        << "the model sits on its collider";

    // A copy of the heading, taken before the turn; the signed angle below is measured from it
    // about the up axis.
    const vec3 before = car.transform().forward();
    Key("D", true);
    // The y part of the car's up vector is 1 when it stands level and falls as it tilts. The limit
    // of 0.9 allows a lean of about 26 degrees. The minimum is kept because a brief tip could be
    // over by the last frame.
    float lowestUp = 1;
    for (int i = 0; i < 120; ++i) {
        t.Frame();
        lowestUp = std::min(lowestUp, car.transform().up().y);
    }
    EXPECT_GT(car.Wheels[0].Collider->steerAngle, 25);
    EXPECT_GT(SignedAngle(before, car.transform().forward(), {0, 1, 0}), 30) << "turned right";
    EXPECT_GT(lowestUp, 0.9f) << "an ordinary turn at speed does not tip the car";

    // Both keys are released before Space goes down, so the drag checked below cannot come from
    // the throttle.
    Key("D", false);
    Key("W", false);
    Key("Space", true);
    t.Run(0.5);
    EXPECT_FLOAT_EQ(rear.brakeTorque, car.EBrakePower);
    EXPECT_FLOAT_EQ(rear.forwardFriction.stiffness, car.EBrakeStiffness);
    EXPECT_FLOAT_EQ(body.drag, car.normalDrag) << "the e-brake alone restores the normal drag";
    t.Run(3.0);
    EXPECT_LT(glm::length(body.velocity()), 1);
    // Braking changes both the tyre stiffness and the brake torque. Both have to return to their
    // normal values after the release, or the car would go on sliding or dragging.
    Key("Space", false);
    t.Run(0.5);
    EXPECT_FLOAT_EQ(rear.forwardFriction.stiffness, car.Wheels[2].nomralStiffness);
    EXPECT_FLOAT_EQ(rear.brakeTorque, 0);
}

TEST(VehicleController, ReversingRollsTheWheelsBackAndAnIdleCarKeepsItsLastTorque) {
    TestApp t;
    Input::State();
    Ground();
    VehicleController& car = PlayerCar();
    t.Run(0.5);
    Key("S", true);
    t.Run(2.0);
    EXPECT_LT(glm::dot(car.rigibody->velocity(), vec3(0, 0, 1)), -3);
    EXPECT_LT(car.Wheels[0].Rotation, 0) << "moving backwards rolls the models backwards";

    // The flag and the key release both land before the next frame. A frame that saw the key up
    // while the car was still in use would write a new torque, and the last negative one checked
    // below would be lost.
    car.isCanUse = false;
    Key("S", false);
    t.Run(0.5);
    EXPECT_LT(car.Wheels[2].Collider->motorTorque, 0) << "nothing is written while the car is not in use";
    EXPECT_FLOAT_EQ(car.rigibody->drag, car.NotCtrlGrag) << "the drag still follows the pedals";
}

TEST(VehicleController, TopSpeedIsCappedAndAWallStopsTheCar) {
    TestApp t;
    Input::State();
    Ground({40, 1, 800});
    GameObject& wall = GameObject::Create("Wall");
    // The wall is 0.2 thick. Above 12 m/s a car covers more than that in one frame of 1/60 s, so a
    // check of its position once per frame alone could let it pass through.
    wall.transform().SetPosition({0, 1, 170});
    wall.AddComponent<BoxCollider>().size = {20, 3, 0.2f};
    VehicleController& car = PlayerCar();
    t.Run(0.5);
    Key("W", true);
    float fastest = 0;
    // Twenty seconds, long enough to reach the cap and then run into the wall. fastest keeps the
    // peak, because the car has been stopped by the time the checks run.
    for (int i = 0; i < 60 * 20; ++i) {
        t.Frame();
        const vec3 v = car.rigibody->velocity();
        // The cap applies to horizontal speed, so the vertical part is left out. Bouncing on the
        // springs must not count against it.
        fastest = std::max(fastest, glm::length(vec2(v.x, v.z)));
    }
    EXPECT_GT(fastest, car.MaxHorizontalVelocity - 1) << "it reached the cap";
    EXPECT_LT(fastest, car.MaxHorizontalVelocity + 1.5f) << "and the cap held";
    EXPECT_LT(car.transform().position().z, 170);
    // An up value of 0.5 is a tilt of 60 degrees: the crash may rock the car, but must not leave
    // it on its side or roof.
    EXPECT_GT(car.transform().up().y, 0.5f);
}

TEST(VehicleController, AFastCarRidesUpARampAndLandsOnItsWheels) {
    TestApp t;
    Input::State();
    Ground();
    GameObject& ramp = GameObject::Create("Ramp");
    // Half the length rises 5 * sin 18 = 1.55 and half the thickness adds 0.19. The upper face
    // therefore runs from 1.36 - 1.55 + 0.19 = 0 at the foot to about 3.1 at the far end. The foot
    // is flush with the ground, so the wheels meet no step.
    ramp.transform().SetPosition({0, 1.36f, 90});
    ramp.transform().SetEulerAngles({-18, 0, 0});  // rises along +z to 3 m
    ramp.AddComponent<BoxCollider>().size = {6, 0.4f, 10};
    VehicleController& car = PlayerCar();
    t.Run(0.5);
    Key("W", true);
    float highest = 0, fastest = 0, lowestUp = 1;
    for (int i = 0; i < 60 * 9; ++i) {
        t.Frame();
        const vec3 p = car.transform().position();
        // The foot of the ramp is at about z = 85.2, so this samples the approach alone. Speed
        // gained by falling off the far end does not count.
        if (p.z < 85) fastest = std::max(fastest, car.Speed());
        highest = std::max(highest, p.y);
        lowestUp = std::min(lowestUp, car.transform().up().y);
    }
    EXPECT_GT(fastest, 15) << "fast onto the ramp";
    EXPECT_GT(car.transform().position().z, 120) << "over the ramp, not held at its foot";
    EXPECT_GT(highest, 1.5f);
    EXPECT_GT(lowestUp, 0.8f);
}

TEST(VehicleController, AFastCarDrivesUpAKerbThatItsWheelsCanClimb) {
    TestApp t;
    Input::State();
    Ground();
    GameObject& kerb = GameObject::Create("Kerb");
    // The kerb is 0.12 high with its underside on the ground, and it reaches from z = 110 to 150.
    // The face the wheels have to climb is at 110.
    kerb.transform().SetPosition({0, 0.06f, 130});
    kerb.AddComponent<BoxCollider>().size = {30, 0.12f, 40};
    VehicleController& car = PlayerCar();
    t.Run(0.5);
    Key("W", true);
    float before = 0;
    while (car.transform().position().z < 100 && t.virtualTime < 30) t.Frame();
    // Taken 10 m before the face, so slowest below covers the last of the approach, the climb and
    // the drive on top.
    before = car.Speed();
    float slowest = before;
    // Two seconds at more than 15 m/s cover over 30 m from z = 100, enough to pass 125 unless the
    // kerb holds the car back.
    for (int i = 0; i < 60 * 2; ++i) {
        t.Frame();
        slowest = std::min(slowest, car.Speed());
    }
    EXPECT_GT(before, 15) << "fast at the kerb";
    EXPECT_GT(car.transform().position().z, 125) << "up on the kerb";
    EXPECT_GT(slowest, before - 4) << "and not stopped at its face";
    EXPECT_GT(car.transform().up().y, 0.9f);
}

TEST(VehicleController, SameKeysGiveTheSameDrive) {
    // Each call builds its own app and world and drops them on return, so the second drive also
    // shows whether anything was carried over from the first.
    auto drive = [] {
        TestApp t;
        Input::State();
        Ground();
        VehicleController& car = PlayerCar();
        Key("W", true);
        t.Run(2.0);
        Key("A", true);
        t.Run(1.5);
        Key("A", false);
        Key("Space", true);
        t.Run(1.0);
        const vec3 p = car.transform().position();
        const vec3 f = car.transform().forward();
        return std::vector<float>{p.x, p.y, p.z, f.x, f.y, f.z, car.Wheels[1].Rotation};
    };
    // The floats are compared for exact equality, with no tolerance. The wheel rotation builds up
    // over the whole drive, so it can reveal a small difference that the final position hides.
    EXPECT_EQ(drive(), drive());
}

TEST(AudioCtrl, EngineSoundFadesWithTheThrottleAndFallsSilentInAPause) {
    TestApp t;
    Input::State();
    Ground();
    VehicleController& car = PlayerCar();
    auto& sound = *car.GetComponent<AudioCtrl>();
    t.Frame();
    ASSERT_TRUE(sound.motoSound && sound.runSound);
    EXPECT_TRUE(sound.motoSound->loop && sound.motoSound->isPlaying());
    EXPECT_FLOAT_EQ(sound.motoSound->pitch, sound.motoPitch);
    Key("W", true);
    float lastRun = sound.runSound->volume;
    // Three seconds of full throttle. Just the rise per frame is limited, to 1/60 of full volume
    // plus a margin for rounding; a fall of any size would pass.
    for (int i = 0; i < 180; ++i) {
        t.Frame();
        EXPECT_LE(sound.runSound->volume - lastRun, 1.f / 60 + 1e-5f) << "at most one per second";
        lastRun = sound.runSound->volume;
    }
    EXPECT_GT(sound.runSound->volume, 0.5f);
    EXPECT_FLOAT_EQ(sound.runSound->pitch, sound.maxPitch) << "fast enough for the highest pitch";
    // The pause has to silence both sources within a single frame, not at the rate of the normal
    // fade. W stays down, so the volume can rise again as soon as time runs.
    TimeManager::SetScale(0);
    t.Frame();
    EXPECT_EQ(sound.runSound->volume, 0);
    EXPECT_EQ(sound.motoSound->volume, 0);
    TimeManager::SetScale(1);
    t.Frame();
    EXPECT_GT(sound.runSound->volume, 0) << "it fades back after the pause";
}

/// The game's helicopter on the ground, in use.
struct Heli {
    // Members are built before the constructor body runs, so the app is ready when the body
    // creates the ground and the helicopter.
    TestApp t;
    Helicopter* heli;
    Heli() {
        Input::State();
        Ground();
        GameObject* go = Instantiate("Helicopter", vec3(0, 0.1f, 0), quat(1, 0, 0, 0));
        heli = go->GetComponent<Helicopter>();
        heli->isCanUse = true;
        t.Run(0.5);
    }
    Rigidbody& body() { return *heli->rigibody; }
    // A stick keeps its value until it is set again, so tests set it back to 0 to let go. On
    // VerticalJoystick, -1 climbs and 1 descends.
    static void Stick(const char* axis, float value) { VirtualInput::SetAxis(axis, value); }
};

TEST(Helicopter, SpinsUpWhileTheClimbStickIsHeldAndLiftsOffOnlyAtFullPower) {
    Heli h;
    const float rate = h.heli->powerSpeed;
    Heli::Stick("VerticalJoystick", -1);
    h.t.Run(1.0);
    EXPECT_NEAR(h.heli->powerValue, rate, 0.03f);
    EXPECT_EQ(h.heli->state, Helicopter::HelicoperState::Land);
    Heli::Stick("VerticalJoystick", 0);
    // Power rises by rate in the first second and falls by rate * 0.5 in the next half second,
    // which leaves rate / 2.
    h.t.Run(0.5);
    EXPECT_NEAR(h.heli->powerValue, rate / 2, 0.03f) << "released, the rotor spins down at the same rate";
    Heli::Stick("VerticalJoystick", -1);
    // Land is checked before each frame that starts below full power, so an early lift-off fails
    // at the frame where it happens. The limit of 20 virtual seconds ends the loop if the power
    // never gets there.
    while (h.heli->powerValue < 1 && h.t.virtualTime < 20) {
        EXPECT_EQ(h.heli->state, Helicopter::HelicoperState::Land);
        h.t.Frame();
    }
    EXPECT_EQ(h.heli->state, Helicopter::HelicoperState::Fly);
    EXPECT_FALSE(h.body().useGravity);
}

TEST(Helicopter, FliesWithinItsSpeedBobsItsBodyAndLandsOnlyWithinReachOfTheGround) {
    Heli h;
    Heli::Stick("VerticalJoystick", -1);
    while (!h.heli->flying() && h.t.virtualTime < 20) h.t.Frame();
    ASSERT_TRUE(h.heli->flying());
    // The climb stick is still at -1, so the helicopter climbs and flies forward together. The
    // speed limit below is checked against the combined velocity, not against each direction on
    // its own.
    Heli::Stick("VerticalJoystick2", 1);
    float bodyLow = 1, bodyHigh = -1;
    for (int i = 0; i < 60 * 4; ++i) {
        h.t.Frame();
        EXPECT_LE(glm::length(h.body().velocity()), h.heli->maxSpeed + 1e-3f);
        // Measured as a local position, so climbing does not count, just the movement of the
        // visible body within the helicopter.
        bodyLow = std::min(bodyLow, h.heli->body->localPosition().y);
        bodyHigh = std::max(bodyHigh, h.heli->body->localPosition().y);
    }
    EXPECT_GT(h.heli->transform().position().y, 10);
    EXPECT_GT(h.heli->transform().position().z, 10) << "forward, along its nose";
    EXPECT_GT(h.heli->bodyAngle.x, 20) << "the body leans into the flight";
    EXPECT_LT(bodyLow, 0.1f);
    EXPECT_GT(bodyHigh, 0.4f) << "the visible body bobs";
    EXPECT_LE(bodyHigh, 0.5f + 1e-4f);

    Heli::Stick("VerticalJoystick2", 0);
    Heli::Stick("VerticalJoystick", 1);
    float lowest = 1e9f;
    while (h.heli->flying() && h.t.virtualTime < 60) {
        h.t.Frame();
        // flying() is asked again after the frame, so the frame that lands is left out. During a
        // steady descent, lowest is then the last height before landing, which the two bounds
        // below compare with the landing reach.
        if (h.heli->flying()) lowest = std::min(lowest, h.heli->transform().position().y);
    }
    ASSERT_FALSE(h.heli->flying());
    EXPECT_LE(lowest, h.heli->landDetectDistance + 0.4f) << "it came down to the ground before landing";
    EXPECT_GE(lowest, 0.3f) << "it did not land while higher than its reach";
    EXPECT_TRUE(h.body().useGravity);
    Heli::Stick("VerticalJoystick", 0);
    const float power = h.heli->powerValue;
    h.t.Run(2.0);
    EXPECT_LT(h.heli->powerValue, power) << "landed, the rotor spins down";
    EXPECT_LT(h.heli->transform().position().y, 0.2f) << "it rests on its skids";
}

TEST(Helicopter, RotorSoundAndModelFollowThePower) {
    Heli h;
    h.heli->isCanUse = false;  // the power stays where the test puts it
    auto& sound = *h.heli->GetComponent<HelicopterAudioCtrl>();
    h.t.Frame();
    ASSERT_TRUE(sound.source);
    EXPECT_EQ(sound.source->volume, 0);
    // The volume is 1.2 times the power, limited to 1. Full power therefore lands on the limit,
    // and half power further down gives 0.5 * 1.2 = 0.6 and shows the factor itself.
    h.heli->powerValue = 1;
    h.t.Frame();
    EXPECT_FLOAT_EQ(sound.source->volume, 1) << "clamped from 1.2";
    EXPECT_FLOAT_EQ(sound.source->pitch, 1);
    // A pause takes the volume to 0 and leaves the pitch alone, as the power has not changed.
    TimeManager::SetScale(0);
    h.t.Frame();
    EXPECT_EQ(sound.source->volume, 0);
    EXPECT_FLOAT_EQ(sound.source->pitch, 1);
    TimeManager::SetScale(1);
    h.heli->powerValue = 0.5f;
    h.t.Frame();
    EXPECT_FLOAT_EQ(sound.source->volume, 0.6f);

    Airscrew* rotor = h.heli->GetComponentInChildren<Airscrew>();
    ASSERT_NE(rotor, nullptr);
    // Below full power on purpose: a rotor speed in plain proportion would reach 0.95 of maxSpeed
    // and fail the equality.
    h.heli->powerValue = 0.95f;
    h.t.Frame();
    EXPECT_FLOAT_EQ(rotor->nowSpeed, rotor->maxSpeed) << "full speed from about 91 % power";
}

}  // namespace
}  // namespace ct
